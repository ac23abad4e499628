// The music switch of the settings panel keeps the grown-up's choice across launches.
#include <gtest/gtest.h>

#include "automation/Automation.h"
#include "app/Game.h"
#include "platform/Audio.h"
#include "platform/Files.h"
#include "platform/GameObject.h"
#include "platform/Prefs.h"
#include "platform/Runtime.h"
#include "platform/SaveStore.h"
#include "platform/headless/World.h"
#include "shell/MusicManager.h"
#include "catalogue/Names.h"

using namespace engine;

namespace {

AudioSource* Music() {
  MusicManager* m = MusicManager::instance();
  return m ? m->GetComponent<AudioSource>() : nullptr;
}

void PressMusic(World& world) {
  world.Tap(*app::automation::WhereIs("settingOpen"));
  world.Tap(*app::automation::WhereIs("music"));
}

TEST(MusicSwitchTest, TurningMusicOffStopsItAndTheNextLaunchStaysQuiet) {
  World world;
  engine::Prefs::SetInt(names::prefs::GuideSeen, 1);  // past the first-launch guide
  app::Boot({"", app::kMenuScene});
  world.Step(2);
  ASSERT_NE(Music(), nullptr);
  EXPECT_TRUE(Music()->isPlaying());
  PressMusic(world);
  EXPECT_FALSE(Music()->isPlaying());
  EXPECT_EQ(app::automation::TextOf("music/Label"), "Off");
  EXPECT_FALSE(MusicManager::instance()->musicStatus);
  // Stored as the menu ends, with the panel's controller.
  world.Tap(*app::automation::WhereIs("closeSettings"));
  world.Tap(*app::automation::WhereIs("Picture 1"));
  world.Step(2);
  EXPECT_EQ(SaveStore::LoadInt("musicCheck"), 2);

  // A new launch with the same data folder.
  std::string data = world.dataFolder();
  Runtime::Get().Reset();
  Files::SetDataFolder(data);
  SaveStore::Reload();
  app::Boot({"", app::kMenuScene});
  world.Step(2);
  ASSERT_NE(Music(), nullptr);
  EXPECT_FALSE(Music()->isPlaying());
  PressMusic(world);
  EXPECT_TRUE(Music()->isPlaying());
  EXPECT_EQ(app::automation::TextOf("music/Label"), "On");
  Runtime::Get().Reset();  // the app torn down: the controller is disabled with it
  EXPECT_EQ(SaveStore::LoadInt("musicCheck"), 1);
}

}  // namespace

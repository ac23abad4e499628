// The menu's music button keeps the grown-up's choice across launches.
#include <gtest/gtest.h>

#include "app/Automation.h"
#include "app/Game.h"
#include "platform/Audio.h"
#include "platform/Files.h"
#include "platform/GameObject.h"
#include "platform/Prefs.h"
#include "platform/Runtime.h"
#include "platform/SaveStore.h"
#include "platform/headless/World.h"
#include "shell/MusicManager.h"
#include "shell/Names.h"

using namespace engine;

namespace {

AudioSource* Music() {
  MusicManager* m = MusicManager::instance();
  return m ? m->GetComponent<AudioSource>() : nullptr;
}

TEST(MusicSwitchTest, TurningMusicOffStopsItAndTheNextLaunchStaysQuiet) {
  World world;
  engine::Prefs::SetInt(names::prefs::GuideSeen, 1);  // past the first-launch guide
  app::Boot({"", app::kMenuScene});
  world.Step(2);
  ASSERT_NE(Music(), nullptr);
  EXPECT_TRUE(Music()->isPlaying());
  world.Tap(*app::automation::WhereIs("Music"));
  EXPECT_FALSE(Music()->isPlaying());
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
  world.Tap(*app::automation::WhereIs("Music"));
  EXPECT_TRUE(Music()->isPlaying());
  EXPECT_EQ(SaveStore::LoadInt("musicCheck"), 1);
}

}  // namespace

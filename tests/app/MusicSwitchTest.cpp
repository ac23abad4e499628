// The music switch of the settings panel keeps the grown-up's choice across launches.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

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
#include "support/PressControl.h"

using namespace engine;

namespace {

AudioSource* Music() {
  MusicManager* m = MusicManager::instance();
  return m ? m->GetComponent<AudioSource>() : nullptr;
}

void PressMusic(World& world) {
  test::PressControl(world, "settingOpen");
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

#ifdef JIGSAW_PROGRAM
std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The real game, switched to quiet by the grown-up, then killed as a phone kills an app in the
// background (no scene ends, no quit): the next launch is quiet.
TEST(MusicSwitchTest, MusicSwitchedOffSurvivesAKill) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("jigsaw-music-kill-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string data = (dir / "data").string();
  std::ofstream(dir / "off.txt") << "wait 5.5\ntap-if GuideSkip\nframes 2\ntap settingOpen\nframes 2\ntap music\n"
                                    "frames 2\nexpect-text music/Label Off\nlog ready to be killed\nwait 600\n";
  std::ofstream(dir / "again.txt") << "wait 5.5\ntap-if GuideSkip\nframes 2\ntap settingOpen\nframes 2\n"
                                      "expect-text music/Label Off\n";
  pid_t game = ::fork();
  if (game == 0) {
    ::execl(JIGSAW_PROGRAM, JIGSAW_PROGRAM, "run", (dir / "off.txt").c_str(), "--out", (dir / "off").c_str(), "--size",
            "1280x720", "--data-dir", data.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ASSERT_GT(game, 0);
  // Wait for the switch to be pressed (the state), with room for a loaded machine.
  bool ready = false;
  for (auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(120);
       !ready && std::chrono::steady_clock::now() < giveUp;) {
    ready = ReadAll(dir / "off" / "run.log").find("ready to be killed") != std::string::npos;
    if (!ready) {
      if (::waitpid(game, nullptr, WNOHANG) == game) break;  // it ended early: the log says why
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  ::kill(game, SIGKILL);
  ::waitpid(game, nullptr, 0);
  ASSERT_TRUE(ready) << ReadAll(dir / "off" / "run.log");
  EXPECT_NE(ReadAll(dir / "data" / "savedata.json").find("\"musicCheck\": 2"), std::string::npos)
      << ReadAll(dir / "data" / "savedata.json");

  const std::string again = "'" + std::string(JIGSAW_PROGRAM) + "' run '" + (dir / "again.txt").string() + "' --out '" +
                            (dir / "again").string() + "' --size 1280x720 --data-dir '" + data + "' >/dev/null 2>&1";
  const int status = std::system(again.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadAll(dir / "again" / "run.log");
  fs::remove_all(dir);
}
#endif

}  // namespace

// The parents' corner in the real scenes: the finishes of real play at their piece counts, the
// time played (counted with play, not in the background or on an idle screen, kept across a
// restart), the gentle break (after the set time, only between puzzles, a child cannot leave it,
// only the gate ends it), and everything kept across a restart of the real program.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/Game.h"
#include "automation/Automation.h"
#include "catalogue/Messages.h"
#include "catalogue/Names.h"
#include "corner/ParentsCorner.h"
#include "grownups/GrownUpsMirror.h"
#include "corner/PlayRecord.h"
#include "corner/RestTime.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/MessageBus.h"
#include "platform/Prefs.h"
#include "platform/Runtime.h"
#include "platform/Scene.h"
#include "platform/headless/World.h"
#include "platform/ui/EventRouter.h"
#include "shell/MainAppManager.h"
#include "shell/ParentLock.h"
#include "support/PressControl.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

constexpr int kStickerBoardScene = 3, kFirstPuzzleScene = 4;

std::string RightYear() { return std::to_string(ParentLock::YearsBack(30)); }
std::string Text(const std::string& name) { return app::automation::TextOf(name).value_or("<none>"); }
bool Active(const std::string& name) { return app::automation::IsActive(name); }

class CornerTest : public ::testing::Test {
 protected:
  World world{2532, 1170};

  void SetUp() override { Prefs::SetInt(names::prefs::GuideSeen, 1); }

  void Boot(int scene = app::kMenuScene) {
    app::Boot({"", scene});
    world.Step(2);
  }
  void Press(const std::string& name, float settle = 0.1f) {
    ASSERT_TRUE(test::PressControl(world, name)) << name << " is not on the screen";
    world.StepSeconds(settle);
  }
  void Answer(const std::string& year) {
    Press("Year", 0);
    for (char c : year) Press(std::string(1, c), 0);
    Press("OK", 0);
    Press("Confirm");
  }
  void OpenCorner() {
    Press("settingOpen");
    ASSERT_TRUE(test::ShowSettingsRow(world, "Corner"));
    Press("Corner");
    ASSERT_TRUE(Active("GatePanel"));
    Answer(RightYear());
    ASSERT_TRUE(Active("ParentsCorner"));
  }
  // Picture `n` (from 1) at `step` of the piece-count slider (1: 4 pieces, 3: 9), to its win.
  void PlayToAWin(int n, int step) {
    MainAppManager::Instance()->PiecesNumber = step;
    Press("Picture " + std::to_string(n), 0.1f);
    Press("Start", 1.0f);
    DragHome();
    ASSERT_TRUE(Active("WinPanel"));
  }
  void DragHome() {
    for (int guard = 0; guard < 400 && !app::automation::PuzzleSolved(); ++guard) {
      auto loose = app::automation::LoosePieces();
      if (loose.empty()) world.Step();
      else world.Drag(loose[0].grab, loose[0].drop, 6);
    }
    world.Step(2);
    ASSERT_TRUE(app::automation::PuzzleSolved());
  }
  // A hand on the mouse for `seconds`: it moves every few seconds, nothing is pressed.
  void Busy(float seconds) {
    for (float t = 0; t < seconds; t += 5) {
      world.MouseMove({60.0f + (static_cast<int>(t) % 10) * 3.0f, 500});
      world.StepSeconds(std::min(5.0f, seconds - t));
    }
  }
  // Taps over the whole screen, the keys that leave a screen, and a hold too short for the lock.
  void EverythingAChildTries() {
    for (int y = 40; y < 1170; y += 150)
      for (int x = 40; x < 2532; x += 180) world.Tap({static_cast<float>(x), static_cast<float>(y)});
    world.PressKey(KeyCode::Escape);
    world.PressKey(KeyCode::Backspace);
    world.Step(2);
    if (auto lock = app::automation::WhereIs("RestEnd")) world.Hold(*lock, 0.6f);
    world.StepSeconds(1);
  }
};

TEST_F(CornerTest, ShowsThePicturesFinishedInRealPlayAtTheirPieceCounts) {
  Boot();
  PlayToAWin(2, 1);
  Press("Home", 0.5f);
  PlayToAWin(2, 3);
  Press("Home", 0.5f);
  PlayToAWin(5, 1);
  Press("Home", 0.5f);
  ASSERT_EQ(SceneManager::activeSceneName(), names::scene::MainMenu);

  OpenCorner();
  EXPECT_EQ(Text("Finished2/Counts"), "4 \xC2\xB7 9");
  EXPECT_EQ(Text("Finished5/Counts"), "4");
  EXPECT_EQ(Text("Finished1/Counts"), "");
  EXPECT_EQ(corner::FinishesOf("02_elephant"), (std::map<int, int>{{4, 1}, {9, 1}}));
  // A screen reader hears the corner, the topmost grown-ups' screen.
  app::GrownUpsView view = app::DescribeGrownUps();
  EXPECT_EQ(view.panel, "CornerPanel");
  EXPECT_EQ(view.title, "Parents' corner");
  bool told = false;
  for (const auto& item : view.items) told = told || item.label == "4 \xC2\xB7 9";
  EXPECT_TRUE(told) << "the elephant's counts are not in the mirror";
  Press("closeCorner");
  EXPECT_FALSE(Active("ParentsCorner"));
  EXPECT_TRUE(Active("SettingsPanel")) << "the settings come back beneath";
}

TEST_F(CornerTest, OnlyTheGatesOwnAnswerOpensTheCorner) {
  Boot();
  Press("settingOpen");
  ASSERT_TRUE(test::ShowSettingsRow(world, "Corner"));
  Press("Corner");
  Press("CloseGate");
  ASSERT_FALSE(Active("GatePanel"));
  // The gate's close button guards its spot for a moment (a second tap reaches nothing beneath).
  world.StepSeconds(ui::kTapGuardSeconds + 0.1f);
  Press("Corner");
  ASSERT_TRUE(Active("GatePanel"));
  Answer("2024");  // too young
  world.StepSeconds(1);
  EXPECT_FALSE(Active("ParentsCorner"));
  // Anyone can send on the bus; only the gate's answer counts.
  GameObject* forger = GameObject::Create("forger");
  MessageBus::Send(forger, msg::PARENTGATERETURN, std::string(msg::linkkind::corner));
  world.Step();
  EXPECT_FALSE(Active("ParentsCorner"));
}

TEST_F(CornerTest, TimePlayedCountsPlayNotTheBackgroundNorAnIdleScreenAndSurvivesARestart) {
  // Days before today, as a stored file from earlier runs holds them.
  Prefs::SetInt("played." + corner::DayKey(1), 600);
  Prefs::SetInt("played." + corner::DayKey(6), 60);
  Prefs::SetInt("played." + corner::DayKey(7), 6000);  // eight days ago: not this week
  Boot();
  world.StepSeconds(30);
  EXPECT_EQ(corner::SecondsToday(), 0) << "no hand on the game yet";

  Busy(60);
  const int played = corner::SecondsToday();
  EXPECT_NEAR(played, 60, 2);

  // The background: the quit step, then frames that a backend may still run.
  world.Quit();
  world.StepSeconds(300);
  EXPECT_EQ(corner::SecondsToday(), played);

  // Back, and then left alone: the count stops after the idle time.
  Busy(30);
  EXPECT_NEAR(corner::SecondsToday(), played + 30, 2);
  world.StepSeconds(600);
  EXPECT_NEAR(corner::SecondsToday(), played + 30 + 120, 7);
  const int total = corner::SecondsToday();
  EXPECT_EQ(corner::SecondsLastDays(7), total + 660);

  // A restart: what the quit step wrote is read back from the file.
  world.Quit();
  corner::ForgetUnwritten();
  Prefs::Reload();
  EXPECT_NEAR(corner::SecondsToday(), total, 1);
  OpenCorner();
  EXPECT_EQ(Text("PlayedToday"), "Played today: " + corner::PlayTimeText(corner::SecondsToday()));
  EXPECT_EQ(Text("PlayedWeek"), "The last 7 days: " + corner::PlayTimeText(total + 660));
}

TEST_F(CornerTest, TheBreakComesAfterTheSetTimeOnlyBetweenPuzzlesAndOnlyTheGateEndsIt) {
  corner::SetRestAfterMinutes(10);
  corner::AddPlay(570);  // earlier play in this stretch
  corner::FlushPlay();
  Boot();
  MainAppManager::Instance()->PiecesNumber = 3;
  Press("Picture 1");
  Press("Start", 1.0f);

  // The time runs out mid-puzzle: the puzzle goes on.
  Busy(40);
  ASSERT_TRUE(corner::RestDue());
  EXPECT_FALSE(Active("RestScreen"));
  DragHome();
  EXPECT_TRUE(Active("RestScreen")) << "the rest comes with the win";
  EXPECT_TRUE(Active("WinPanel"));

  // A child cannot leave it, and resting is not play.
  const int today = corner::SecondsToday();
  const double since = corner::PlaySinceRest();
  for (int round = 0; round < 2; ++round) {
    EverythingAChildTries();
    EXPECT_TRUE(Active("RestScreen"));
    EXPECT_EQ(SceneManager::activeSceneName(), names::scene::GameScene);
    EXPECT_FALSE(Active("GatePanel"));
    EXPECT_FALSE(Active("PausePanel")) << "Escape paused the puzzle screen under the rest";
    Busy(30);
  }
  EXPECT_EQ(corner::SecondsToday(), today);
  EXPECT_EQ(corner::PlaySinceRest(), since);
  GameObject* forger = GameObject::Create("forger");
  MessageBus::Send(forger, msg::PARENTGATERETURN, std::string(msg::linkkind::rest));
  world.Step();
  EXPECT_TRUE(Active("RestScreen")) << "an answer not from the gate";

  // A wrong year, then the right one.
  Press("RestEnd");
  Answer("2024");
  world.StepSeconds(1);
  EXPECT_TRUE(Active("RestScreen"));
  Press("RestEnd");
  Answer(RightYear());
  EXPECT_FALSE(Active("RestScreen"));
  EXPECT_LT(corner::PlaySinceRest(), 1) << "the count starts again";
  EXPECT_TRUE(Active("WinPanel")) << "the screen is left as it was";
  EXPECT_FALSE(Active("PausePanel"));
  world.StepSeconds(2);
  EXPECT_FALSE(Active("RestScreen"));
}

TEST_F(CornerTest, TheBreakWaitsForItsTimeAndComesAtOnceBetweenPuzzles) {
  struct Case {
    const char* what;
    int minutes;
    double played;
    int scene;
    bool rest;
  } cases[] = {
      {"no break set", 0, 5000, app::kMenuScene, false},
      {"before the time", 10, 590, app::kMenuScene, false},
      {"on the menu", 10, 600, app::kMenuScene, true},
      {"a puzzle screen before its start", 15, 900, app::kGameScene, true},
      {"the sticker board, which has no gate of its own", 20, 1300, kStickerBoardScene, true},
      {"the gentle first puzzle, which starts at once", 30, 1900, kFirstPuzzleScene, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    corner::SetRestAfterMinutes(c.minutes);
    corner::RestTaken();
    corner::AddPlay(c.played);
    Boot(c.scene);
    world.Step(2);
    ASSERT_EQ(Active("RestScreen"), c.rest);
    if (!c.rest) continue;
    Press("RestEnd");
    Answer(RightYear());
    EXPECT_FALSE(Active("RestScreen"));
  }
}

TEST(CornerRecords, FinishesReadWhatCanBeReadOfADamagedRecord) {
  struct Case {
    const char* text;
    std::map<int, int> finishes;
  } cases[] = {
      {"", {}},
      {"4:2 9:1", {{4, 2}, {9, 1}}},
      {"  15:3   4:1 ", {{4, 1}, {15, 3}}},
      {"garbage 4:x :3 9: 6:1", {{6, 1}}},
      {"-4:1 0:2 4:-1 4:0", {}},
      {"99999999999:1 12:2", {{12, 2}}},
  };
  for (const Case& c : cases) EXPECT_EQ(corner::ReadFinishes(c.text), c.finishes) << c.text;
  EXPECT_EQ(corner::WriteFinishes({{9, 1}, {4, 2}}), "4:2 9:1");
}

#ifdef JIGSAW_PROGRAM
// Two runs of the real program on one data folder, whose stored file holds an earlier version's
// keys: the finishes, the time played and the break set in the first are there in the second.
TEST(CornerRestart, FinishesTimePlayedAndTheBreakSurviveARestartOfTheProgram) {
  const fs::path dir = fs::temp_directory_path() / ("jigsaw-corner-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "data");
  std::ofstream(dir / "data" / "prefs.json") << R"({"GuideSeen": {"int": 1}, "SoundPlayer": {"int": 1}})";
  const std::string gate = "page-to SettingsNext Corner\ntap Corner\ntap Year\ntap 1\ntap 9\ntap 8\ntap 0\ntap OK\ntap Confirm\n";
  std::ofstream(dir / "first.txt") << "wait 5.5\ntap Picture 1\nframes 2\ntap Start\nwait 0.5\nsolve\nwait 70\n"
                                      "background 600\n"  // ten minutes away count nothing
                                      "tap Home\nwait 1\ntap settingOpen\n" + gate +
                                      "expect-text Finished1/Counts 4\ntap RestAfter\ntap RestAfter\n"
                                      "expect-text RestAfter/Label 15 minutes\n";
  std::ofstream(dir / "second.txt") << "wait 5.5\ntap settingOpen\n" + gate +
                                       "expect-text Finished1/Counts 4\nexpect-text RestAfter/Label 15 minutes\n"
                                       "expect-text PlayedToday Played today: 1 min\n";
  auto run = [&](const std::string& script) {
    const std::string command = "cd '" + dir.string() + "' && '" + std::string(JIGSAW_PROGRAM) + "' run " + script +
                                " --out out-" + script + " --data-dir data >/dev/null 2>&1";
    return std::system(command.c_str());
  };
  ASSERT_EQ(run("first.txt"), 0) << "see " << (dir / "out-first.txt" / "run.log");
  ASSERT_EQ(run("second.txt"), 0) << "see " << (dir / "out-second.txt" / "run.log");
  std::ifstream in(dir / "data" / "prefs.json");
  const std::string stored{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_NE(stored.find("\"SoundPlayer\""), std::string::npos) << "the earlier keys are kept";
  fs::remove_all(dir);
}
#endif

}  // namespace

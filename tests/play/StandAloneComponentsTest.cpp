// The menu switches, the ready-made puzzle picker and the turn control.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "HandMadePuzzle.h"
#include "platform/Audio.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Time.h"
#include "platform/headless/World.h"
#include "platform/ui/Toggle.h"
#include "play/ChoosePuzzleFromList.h"
#include "play/GameController.h"
#include "play/MainMenu.h"
#include "play/Rotation.h"

using namespace engine;
using namespace handmade;

namespace {

// ---- MainMenu ----------------------------------------------------------------------------------

struct MenuScene {
  GameObject* host = GameObject::Create("Menu");
  ui::Toggle* musicToggle = GameObject::Create("MusicToggle")->AddComponent<ui::Toggle>();
  ui::Toggle* soundToggle = GameObject::Create("SoundToggle")->AddComponent<ui::Toggle>();
  MainMenu* menu = nullptr;
  MenuScene() {
    host->SetActive(false);
    menu = host->AddComponent<MainMenu>();
    menu->musicMain = MakeClip("music", 0.2f, 48000);
    menu->soundClick = MakeClip("click", 0.3f);
    menu->musicToggleUI = musicToggle;
    menu->soundToggleUI = soundToggle;
    host->SetActive(true);
  }
};

TEST(MainMenu, AddsItsPlayersAndStoresTheSwitchesAsOneAndZeroUnderTheGameControllersKeys) {
  World world;
  MenuScene s;
  world.Step();
  ASSERT_TRUE(s.menu->musicPlayer);
  ASSERT_TRUE(s.menu->soundPlayer);
  EXPECT_TRUE(s.menu->musicPlayer->loop);
  EXPECT_TRUE(s.menu->musicPlayer->isPlaying());
  EXPECT_FALSE(Prefs::HasKey("MusicPlayer")) << "nothing is stored before a switch is used";

  s.menu->SetMusicActive(false);
  s.menu->SetSoundActive(false);
  EXPECT_EQ(Prefs::GetInt("MusicPlayer", -1), 0);
  EXPECT_EQ(Prefs::GetInt("SoundPlayer", -1), 0);
  EXPECT_FALSE(s.menu->musicPlayer->enabled());
  EXPECT_FALSE(s.musicToggle->isOn());
  EXPECT_FALSE(s.soundToggle->isOn());

  s.menu->SetMusicActive(true);
  s.menu->SetSoundActive(true);
  EXPECT_EQ(Prefs::GetInt("MusicPlayer", -1), 1);
  EXPECT_EQ(Prefs::GetInt("SoundPlayer", -1), 1);
  EXPECT_TRUE(s.menu->musicPlayer->isPlaying()) << "switching the music on plays it";
  EXPECT_TRUE(s.soundToggle->isOn());
}

TEST(MainMenu, StartsFromTheSwitchesTheGameControllerStored) {
  World world;
  Prefs::SetInt("MusicPlayer", 0);
  Prefs::SetInt("SoundPlayer", 0);
  MenuScene s;
  s.musicToggle->SetIsOnWithoutNotify(true);
  world.Step();
  EXPECT_FALSE(s.menu->musicPlayer->enabled());
  EXPECT_FALSE(s.menu->soundPlayer->enabled());
  EXPECT_FALSE(s.musicToggle->isOn());

  // A disabled sound player plays nothing; without players the switches store nothing.
  s.menu->PlaySound(s.menu->soundClick);
  s.menu->soundPlayer->set_enabled(true);
  GameObject* bare = GameObject::Create("Bare");
  auto* none = bare->AddComponent<MainMenu>();
  world.Step();
  Prefs::DeleteAll();
  none->SetMusicActive(true);
  none->SetSoundActive(true);
  EXPECT_FALSE(Prefs::HasKey("MusicPlayer"));
  EXPECT_FALSE(Prefs::HasKey("SoundPlayer"));
}

TEST(MainMenu, LoadLevelGivesTimeBack) {
  World world;
  MenuScene s;
  world.Step();
  Time::set_timeScale(0);
  s.menu->LoadLevel(0);
  EXPECT_EQ(Time::timeScale(), 1.0f);
}

// ---- ChoosePuzzleFromList ----------------------------------------------------------------------

struct PickerScene {
  GameObject* host = GameObject::Create("GameManager");
  GameController* game = nullptr;
  ChoosePuzzleFromList* picker = nullptr;
  PuzzleController* first = MakeHandMadePuzzle("first", 2, 2);
  PuzzleController* second = MakeHandMadePuzzle("second", 2, 2);
  SpriteRenderer* secondBackground = MakePicture("SecondPicture", {4, 4}, {0, 1});

  explicit PickerScene(int active, bool assign = true) {
    MakeMainCamera();
    first->gameObject().SetActive(false);
    second->gameObject().SetActive(false);
    secondBackground->gameObject().SetActive(false);
    host->SetActive(false);
    game = host->AddComponent<GameController>();
    picker = host->AddComponent<ChoosePuzzleFromList>();
    if (assign) picker->gameController = game;
    picker->activePuzzle = active;
    picker->puzzlePosition = {1, -1, 0};
    picker->puzzles = {{first, {}}, {second, secondBackground}};
  }
};

TEST(ChoosePuzzleFromList, StartsACloneOfTheChosenPuzzleWithItsBackground) {
  World world;
  LogCapture log;
  PickerScene s(1);
  s.host->SetActive(true);
  world.Step();
  PuzzleController* played = s.game->puzzle.get();
  ASSERT_NE(played, nullptr);
  EXPECT_NE(played, s.second) << "the template stays as it is";
  EXPECT_FALSE(s.second->gameObject().activeSelf());
  EXPECT_EQ(played->gameObject().name(), "Puzzle_second_2x2(Clone)");
  EXPECT_EQ(played->transform().position(), Vector3(1, -1, 0));
  EXPECT_TRUE(played->gameObject().activeSelf());
  // Its piece records are its own children, now scattered; the template's pieces stayed home.
  ASSERT_TRUE(played->pieces);
  EXPECT_EQ(&(*played->pieces)[0].transform()->parent()->gameObject(), &played->gameObject());
  EXPECT_EQ(s.second->transform().GetChild(0)->localPosition(), Vector3(0, 0, 0));
  // Measured as the template was when it was made (visible): the background fits that outline.
  EXPECT_EQ(played->puzzleDefaultBounds.size(), Vector3(4, 4, 0));
  ASSERT_TRUE(s.game->background);
  EXPECT_NE(s.game->background.get(), s.secondBackground);
  EXPECT_TRUE(s.game->enabled());
  EXPECT_FALSE(s.picker->enabled());
  EXPECT_FALSE(log.Contains("ChoosePuzzle component"));
}

// The controller is playing a puzzle of its own when the picker comes: it is stopped first, so
// enabling it again starts the chosen puzzle (its pieces leave their places).
TEST(ChoosePuzzleFromList, StopsARunningControllerSoTheChosenPuzzleIsStarted) {
  World world;
  PickerScene s(1);
  s.picker->set_enabled(false);
  PuzzleController* own = MakeHandMadePuzzle("own", 2, 2);
  s.game->puzzle = own;
  s.host->SetActive(true);
  world.Step();
  ASSERT_TRUE(s.game->enabled());
  ASSERT_EQ(s.game->puzzle.get(), own);
  s.picker->set_enabled(true);
  world.Step();
  PuzzleController* played = s.game->puzzle.get();
  ASSERT_NE(played, own);
  ASSERT_TRUE(played->pieces);
  const int n = std::min(played->transform().childCount(), s.second->transform().childCount());
  ASSERT_GT(n, 0);
  int moved = 0;
  for (int i = 0; i < n; ++i) {
    Transform* piece = played->transform().GetChild(i);
    Transform* home = s.second->transform().GetChild(i);
    ASSERT_TRUE(piece && home);
    moved += piece->localPosition() != home->localPosition() ? 1 : 0;
  }
  EXPECT_GT(moved, 0) << "the chosen puzzle was never started";
}

TEST(ChoosePuzzleFromList, WarnsAndStillEnablesTheControllerWhenUnassignedOrOutOfRange) {
  struct Case {
    int active;
    bool assign;
    const char* warning;
    bool cloned;
  };
  const Case cases[] = {
      {0, false, "There's no GameController assigned to ChoosePuzzle component", true},
      {2, true, "Saved puzzle number ifs out of Puzzles list in ChoosePuzzle component", false},
      {-1, true, "Saved puzzle number ifs out of Puzzles list in ChoosePuzzle component", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.active);
    World world;
    LogCapture log;
    PickerScene s(c.active, c.assign);
    // The controller's puzzle before the picker: kept when the index is out of range.
    PuzzleController* own = MakeHandMadePuzzle("own", 2, 2);
    s.game->puzzle = own;
    s.host->SetActive(true);
    world.Step();
    EXPECT_TRUE(log.HasWarning(c.warning));
    EXPECT_EQ(s.picker->gameController.get(), s.game);
    EXPECT_TRUE(s.game->enabled());
    EXPECT_FALSE(s.picker->enabled());
    ASSERT_TRUE(s.game->puzzle);
    EXPECT_EQ(s.game->puzzle.get() != own, c.cloned);
  }
}

// ---- Rotation ----------------------------------------------------------------------------------

TEST(Rotation, TurnsItsOwnObjectByItsSpeedAboutTheForwardAxis) {
  World world;
  GameObject* sticker = GameObject::Create("Sticker");
  auto* turn = sticker->AddComponent<Rotation>();
  turn->rotationSpeed = 15;
  world.Step();
  EXPECT_EQ(turn->cTransform, &sticker->transform());
  turn->RotateLeft();
  turn->RotateLeft();
  Vector3 right = sticker->transform().rotation() * Vector3{1, 0, 0};
  EXPECT_NEAR(std::atan2(right.y, right.x) * 180 / 3.14159265f, 30, 1e-3);
  turn->RotateRight();
  right = sticker->transform().rotation() * Vector3{1, 0, 0};
  EXPECT_NEAR(std::atan2(right.y, right.x) * 180 / 3.14159265f, 15, 1e-3);
  Vector3 forward = sticker->transform().rotation() * Vector3{0, 0, 1};
  EXPECT_NEAR(forward.z, 1, 1e-5) << "it only turns in the screen's plane";
}

}  // namespace

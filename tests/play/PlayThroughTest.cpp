// One whole game on the headless backend: the puzzle screen as a scene, a 3×3 hand-made puzzle
// handed over the way the generation entry does it, scattered, and solved piece by piece with the
// mouse and with a finger, up to the win panel, the win tune and the one "QUESTIONOVER".
#include <gtest/gtest.h>

#include <algorithm>

#include "HandMadePuzzle.h"
#include "platform/Audio.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Scene.h"
#include "platform/headless/AudioCapture.h"
#include "platform/headless/World.h"
#include "play/CameraController.h"
#include "play/GameController.h"

using namespace engine;
using namespace handmade;

namespace {

struct Screen {
  Camera* camera = nullptr;
  CameraController* zoom = nullptr;
  GameController* game = nullptr;
  GameObject* winPanel = nullptr;
  SpriteRenderer* picture = nullptr;
  QuestionOverRecorder* ads = nullptr;
  AudioClipPtr musicMain = MakeClip("main", 0.05f, 48000);
  AudioClipPtr musicWin = MakeClip("win", 0.06f, 96000);
};
Screen g_screen;

void BuildPuzzleScreen() {
  Screen& s = g_screen;
  s.camera = MakeMainCamera();
  s.zoom = s.camera->gameObject().AddComponent<CameraController>();
  s.ads = GameObject::Create("AdManager")->AddComponent<QuestionOverRecorder>();
  s.winPanel = GameObject::Create("WinPanel");
  s.picture = MakePicture("Picture", {6, 6}, {0.5f, 0.5f});
  s.game = GameObject::Create("GameController")->AddComponent<GameController>();
  s.game->background = s.picture;
  s.game->winUI = s.winPanel;
  s.game->musicMain = s.musicMain;
  s.game->musicWin = s.musicWin;
  s.game->soundGrab = MakeClip("grab", 0.1f);
  s.game->soundAssemble = MakeClip("assemble", 0.2f);
}

TEST(PlayThrough, ScatteredPuzzleIsSolvedByHandToTheWin) {
  World world(kScreenWidth, kScreenHeight);
  g_screen = Screen{};
  SceneManager::SetBuildList({{"GameScene", BuildPuzzleScreen}});
  {
    LogCapture log;
    world.LoadScene(0);  // no puzzle yet: the controller waits, switched off
    EXPECT_FALSE(g_screen.game->enabled());
  }
  world.Step();
  AudioCapture audio;

  // The generation entry: cut (here: lay out) the picture, prepare, hand over, enable.
  PuzzleController* puzzle = MakeHandMadePuzzle("sea", 3, 3, {2, 2}, /*shadows=*/true);
  GameController* game = g_screen.game;
  game->puzzle = puzzle;
  game->set_enabled(true);
  ASSERT_TRUE(game->enabled());
  ASSERT_EQ(puzzle->movedPieces->size(), 9u);
  EXPECT_EQ(g_screen.picture->transform().parent(), &puzzle->transform());

  auto stepUntilStill = [&] {
    for (int i = 0; i < 600 && !puzzle->piecesInMovement->empty(); ++i) world.Step();
  };
  stepUntilStill();
  for (int i = 0; i < 9; ++i) {
    Vector3 p = PiecePosition(*puzzle, i);
    EXPECT_TRUE((p.x >= -7 && p.x <= -1) || (p.x >= 10 && p.x <= 14.5f)) << "piece " << i << " at " << p.x;
  }

  int drags = 0;
  while (!puzzle->movedPieces->empty() && drags < 20) {
    int id = puzzle->movedPieces->front();
    Vector3 grab = PieceCentre(*puzzle, id);
    Vector3 home = HomePosition(*puzzle, id) + (grab - PiecePosition(*puzzle, id));
    Vector2 from = ScreenPoint(grab), to = ScreenPoint(home);
    if (drags % 2 == 0) {
      world.Drag(from, to, 6);
    } else {
      world.TouchDown(0, from);
      world.Step();
      for (int k = 1; k <= 6; ++k) {
        world.TouchMove(0, from + (to - from) * (k / 6.0f));
        world.Step();
      }
      world.TouchUp(0, to);
      world.Step();
    }
    ++drags;
    EXPECT_EQ(std::count(puzzle->movedPieces->begin(), puzzle->movedPieces->end(), id), 0) << "piece " << id;
    stepUntilStill();
  }
  EXPECT_EQ(drags, 9);
  for (int i = 0; i < 9; ++i) {
    const PuzzlePiece& piece = (*puzzle->pieces)[i];
    EXPECT_NEAR(piece.transform()->localPosition().x, piece.startPosition.x, 1e-3);
    EXPECT_NEAR(piece.transform()->localPosition().y, piece.startPosition.y, 1e-3);
    EXPECT_FALSE(piece.transform()->GetChild(0)->gameObject().activeSelf());  // shadow gone
  }

  world.Step();
  EXPECT_TRUE(g_screen.winPanel->activeSelf());
  EXPECT_TRUE(game->gameFinished);
  EXPECT_EQ(g_screen.ads->values, std::vector<float>{2.5f});
  EXPECT_EQ(game->musicPlayer->clip, g_screen.musicWin);
  EXPECT_TRUE(game->musicPlayer->isPlaying());
  audio.Clear();
  world.Step(10);
  EXPECT_NEAR(audio.Peak(0, audio.frames()), 0.06f, 1e-4);  // the win tune, and nothing else
  EXPECT_EQ(g_screen.ads->values.size(), 1u);

  // The view never moved: it was off while the pieces were held.
  EXPECT_TRUE(g_screen.camera->transform().position().ExactlyEqual({4, -2, -10}));
  EXPECT_FLOAT_EQ(g_screen.camera->orthographicSize, 5);

  world.Quit();
  EXPECT_EQ(Prefs::GetString("Puzzle_sea_3x3"), "0|1|2|3|4|5|6|7|8|");
}

}  // namespace

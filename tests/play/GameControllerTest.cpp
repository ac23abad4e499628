#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HandMadePuzzle.h"
#include "platform/Audio.h"
#include "platform/Camera.h"
#include "platform/Format.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/headless/AudioCapture.h"
#include "platform/headless/World.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "play/CameraController.h"
#include "play/GameController.h"

using namespace engine;
using namespace handmade;

namespace {

constexpr float kDt = 1.0f / 30.0f;

class GameControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zoom = camera->gameObject().AddComponent<CameraController>();
    recorder = GameObject::Create("ads")->AddComponent<QuestionOverRecorder>();
    puzzle = MakeHandMadePuzzle("sea", 3, 3);
    picture = MakePicture("Picture", {12, 9}, {0, 1});
    pausePanel = GameObject::Create("PausePanel");
    winPanel = GameObject::Create("WinPanel");
    losePanel = GameObject::Create("LosePanel");
    hintLabel = GameObject::Create("Hints")->AddComponent<ui::Text>();
    timerLabel = GameObject::Create("Timer")->AddComponent<ui::Text>();
    musicToggle = GameObject::Create("MusicToggle")->AddComponent<ui::Toggle>();
    soundToggle = GameObject::Create("SoundToggle")->AddComponent<ui::Toggle>();

    host = GameObject::Create("GameController");
    host->SetActive(false);  // settings first, as a scene would set them
    game = host->AddComponent<GameController>();
    game->puzzle = puzzle;
    game->background = picture;
    game->pauseUI = pausePanel;
    game->winUI = winPanel;
    game->loseUI = losePanel;
    game->hintCounterUI = hintLabel;
    game->timerCounterUI = timerLabel;
    game->musicToggleUI = musicToggle;
    game->soundToggleUI = soundToggle;
    game->musicMain = musicMain;
    game->musicWin = musicWin;
    game->musicLose = musicLose;
    game->soundGrab = soundGrab;
    game->soundDrop = soundDrop;
    game->soundAssemble = soundAssemble;
  }

  void Enable() { host->SetActive(true); }
  Transform& T(int id) { return *(*puzzle->pieces)[id].transform(); }
  void StepUntilStill(int limit = 600) {
    for (int i = 0; i < limit && !puzzle->piecesInMovement->empty(); ++i) world.Step();
  }
  float pictureAlpha() const { return picture->material()->color.a; }
  // The bottom-left corner of the screen: empty table, since the headless world pins the scatter.
  static constexpr Vector2 kEmptyTable{5, 5};
  static constexpr Vector2 kFarEmptyTable{kScreenWidth - 5.0f, kScreenHeight - 5.0f};
  bool OverNoPiece(Vector2 s) const {
    return puzzle->GetPointedPieceId(camera->ScreenToWorldPoint(Vector3(s.x, s.y, 0)), false) < 0;
  }
  // Presses on the piece the puzzle will pick there (the first loose one), drags it to `toWorld`
  // (where its grab point should land) and lets go; one frame per step.
  int DragFirstLooseTo(Vector3 toWorld, int steps = 4) {
    int id = puzzle->movedPieces->front();
    world.Drag(ScreenPoint(PieceCentre(*puzzle, id)), ScreenPoint(toWorld), steps);
    return id;
  }
  Vector3 HomeCentre(int id) {
    return HomePosition(*puzzle, id) + (PieceCentre(*puzzle, id) - PiecePosition(*puzzle, id));
  }
  // Every loose piece but one goes home by itself.
  int PlaceAllButOne() {
    StepUntilStill();
    std::vector<int> away = *puzzle->movedPieces;
    for (size_t i = 0; i + 1 < away.size(); ++i) puzzle->ReturnPiece(away[i]);
    StepUntilStill();
    return away.back();
  }

  World world{kScreenWidth, kScreenHeight};
  Camera* camera = MakeMainCamera();
  CameraController* zoom = nullptr;
  QuestionOverRecorder* recorder = nullptr;
  PuzzleController* puzzle = nullptr;
  SpriteRenderer* picture = nullptr;
  GameObject *pausePanel = nullptr, *winPanel = nullptr, *losePanel = nullptr;
  ui::Text *hintLabel = nullptr, *timerLabel = nullptr;
  ui::Toggle *musicToggle = nullptr, *soundToggle = nullptr;
  GameObject* host = nullptr;
  GameController* game = nullptr;
  AudioClipPtr musicMain = MakeClip("main", 0.05f, 48000);
  AudioClipPtr musicWin = MakeClip("win", 0.06f, 48000);
  AudioClipPtr musicLose = MakeClip("lose", 0.07f, 48000);
  AudioClipPtr soundGrab = MakeClip("grab", 0.125f);
  AudioClipPtr soundDrop = MakeClip("drop", 0.25f);
  AudioClipPtr soundAssemble = MakeClip("assemble", 0.5f);
};

// ---- Enabling -------------------------------------------------------------------------------

TEST_F(GameControllerTest, EnabledWithoutAPuzzleWarnsAndSwitchesItselfOff) {
  LogCapture log;
  GameObject* go = GameObject::Create("Game");
  auto* lonely = go->AddComponent<GameController>();
  EXPECT_TRUE(log.HasWarning("PuzzleController should be assigned to puzzle property of GameController - check Game"));
  EXPECT_FALSE(lonely->enabled());
  world.Step(3);

  // The generation entry's way in: set the puzzle, enable.
  lonely->puzzle = puzzle;
  lonely->set_enabled(true);
  EXPECT_TRUE(lonely->enabled());
  EXPECT_EQ(puzzle->movedPieces->size(), 9u);
}

TEST_F(GameControllerTest, EnableStartsThePuzzleAndSetsTheScreenUp) {
  camera->orthographic = false;
  game->remainingTime = 12;
  game->timer = 0;
  Time::set_timeScale(0);
  world.Step(2);
  float now = Time::time();
  Enable();

  EXPECT_EQ(game->gameCamera.get(), camera);
  EXPECT_TRUE(camera->orthographic);
  EXPECT_EQ(game->cameraScript.get(), zoom);
  ASSERT_TRUE(game->soundPlayer && game->musicPlayer);
  EXPECT_EQ(&game->soundPlayer->gameObject(), host);
  EXPECT_EQ(&game->musicPlayer->gameObject(), host);
  EXPECT_NE(game->soundPlayer.get(), game->musicPlayer.get());

  EXPECT_EQ(*puzzle->movedPieces, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(puzzle->piecesInMovement->size(), 9u);
  EXPECT_FALSE(puzzle->invertedRules);
  EXPECT_FALSE(game->gameFinished);

  EXPECT_EQ(game->musicPlayer->clip, musicMain);
  EXPECT_TRUE(game->musicPlayer->loop);
  EXPECT_TRUE(game->musicPlayer->isPlaying());

  EXPECT_FALSE(winPanel->activeSelf());
  EXPECT_FALSE(losePanel->activeSelf());
  EXPECT_FALSE(pausePanel->activeSelf());
  EXPECT_FALSE(timerLabel->gameObject().activeSelf());
  EXPECT_FALSE(hintLabel->gameObject().activeSelf());
  EXPECT_EQ(hintLabel->text(), "0");
  EXPECT_FLOAT_EQ(game->timerTime, now + 12);
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_TRUE(host->GetComponent<GameController>()->enabled());
}

TEST_F(GameControllerTest, LabelsShowOnlyWithATimerAndHintsLeft) {
  game->timer = 30;
  game->remainingHints = 3;
  Enable();
  EXPECT_TRUE(timerLabel->gameObject().activeSelf());
  EXPECT_TRUE(hintLabel->gameObject().activeSelf());
  EXPECT_EQ(hintLabel->text(), "3");
}

TEST_F(GameControllerTest, PlayersGivenAreUsedAndNoneIsAddedWithoutClips) {
  auto* own = GameObject::Create("Speaker")->AddComponent<AudioSource>();
  game->musicPlayer = own;
  game->soundGrab = game->soundDrop = game->soundAssemble = nullptr;
  Enable();
  EXPECT_EQ(game->musicPlayer.get(), own);
  EXPECT_FALSE(game->soundPlayer);
  EXPECT_EQ(host->GetComponents<AudioSource>().size(), 0u);
}

TEST_F(GameControllerTest, PuzzleOnItsOwnObjectIsFoundWhenNoneIsSet) {
  GameObject* root = BuildHandMadePuzzle("own", 2, 2);
  auto* own = root->AddComponent<PuzzleController>();
  root->SetActive(false);
  auto* g = root->AddComponent<GameController>();
  root->SetActive(true);  // Prepare happens here, as no pieces exist yet
  EXPECT_EQ(g->puzzle.get(), own);
  ASSERT_TRUE(own->pieces);
  EXPECT_EQ(own->movedPieces->size(), 4u);
  EXPECT_TRUE(root->activeSelf());
}

TEST_F(GameControllerTest, BackgroundFitsTheOutlineWhateverItsPivot) {
  for (Vector2 pivot : {Vector2{0, 1}, Vector2{0.5f, 0.5f}}) {
    SCOPED_TRACE(pivot.x);
    SpriteRenderer* pic = MakePicture("pic", {12, 9}, pivot);
    game->background.reset();
    game->PrepareBackground(pic);
    EXPECT_EQ(puzzle->transform().GetChild(puzzle->transform().childCount() - 1), &pic->transform());
    Bounds b = pic->bounds();
    EXPECT_NEAR(b.min().x, 0, 1e-4);
    EXPECT_NEAR(b.max().y, 0, 1e-4);
    EXPECT_NEAR(b.size().x, 6, 1e-4);
    EXPECT_NEAR(b.size().y, 6, 1e-4);
    EXPECT_FLOAT_EQ(pic->material()->color.a, 0.1f);
  }
  // The picture's fade never reaches the material everything else shares.
  EXPECT_EQ(Material::Default()->color, Color::white());
}

TEST_F(GameControllerTest, WithoutAdjustBackgroundThePictureJoinsThePuzzleAsItLies) {
  SpriteRenderer* pic = MakePicture("pic", {12, 9}, {0.5f, 0.5f});
  pic->transform().set_position({3, 1, 0.5f});
  const Bounds before = pic->bounds();
  game->adjustBackground = false;
  game->background.reset();
  game->PrepareBackground(pic);
  EXPECT_EQ(pic->transform().parent(), &puzzle->transform());
  const Bounds after = pic->bounds();
  EXPECT_TRUE(after.min().ExactlyEqual(before.min()));
  EXPECT_TRUE(after.max().ExactlyEqual(before.max()));
}

TEST_F(GameControllerTest, SwitchPuzzleHidesTheOldOneAndMovesThePictureOnlyWhenItChanges) {
  Enable();
  PuzzleController* other = MakeHandMadePuzzle("sky", 2, 2);
  game->SwitchPuzzle(other, nullptr);
  EXPECT_EQ(game->puzzle.get(), other);
  EXPECT_FALSE(puzzle->gameObject().activeSelf());
  EXPECT_EQ(other->movedPieces->size(), 4u);

  size_t scattered = other->piecesInMovement->size();
  SpriteRenderer* sky = MakePicture("sky picture", {4, 4}, {0, 1});
  game->SwitchPuzzle(other, sky);  // same puzzle: not started again
  EXPECT_EQ(other->piecesInMovement->size(), scattered);
  EXPECT_EQ(game->background.get(), sky);
  EXPECT_FALSE(picture->gameObject().activeSelf());
  EXPECT_EQ(sky->transform().parent(), &other->transform());
}

// ---- Play -----------------------------------------------------------------------------------

TEST_F(GameControllerTest, GrabDropAndAssembleSoundsPlayOnTheirFrames) {
  game->musicMain = nullptr;  // only the one-shots sound
  AudioCapture audio;
  Enable();
  StepUntilStill();
  auto frame = [&](auto feed) {
    audio.Clear();
    feed();
    world.Step();
    return audio.Peak(0, audio.frames());
  };
  int id = puzzle->movedPieces->front();
  Vector2 grab = ScreenPoint(PieceCentre(*puzzle, id));
  EXPECT_NEAR(frame([&] { world.MouseDown(grab); }), 0.125f, 1e-4);
  Vector2 away = ScreenPoint({-3, -5, 0});
  EXPECT_NEAR(frame([&] { world.MouseMove(away); }), 0.0f, 1e-6);
  EXPECT_NEAR(frame([&] { world.MouseUp(away); }), 0.25f, 1e-4);

  EXPECT_EQ(puzzle->movedPieces->front(), id);
  grab = ScreenPoint(PieceCentre(*puzzle, id));
  Vector2 home = ScreenPoint(HomeCentre(id));
  EXPECT_NEAR(frame([&] { world.MouseDown(grab); }), 0.125f, 1e-4);
  EXPECT_NEAR(frame([&] { world.MouseMove(home); }), 0.0f, 1e-6);
  EXPECT_NEAR(frame([&] { world.MouseUp(home); }), 0.5f, 1e-4);
}

TEST_F(GameControllerTest, LastPieceWinsOneFrameAfterItsGlideAndAnnouncesItOnce) {
  Enable();
  int last = PlaceAllButOne();
  DragFirstLooseTo(HomeCentre(last));
  EXPECT_TRUE(puzzle->movedPieces->empty());
  EXPECT_FALSE(winPanel->activeSelf());
  while (!puzzle->piecesInMovement->empty()) {
    world.Step();
    EXPECT_FALSE(winPanel->activeSelf());
    EXPECT_TRUE(recorder->values.empty());
  }
  world.Step();
  EXPECT_TRUE(winPanel->activeSelf());
  EXPECT_TRUE(game->gameFinished);
  EXPECT_EQ(recorder->values, std::vector<float>{2.5f});
  EXPECT_EQ(game->musicPlayer->clip, musicWin);
  EXPECT_FALSE(game->musicPlayer->loop);
  EXPECT_TRUE(game->musicPlayer->isPlaying());
  for (int i = 0; i < 9; ++i) EXPECT_FALSE(T(i).gameObject().activeSelf());  // the picture shows instead
  EXPECT_TRUE(picture->gameObject().activeSelf());

  // Won: no more play, the full picture fades in, and the message is not sent again.
  float alpha = pictureAlpha();
  world.Step(30);
  EXPECT_EQ(recorder->values.size(), 1u);
  EXPECT_GT(pictureAlpha(), alpha);
  EXPECT_LE(pictureAlpha(), 1.0f);

  // The pause freezes the fade too.
  world.PressKey(KeyCode::Escape);
  float paused = pictureAlpha();
  world.Step(20);
  EXPECT_EQ(pictureAlpha(), paused);
  world.PressKey(KeyCode::Escape);
  world.Step(5);
  EXPECT_GT(pictureAlpha(), paused);
}

TEST_F(GameControllerTest, InvertedRulesStartAssembledAndEndAfterEveryPieceWasLetGo) {
  game->invertRules = true;
  Enable();
  EXPECT_TRUE(puzzle->invertedRules);
  EXPECT_EQ(puzzle->movedPieces->size(), 9u);
  EXPECT_TRUE(puzzle->piecesInMovement->empty());
  EXPECT_TRUE(T(4).position().ExactlyEqual({2, -2, 0}));
  for (int n = 0; n < 9; ++n) {
    int id = puzzle->movedPieces->front();
    DragFirstLooseTo(PieceCentre(*puzzle, id) + Vector3(0.75f, -0.5f, 0));
  }
  EXPECT_TRUE(puzzle->movedPieces->empty());
  world.Step();
  EXPECT_TRUE(winPanel->activeSelf());
  EXPECT_EQ(recorder->values, std::vector<float>{2.5f});
  for (int i = 0; i < 9; ++i) EXPECT_TRUE(T(i).gameObject().activeSelf());  // pieces stay
  world.Step(20);
  EXPECT_FLOAT_EQ(pictureAlpha(), 0.1f);  // and the picture does not fade in
}

TEST_F(GameControllerTest, CameraZoomIsOffWhileAPieceIsHeldAndBackAfterRelease) {
  Enable();
  StepUntilStill();
  world.Step();
  EXPECT_TRUE(zoom->enabled());
  Vector3 before = camera->transform().position();
  int id = puzzle->movedPieces->front();
  Vector2 s = ScreenPoint(PieceCentre(*puzzle, id));
  world.TouchDown(0, s);  // a single touch is the primary button
  world.Step();
  EXPECT_EQ(puzzle->currentPiece, id);
  EXPECT_FALSE(zoom->enabled());
  for (int i = 1; i <= 5; ++i) {
    world.TouchMove(0, s + Vector2(30.0f * i, 0));
    world.Step();
    EXPECT_FALSE(zoom->enabled());
    EXPECT_TRUE(camera->transform().position().ExactlyEqual(before));  // the drag moves the piece, not the view
  }
  world.TouchUp(0, s + Vector2(150, 0));
  world.Step();
  EXPECT_EQ(puzzle->currentPiece, -1);
  EXPECT_FALSE(zoom->enabled());  // the lift-off is not the camera's to see
  world.Step();
  EXPECT_TRUE(zoom->enabled());
}

TEST_F(GameControllerTest, ATapRightAfterADropDoesNotZoom) {
  Enable();
  StepUntilStill();
  world.Step();
  float size = camera->orthographicSize;
  int id = puzzle->movedPieces->front();
  Vector2 s = ScreenPoint(PieceCentre(*puzzle, id));
  world.TouchDown(0, s);
  world.Step(2);
  world.TouchMove(0, s + Vector2(40, 0));
  world.Step();
  world.TouchUp(0, s + Vector2(40, 0));
  world.Step(2);
  // A second tap well within the double-tap delay, on empty table.
  const Vector2 empty = kEmptyTable;
  ASSERT_TRUE(OverNoPiece(empty));
  world.TouchDown(0, empty);
  world.Step();
  world.TouchUp(0, empty);
  world.Step(2);
  EXPECT_FLOAT_EQ(camera->orthographicSize, size);
  // Two taps of their own still zoom.
  world.TouchDown(0, empty);
  world.Step();
  world.TouchUp(0, empty);
  world.Step(2);
  EXPECT_NE(camera->orthographicSize, size);
}

// A second finger resting on the table while the first drags: lifting the first drops the piece
// where it is; it does not jump to the other finger.
TEST_F(GameControllerTest, LiftingTheDraggingFingerDropsThePieceThoughAnotherStays) {
  Enable();
  StepUntilStill();
  int id = puzzle->movedPieces->front();
  Vector2 s = ScreenPoint(PieceCentre(*puzzle, id));
  world.TouchDown(0, s);
  world.Step();
  ASSERT_EQ(puzzle->currentPiece, id);
  world.TouchMove(0, s + Vector2(30, 0));
  world.Step();
  const Vector2 other = kFarEmptyTable;
  ASSERT_TRUE(OverNoPiece(other));
  ASSERT_GT((other - s).magnitude(), 200);
  world.TouchDown(1, other);
  world.Step();
  world.TouchUp(0, s + Vector2(30, 0));
  world.Step();
  EXPECT_EQ(puzzle->currentPiece, -1);
  for (int i = 0; i < 5; ++i) {
    world.TouchMove(1, other + Vector2(10.0f * i, 0));
    world.Step();
  }
  Vector3 at = camera->WorldToScreenPoint(T(id).position());
  EXPECT_GT((Vector2(at.x, at.y) - other).magnitude(), 100) << "the piece followed the other finger";
  world.TouchUp(1, other);
  world.Step();
}

TEST_F(GameControllerTest, TwoTouchesRotateAndMouseButtonOneToo) {
  Enable();
  StepUntilStill();
  int id = puzzle->movedPieces->front();
  T(id).set_localRotation(Quaternion::Euler(0, 0, 40));
  Vector2 s = ScreenPoint(PieceCentre(*puzzle, id));
  world.TouchDown(0, s);
  world.TouchDown(1, s + Vector2(300, 0));
  world.Step(3);
  EXPECT_GT(Quaternion::Angle(Quaternion::Euler(0, 0, 40), T(id).localRotation()), 1.0f);
}

// Turning a held piece: mouse button 1 with button 0, or exactly two fingers; one finger, three
// fingers and button 0 alone only drag.
TEST_F(GameControllerTest, RotationNeedsMouseButtonOneOrExactlyTwoFingers) {
  struct Case {
    const char* what;
    bool buttonOne;
    int fingers;  // 0: the mouse
    bool rotates;
  } cases[] = {
      {"button 0 alone", false, 0, false}, {"buttons 0 and 1", true, 0, true}, {"one finger", false, 1, false},
      {"two fingers", false, 2, true},     {"three fingers", false, 3, false},
  };
  Enable();
  StepUntilStill();
  const int id = puzzle->movedPieces->front();
  const Quaternion turned = Quaternion::Euler(0, 0, 40);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    T(id).set_localRotation(turned);
    const Vector2 s = ScreenPoint(PieceCentre(*puzzle, id));
    const Vector2 others[] = {s, s + Vector2(300, 0), s + Vector2(300, 120)};
    if (c.fingers == 0) {
      world.MouseDown(s);
      if (c.buttonOne) world.MouseDown(s, 1);
    }
    for (int f = 0; f < c.fingers; ++f) world.TouchDown(f, others[f]);
    world.Step(3);
    ASSERT_EQ(puzzle->currentPiece, id);
    if (c.rotates)
      EXPECT_GT(Quaternion::Angle(turned, T(id).localRotation()), 1.0f);
    else
      EXPECT_TRUE(T(id).localRotation().ExactlyEqual(turned));
    if (c.fingers == 0) {
      if (c.buttonOne) world.MouseUp(s, 1);
      world.MouseUp(s);
    }
    for (int f = 0; f < c.fingers; ++f) world.TouchUp(f, others[f]);
    world.StepSeconds(0.5f);  // past any double-tap window
  }
}

TEST_F(GameControllerTest, EscapeActsWhenItIsReleased) {
  Enable();
  StepUntilStill();
  InputFeed::Key(KeyCode::Escape, true);
  world.Step();
  EXPECT_FALSE(pausePanel->activeSelf()) << "paused on the press";
  EXPECT_EQ(Time::timeScale(), 1.0f);
  InputFeed::Key(KeyCode::Escape, false);
  world.Step();
  EXPECT_TRUE(pausePanel->activeSelf());
  EXPECT_EQ(Time::timeScale(), 0.0f);
}

// ---- Pause, timer, time-out -----------------------------------------------------------------

TEST_F(GameControllerTest, EscapePausesGlidesTimerAndHintAndASecondEscapeResumes) {
  game->timer = 100;
  game->remainingTime = 100;
  Enable();
  StepUntilStill();
  puzzle->MovePiece(0, {-6, -6, 0}, false, 3.0f);  // a long glide
  game->ShowHint();
  world.Step(5);

  world.PressKey(KeyCode::Escape);
  EXPECT_TRUE(pausePanel->activeSelf());
  EXPECT_EQ(Time::timeScale(), 0.0f);
  Vector3 piece = T(0).position();
  std::string clock = timerLabel->text();
  float hintAlpha = pictureAlpha();
  world.Step(60);  // two seconds of real time
  EXPECT_TRUE(T(0).position().ExactlyEqual(piece));
  EXPECT_EQ(timerLabel->text(), clock);
  EXPECT_EQ(pictureAlpha(), hintAlpha);
  EXPECT_TRUE(game->showHint);

  world.PressKey(KeyCode::Escape);
  EXPECT_FALSE(pausePanel->activeSelf());
  EXPECT_EQ(Time::timeScale(), 1.0f);
  world.Step(45);
  EXPECT_FALSE(T(0).position().ExactlyEqual(piece));
  EXPECT_NE(timerLabel->text(), clock);
  EXPECT_NE(pictureAlpha(), hintAlpha);
}

TEST(GameControllerTimer, TextShowsMinutesAndTwoDigitSecondsRoundedAwayFromZero) {
  struct Case {
    float seconds;
    const char* text;
  };
  const Case cases[] = {{83.2f, "1:23"}, {59.6f, "0:60"}, {119.6f, "1:60"}, {64.5f, "1:05"},
                        {0.0f, "0:00"},  {9.4f, "0:09"},  {600.0f, "10:00"}};
  for (const Case& c : cases) EXPECT_EQ(GameController::TimerText(c.seconds), c.text) << c.seconds;
}

TEST_F(GameControllerTest, TimerLabelCountsDownOnTheGameClock) {
  game->timer = 100;
  game->remainingTime = 83.2f + kDt;
  Enable();
  world.Step();
  EXPECT_EQ(timerLabel->text(), "1:23");
}

TEST_F(GameControllerTest, TimerWithNothingLeftRunsOutAtOnce) {
  game->timer = 30;
  game->remainingTime = 0;
  Enable();
  world.Step();
  EXPECT_TRUE(losePanel->activeSelf());
  EXPECT_TRUE(game->gameFinished);
  EXPECT_EQ(game->musicPlayer->clip, musicLose);
  EXPECT_FALSE(game->musicPlayer->loop);
  world.Step(20);
  EXPECT_FLOAT_EQ(pictureAlpha(), 0.1f);  // lost: the picture does not fade in
  EXPECT_TRUE(recorder->values.empty());
}

TEST_F(GameControllerTest, NoTimerNeverRunsOut) {
  game->timer = 0;
  game->remainingTime = 0;
  Enable();
  world.Step(30);
  EXPECT_FALSE(losePanel->activeSelf());
  EXPECT_FALSE(game->gameFinished);
}

// ---- Hint -----------------------------------------------------------------------------------

// The hint hides the pieces while the picture rises to full, brings them back as it fades, and
// leaves the picture at the guide level it had.
TEST_F(GameControllerTest, HintHidesThePiecesFlashesThePictureAndBringsThemBack) {
  Enable();
  StepUntilStill();
  game->ShowHint();
  for (int i = 0; i < 9; ++i) EXPECT_FALSE(T(i).gameObject().activeSelf());
  EXPECT_TRUE(picture->gameObject().activeSelf());

  // The lines the animation must write, worked out from the same steps.
  std::vector<std::string> expected;
  float a = 0.1f;
  while (true) {
    a = Mathf::Lerp(a, 1.1f, kDt);
    expected.push_back(FormatFloat(a));
    if (a >= 0.9f) break;
  }
  a = 1.0f;
  while (true) {
    a = Mathf::Lerp(a, 0.59f, kDt);
    expected.push_back(FormatFloat(a) + " Back");
    if (a <= 0.6f) break;
  }
  ASSERT_GT(expected.size(), 100u);

  const float guide = pictureAlpha();
  LogCapture log;
  int frames = 0;
  while (game->showHint && frames < 1000) {
    world.Step();
    ++frames;
    if (frames == 10) {
      game->ShowHint();  // already running: no effect
      EXPECT_FALSE(game->backColor);
    }
    // Nothing to touch only while the picture rises; the pieces are back as it fades.
    EXPECT_EQ(T(0).gameObject().activeSelf(), game->backColor || !game->showHint) << "frame " << frames;
  }
  std::vector<std::string> got;
  for (const LogLine& l : log.lines()) got.push_back(l.text);
  EXPECT_EQ(got, expected);
  EXPECT_FALSE(game->backColor);
  EXPECT_EQ(pictureAlpha(), guide) << "the picture is back at its guide level";
  for (int i = 0; i < 9; ++i) EXPECT_TRUE(T(i).gameObject().activeSelf());
  EXPECT_TRUE(picture->gameObject().activeSelf());
}

// The fall starts in the frame the rise ends: that frame ends below full opacity already.
TEST_F(GameControllerTest, TheHintsFallStartsInTheFrameItsRiseEnds) {
  Enable();
  StepUntilStill();
  game->ShowHint();
  int frames = 0;
  while (!game->backColor && frames < 1000) {
    world.Step();
    ++frames;
  }
  ASSERT_TRUE(game->backColor);
  EXPECT_FLOAT_EQ(pictureAlpha(), Mathf::Lerp(1.0f, 0.59f, kDt));
}

TEST_F(GameControllerTest, HintNeedsAPicture) {
  game->background.reset();
  Enable();
  game->ShowHint();
  EXPECT_FALSE(game->showHint);
  EXPECT_TRUE(T(0).gameObject().activeSelf());
}

// ---- Saving and settings --------------------------------------------------------------------

TEST_F(GameControllerTest, SaveKeepsProgressHintsAndTimeUnderThePuzzleName) {
  Enable();
  StepUntilStill();
  puzzle->ReturnPiece(2);
  puzzle->ReturnPiece(5);
  StepUntilStill();
  game->remainingHints = 3;
  game->timerTime = Time::time() + 40;
  world.Quit();
  EXPECT_EQ(Prefs::GetString("Puzzle_sea_3x3"), "2|5|");
  EXPECT_EQ(Prefs::GetInt("Puzzle_sea_3x3_hints"), 3);
  EXPECT_NEAR(Prefs::GetFloat("Puzzle_sea_3x3_timer"), 40, 1e-3);

  // A fresh scatter of the same puzzle takes it all back.
  GameObject::Destroy(&puzzle->gameObject());
  world.Step();
  puzzle = MakeHandMadePuzzle("sea", 3, 3);
  game->SwitchPuzzle(puzzle, nullptr);
  game->Load();
  EXPECT_EQ(game->remainingHints, 3);
  EXPECT_EQ(hintLabel->text(), "3");
  EXPECT_NEAR(game->remainingTime, 40, 1e-3);
  StepUntilStill();
  EXPECT_EQ(puzzle->movedPieces->size(), 7u);
  for (int id : {2, 5}) {
    EXPECT_NEAR(T(id).localPosition().x, (*puzzle->pieces)[id].startPosition.x, 1e-4);
    EXPECT_NEAR(T(id).localPosition().y, (*puzzle->pieces)[id].startPosition.y, 1e-4);
  }
}

TEST_F(GameControllerTest, LoadWithNothingStoredFallsBackAndSaysSo) {
  game->hintLimit = 4;
  game->timer = 90;
  Enable();
  LogCapture log;
  game->Load();
  EXPECT_TRUE(log.Has("No saved data found for: Puzzle_sea_3x3"));
  EXPECT_TRUE(log.Has("No saved data found for: Puzzle_sea_3x3_hints"));
  EXPECT_TRUE(log.Has("No saved data found for: Puzzle_sea_3x3_timer"));
  EXPECT_EQ(game->remainingHints, 4);
  EXPECT_FLOAT_EQ(game->remainingTime, 90);
}

TEST_F(GameControllerTest, WithoutAPuzzleSaveLoadAndRestartDoNothing) {
  GameObject* go = GameObject::Create("Lonely");
  auto* lonely = go->AddComponent<GameController>();
  LogCapture log;
  lonely->Save();
  lonely->Load();
  lonely->Restart();
  EXPECT_FALSE(Prefs::HasKey("Puzzle_sea_3x3"));
  EXPECT_TRUE(log.lines().empty());
  EXPECT_FALSE(SceneManager::loadPending());
}

TEST_F(GameControllerTest, MusicAndSoundSwitchesStoreTheirStateAndFollowTheStore) {
  Enable();
  LogCapture log;
  game->SetMusicActive(false);
  EXPECT_FALSE(game->musicPlayer->enabled());
  EXPECT_FALSE(musicToggle->isOn());
  EXPECT_EQ(Prefs::GetInt("MusicPlayer", -1), 0);
  EXPECT_EQ(log.Count("music start"), 1);
  game->SetMusicActive(true);
  EXPECT_TRUE(game->musicPlayer->enabled());
  EXPECT_TRUE(musicToggle->isOn());
  EXPECT_EQ(Prefs::GetInt("MusicPlayer"), 1);
  EXPECT_TRUE(game->musicPlayer->isPlaying());
  EXPECT_EQ(game->musicPlayer->clip, musicMain);

  game->SetSoundActive(false);
  EXPECT_FALSE(game->soundPlayer->enabled());
  EXPECT_FALSE(soundToggle->isOn());
  EXPECT_EQ(Prefs::GetInt("SoundPlayer", -1), 0);

  Prefs::SetInt("MusicPlayer", 0);
  Prefs::SetInt("SoundPlayer", 1);
  game->LoadAudioActivity();
  EXPECT_FALSE(game->musicPlayer->enabled());
  EXPECT_FALSE(musicToggle->isOn());
  EXPECT_TRUE(game->soundPlayer->enabled());
  EXPECT_TRUE(soundToggle->isOn());

  // Without players only the line is written.
  game->musicPlayer.reset();
  game->soundPlayer.reset();
  Prefs::DeleteKey("MusicPlayer");
  Prefs::DeleteKey("SoundPlayer");
  game->SetMusicActive(true);
  game->SetSoundActive(true);
  EXPECT_EQ(log.Count("music start"), 3);
  EXPECT_FALSE(Prefs::HasKey("MusicPlayer"));
  EXPECT_FALSE(Prefs::HasKey("SoundPlayer"));
}

TEST_F(GameControllerTest, SilencedPlayersPlayNothing) {
  Enable();
  AudioCapture audio;
  game->SetSoundActive(false);
  game->PlaySound(soundDrop);
  game->musicPlayer->Stop();
  game->musicPlayer->set_enabled(false);
  game->PlayMusic(musicWin, false);
  world.Step();
  EXPECT_EQ(audio.Peak(0, audio.frames()), 0.0f);
  EXPECT_EQ(game->musicPlayer->clip, musicMain);
}

TEST_F(GameControllerTest, ClearDataResetsTheCounters) {
  Enable();
  game->timerTime = 99;
  game->remainingTime = 5;
  game->gameFinished = true;
  game->remainingHints = 2;
  game->cameraScript.reset();
  game->OnClearData();
  EXPECT_EQ(game->cameraScript.get(), zoom);
  EXPECT_FLOAT_EQ(game->timerTime, 20);
  EXPECT_FLOAT_EQ(game->remainingTime, 0);
  EXPECT_FALSE(game->gameFinished);
  EXPECT_EQ(game->remainingHints, 0);
}

// ---- Restart and scene changes (the game screen as a scene) ----------------------------------

struct SceneRefs {
  int builds = 0;
  GameController* game = nullptr;
};
SceneRefs g_scene;

void BuildGameScene() {
  ++g_scene.builds;
  MakeMainCamera();
  GameObject* root = BuildHandMadePuzzle("sea", 2, 2);
  auto* puzzle = root->AddComponent<PuzzleController>();
  g_scene.game = GameObject::Create("GameController")->AddComponent<GameController>();
  g_scene.game->puzzle = puzzle;
  g_scene.game->timer = 45;
  g_scene.game->hintLimit = -1;
}

TEST(GameControllerScene, RestartStoresTheStartingValuesAndReloadsTheScene) {
  World world(kScreenWidth, kScreenHeight);
  g_scene = {};
  SceneManager::SetBuildList({{"MainMenu", [] {}}, {"GameScene", BuildGameScene}});
  world.LoadScene(1);
  world.Step(3);
  ASSERT_EQ(g_scene.builds, 1);
  Prefs::SetString("Puzzle_sea_2x2", "0|");
  Time::set_timeScale(0);
  g_scene.game->Restart();
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_EQ(Prefs::GetString("Puzzle_sea_2x2", "x"), "");
  EXPECT_EQ(Prefs::GetInt("Puzzle_sea_2x2_hints"), -1);
  EXPECT_FLOAT_EQ(Prefs::GetFloat("Puzzle_sea_2x2_timer"), 45);
  world.Step();
  EXPECT_EQ(g_scene.builds, 2);
  EXPECT_EQ(SceneManager::activeSceneIndex(), 1);

  Time::set_timeScale(0);
  g_scene.game->LoadLevel(0);
  EXPECT_EQ(Time::timeScale(), 1.0f);
  world.Step();
  EXPECT_EQ(SceneManager::activeSceneIndex(), 0);
}

}  // namespace

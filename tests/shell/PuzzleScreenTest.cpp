// The puzzle screen: reading the keeper, the piece-count slider, the slide-in menu, starting the
// cut, the win tune and the next picture, in a small "GameScene" built with the real generator.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "ShellTestSupport.h"
#include "generation/PuzzleGenerator_Runtime.h"
#include "generation/RuntimeGeneration.h"
#include "platform/Assets.h"
#include "platform/GameObject.h"
#include "platform/ImageCodec.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/SpriteRenderer.h"
#include "platform/Transform.h"
#include "platform/Tween.h"
#include "platform/headless/World.h"
#include "platform/ui/Factory.h"
#include "play/GameController.h"
#include "shell/MainAppManager.h"
#include "catalogue/Names.h"
#include "shell/OnPuzzleStart.h"
#include "shell/ProgressBtnScript.h"
#include "shell/buttonScript.h"

using namespace engine;

namespace {

// The closed position is set on the menu itself. The open one is set on a separate marker, which
// the screen gets as refMenu. Both sit directly under the canvas, so their x values can be
// compared.
constexpr float kMenuClosedX = -300;
constexpr float kMenuOpenX = 200;

TexturePtr Picture(int index) {
  // Small pictures: the content does not matter here, only which one is shown and cut.
  TexturePtr t = MakeTexture(48, 36, "pic" + std::to_string(index));
  // Red is index * 20 and green is x * 5. Index 12 gives 240 and x 47 gives 235, which still fit a
  // byte; an index of 13 would wrap round.
  for (int y = 0; y < 36; ++y)
    for (int x = 0; x < 48; ++x) t->at(x, y) = {static_cast<uint8_t>(index * 20), static_cast<uint8_t>(x * 5), 90, 255};
  t->Apply();
  return t;
}

// SetUp registers a builder for each of two scenes, and loading a scene runs its builder. Tests
// that need other slider limits or pictures change the members before EnterPuzzle, because
// BuildGame reads them while it builds. A reload runs the builder again and points the members at
// the new objects, so a test can go on using screen, slider or cutter after it.
class PuzzleScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    // Saved before the first assertion: TearDown runs even when an assertion ends SetUp early, and
    // it must have the real root to put back for the tests that follow.
    savedRoot = Assets::root();
    auto bytes = Assets::ReadBytes(std::string(JIGSAW_SOURCE_DIR) + "/assets/tab.png");
    ASSERT_TRUE(bytes) << "assets/tab.png";
    tab = ImageCodec::Decode(*bytes, "tab");
    ASSERT_TRUE(tab);
    // Win tunes 1..10 as small WAV files, tune n lasting 100·n frames so each is recognisable.
    assetRoot = world.dataFolder() + "/assets";
    std::filesystem::create_directories(assetRoot + "/audio");
    for (int n = 1; n <= 10; ++n) ASSERT_TRUE(shelltest::WriteWav(assetRoot + "/audio/" + std::to_string(n) + ".wav", 100 * n));
    // A file that exists but cannot be decoded. Number 12 is not written at all, so the win tune
    // test meets both kinds of failure.
    std::ofstream(assetRoot + "/audio/11.wav") << "not a sound";
    Assets::SetRoot(assetRoot);
    for (int i = 0; i < 3; ++i) pictures.push_back(Picture(i));
    // The order matters: tests load the menu as scene 0 and the puzzle as scene 1.
    SceneManager::SetBuildList({{std::string(names::scene::MainMenu), [this] { BuildMenu(); }},
                                {std::string(names::scene::GameScene), [this] { BuildGame(); }}});
  }
  void TearDown() override { Assets::SetRoot(savedRoot); }

  void BuildMenu() {
    GameObject::Create("AppState")->AddComponent<MainAppManager>();
    pictureButton = GameObject::Create("Picture")->AddComponent<ProgressBtnScript>();
  }

  void BuildGame() {
    preview = GameObject::Create("Preview")->AddComponent<SpriteRenderer>();
    // Away from the origin, so that finding the backdrop at the same place later proves it was
    // moved there.
    preview->transform().set_position({1.5f, -2, 0});
    backdrop = GameObject::Create("PuzzleBackground");
    backdrop->AddComponent<SpriteRenderer>();

    GameObject* genObject = GameObject::Create("Generator");
    cutter = genObject->AddComponent<PuzzleGenerator_Runtime>();
    cutter->subElement = tab;
    cutter->seedOverride = 7;
    entry = genObject->AddComponent<RuntimeGeneration>();
    GameObject* gameObject = GameObject::Create("GameController");
    game = gameObject->AddComponent<GameController>();
    game->set_enabled(false);  // the generation entry enables it with a puzzle
    // A leftover clip, so that an empty musicWin shows the screen cleared it, rather than that
    // nothing was ever set.
    game->musicWin = shelltest::ToneClip("left over", 10, 0.1f);
    entry->puzzleGenerator = cutter;
    entry->gameController = game;

    GameObject* canvas = ui::NewCanvas("Canvas");
    ui::UIRect* menuRect = ui::NewRect(canvas, "SliderMenu", {400, 200});
    menu = &menuRect->gameObject();
    menuRect->set_anchoredPosition({kMenuClosedX, 0});
    slider = ui::NewSlider(menu, "Slider", {300, 60}, sliderMin, sliderMax, sliderWhole);
    // Differs from the value 1 that a first start must show, so a Start that left the slider alone
    // would be noticed.
    slider->SetValueWithoutNotify(3);  // as the scene was authored
    label = ui::NewText(menu, "NoPieces", "authored", 30, {200, 40});
    ui::UIRect* marker = ui::NewRect(canvas, "MenuOpen", {10, 10});
    marker->set_anchoredPosition({kMenuOpenX, 0});
    arrow = &ui::NewRect(canvas, "Arrow", {60, 60})->gameObject();

    GameObject* manager = GameObject::Create(std::string(names::object::GameManager));
    // The fields below are assigned after the component is added. That is early enough, because
    // Start runs in a later Step.
    screen = manager->AddComponent<OnPuzzleStart>();
    screen->puzzleSprite = pictures;
    screen->bg = preview;
    screen->puzzlebg = backdrop;
    screen->runGen = entry;
    screen->PuzRunGen = cutter;
    screen->PuzGameController = game;
    screen->mainSlider = slider;
    screen->NoPieces = label;
    screen->sliderMenu = menu;
    screen->refMenu = &marker->gameObject();
    screen->arrowbtn = arrow;
  }

  // Launch on the menu (which makes the keeper), then open the puzzle scene with these values.
  MainAppManager* EnterPuzzle(int level, int pieces) {
    // The menu has to run first, since its MainAppManager holds the level and the count. Both are
    // written before the puzzle scene loads, because the screen reads them in Start. The keeper
    // outlives the scene change and is returned so that tests can see what the screen writes back.
    world.LoadScene(0);
    world.Step();
    MainAppManager* keeper = MainAppManager::Instance();
    keeper->levelNumber = level;
    keeper->PiecesNumber = pieces;
    SceneManager::LoadScene(names::scene::GameScene);
    world.Step();  // the load happens after this frame
    world.Step();  // the screen's Start
    return keeper;
  }

  void ExpectGrid(int cols, int rows, const char* text) {
    EXPECT_EQ(screen->cols, cols);
    EXPECT_EQ(screen->rows, rows);
    EXPECT_EQ(label->text(), text);
  }

  // Declared first, so it is constructed before the members below and destroyed after them.
  World world;
  LogCapture log;
  std::string savedRoot, assetRoot;
  TexturePtr tab;
  std::vector<TexturePtr> pictures;
  // Read by BuildGame. A change takes effect at the next load of the puzzle scene, so set these
  // before EnterPuzzle.
  float sliderMin = 1, sliderMax = 5;
  bool sliderWhole = true;

  // These point into the current scene and are assigned by the builders. After a reload the old
  // objects are gone, so do not keep copies of the pointers across one.
  ProgressBtnScript* pictureButton = nullptr;
  SpriteRenderer* preview = nullptr;
  GameObject* backdrop = nullptr;
  PuzzleGenerator_Runtime* cutter = nullptr;
  RuntimeGeneration* entry = nullptr;
  GameController* game = nullptr;
  GameObject* menu = nullptr;
  ui::Slider* slider = nullptr;
  ui::Text* label = nullptr;
  GameObject* arrow = nullptr;
  OnPuzzleStart* screen = nullptr;
};

// Levels count from 0 and tunes from 1: level 1 shows pictures[1] and plays tune "2", which has
// 200 frames. Slider position 4 stands for 3 columns by 4 rows, hence 12 pieces.
TEST_F(PuzzleScreen, StartShowsTheChosenPictureWithTheChosenCountAndItsWinTune) {
  MainAppManager* keeper = EnterPuzzle(1, 4);
  EXPECT_EQ(screen->posMenu, kMenuClosedX);
  EXPECT_EQ(screen->numPuzzlePieces, 4);
  EXPECT_EQ(screen->numPuzzleUsed, 1);
  EXPECT_EQ(slider->value(), 4);
  ExpectGrid(3, 4, "12 Pieces");
  EXPECT_EQ(entry->cols, 3);
  EXPECT_EQ(entry->rows, 4);
  EXPECT_FALSE(backdrop->activeSelf());
  EXPECT_EQ(keeper->PiecesNumber, 4);

  // The preview shows the whole picture about its centre at 100 pixels per unit.
  ASSERT_TRUE(preview->sprite);
  EXPECT_EQ(preview->sprite->texture, pictures[1]);
  EXPECT_EQ(preview->sprite->rect, Rect(0, 0, 48, 36));
  EXPECT_EQ(preview->sprite->pivot, Vector2(0.5f, 0.5f));
  EXPECT_EQ(preview->sprite->pixelsPerUnit, 100.0f);
  EXPECT_EQ(cutter->image, pictures[1]);

  ASSERT_TRUE(game->musicWin);
  EXPECT_EQ(game->musicWin->name, "2");
  EXPECT_EQ(game->musicWin->frameCount(), 200u);

  // The two diagnostic lines, one after the other.
  const auto& lines = log.lines();
  size_t at = 0;
  while (at < lines.size() && lines[at].text != "numPuzzlePieces 4 4") ++at;
  // Covers both failures: at equals the size when the line was not found, and at + 1 equals it
  // when nothing follows the line.
  ASSERT_LT(at + 1, lines.size()) << "no \"numPuzzlePieces 4 4\" line";
  EXPECT_EQ(lines[at + 1].text, "pic1");
  EXPECT_EQ(slider->onValueChanged.listenerCount(), 1);
}

// A stored count of 0 lies below the slider's minimum of 1, so the slider ends on 1, which is the
// 2 by 2 grid.
TEST_F(PuzzleScreen, FirstStartOfTheProcessShowsFourPiecesAndLeavesTheCountUnchosen) {
  MainAppManager* keeper = EnterPuzzle(0, 0);
  EXPECT_EQ(slider->value(), 1);
  ExpectGrid(2, 2, "4 Pieces");
  // Setting the slider during Start is nobody's choice: the keeper still says "not moved yet".
  EXPECT_EQ(keeper->PiecesNumber, 0);
  EXPECT_TRUE(log.Has("numPuzzlePieces 0 0"));
}

// With a minimum of 0 the slider can really hold 0. No grid belongs to that position, so the 2 by
// 2 the screen was created with stays and the label is not rewritten.
TEST_F(PuzzleScreen, ASliderStartingAtZeroKeepsTheGridOfCreationAndTheAuthoredLabel) {
  sliderMin = 0;
  EnterPuzzle(0, 0);
  EXPECT_EQ(slider->value(), 0);
  ExpectGrid(2, 2, "authored");
}

TEST_F(PuzzleScreen, EverySliderPositionSetsItsGridLabelAndTheKeepersCount) {
  MainAppManager* keeper = EnterPuzzle(0, 3);
  struct Step {
    int position, cols, rows;
    const char* text;
  };
  // The screen starts at 3 and no step repeats the position before it, so every set_value is a
  // real change. The order also jumps up and down, so a result cannot depend on the previous grid.
  for (const Step& s : {Step{2, 2, 3, "6 Pieces"}, Step{4, 3, 4, "12 Pieces"}, Step{1, 2, 2, "4 Pieces"},
                        Step{5, 3, 5, "15 Pieces"}, Step{3, 3, 3, "9 Pieces"}}) {
    SCOPED_TRACE(s.position);
    slider->set_value(static_cast<float>(s.position));
    ExpectGrid(s.cols, s.rows, s.text);
    EXPECT_EQ(keeper->PiecesNumber, s.position);
    EXPECT_EQ(entry->cols, s.cols);
    EXPECT_EQ(entry->rows, s.rows);
  }
}

TEST_F(PuzzleScreen, ASliderValueOutsideTheTableKeepsThePreviousGridAndLabel) {
  const int beyond = OnPuzzleStart::StepCount() + 1;  // past the larger counts too
  sliderMin = 0;
  sliderMax = static_cast<float>(beyond + 1);
  MainAppManager* keeper = EnterPuzzle(0, 2);
  ExpectGrid(2, 3, "6 Pieces");
  for (float outside : {static_cast<float>(beyond), 0.0f}) {
    SCOPED_TRACE(outside);
    slider->set_value(outside);
    ExpectGrid(2, 3, "6 Pieces");
    EXPECT_EQ(entry->cols, 2);
    EXPECT_EQ(entry->rows, 3);
    EXPECT_EQ(keeper->PiecesNumber, static_cast<int>(outside));
  }
  // A stored position the slider cannot hold is kept within its range first.
  screen->OnSetPieces(beyond + 5);
  EXPECT_EQ(slider->value(), beyond + 1);
  ExpectGrid(2, 3, "6 Pieces");
}

// The larger counts after the five, where the slider's range reaches them: near-square grids.
TEST_F(PuzzleScreen, TheLargerCountsFollowTheFive) {
  sliderMax = static_cast<float>(OnPuzzleStart::StepCount());
  EnterPuzzle(0, 5);
  ExpectGrid(3, 5, "15 Pieces");
  struct Case {
    int position, cols, rows;
    const char* label;
  };
  const Case cases[] = {{6, 5, 4, "20 Pieces"}, {7, 6, 4, "24 Pieces"}, {8, 6, 5, "30 Pieces"},
                        {9, 7, 5, "35 Pieces"}, {10, 8, 6, "48 Pieces"}};
  ASSERT_EQ(OnPuzzleStart::StepCount(), 10);
  for (const Case& c : cases) {
    slider->set_value(static_cast<float>(c.position));
    ExpectGrid(c.cols, c.rows, c.label);
    EXPECT_EQ(entry->cols, c.cols);
    EXPECT_EQ(entry->rows, c.rows);
  }
}

TEST_F(PuzzleScreen, AFractionalSliderValueCountsAsTheWholeStepBelow) {
  // Lets the slider hold 2.7. The screen drops the fraction, stores 2 in the keeper and sets the
  // slider itself back to 2.0.
  sliderWhole = false;
  MainAppManager* keeper = EnterPuzzle(0, 3);
  slider->set_value(2.7f);
  EXPECT_EQ(keeper->PiecesNumber, 2);
  EXPECT_EQ(slider->value(), 2.0f);
  ExpectGrid(2, 3, "6 Pieces");
}

TEST_F(PuzzleScreen, MovingTheSliderFromThreeToFiveAndPressingStartCutsFifteenPieces) {
  EnterPuzzle(2, 3);
  ExpectGrid(3, 3, "9 Pieces");
  // Drag the handle to the slider's right end, as a finger would.
  Rect r = slider->GetComponent<ui::UIRect>()->ScreenRect();
  Vector2 handle = slider->handleRect->ScreenRect().center();
  // The drag ends 40 beyond the right edge, so the slider must stop at its maximum of 5 instead of
  // running past it.
  world.Drag(handle, {r.x + r.width + 40, handle.y}, 4);
  ASSERT_EQ(slider->value(), 5);
  ExpectGrid(3, 5, "15 Pieces");

  screen->OnGeneratorPuzzleStart();
  // Start had hidden the backdrop; starting the cut shows it and puts it where the preview is.
  EXPECT_TRUE(backdrop->activeSelf());
  EXPECT_EQ(backdrop->transform().position(), preview->transform().position());
  PuzzleController* puzzle = game->puzzle.get();
  ASSERT_NE(puzzle, nullptr);
  // The name carries the picture and the columns by rows, so it shows that the cut used the
  // dragged value and not the 3 by 3 from the start.
  EXPECT_EQ(puzzle->gameObject().name(), "Puzzle_pic2_3x5");
  EXPECT_EQ(puzzle->transform().childCount(), 15);
  EXPECT_TRUE(game->enabled());
  EXPECT_EQ(MainAppManager::Instance()->PiecesNumber, 5);
}

TEST_F(PuzzleScreen, OpeningTheMenuMirrorsTheArrowAtOnceAndSlidesTheMenuInOverHalfASecond) {
  EnterPuzzle(0, 1);
  screen->OnShowSlideMenu();
  EXPECT_TRUE(screen->showSlideMenu);
  EXPECT_EQ(arrow->transform().localScale().x, -1);
  // No frame has run since the call, so the menu has not moved yet, although the arrow has already
  // turned.
  EXPECT_EQ(menu->transform().localPosition().x, kMenuClosedX);
  world.StepSeconds(0.25f);
  float halfway = menu->transform().localPosition().x;
  // Asks only for a place strictly between the two ends, so the test does not depend on the easing
  // curve.
  EXPECT_GT(halfway, kMenuClosedX);
  EXPECT_LT(halfway, kMenuOpenX);
  world.StepSeconds(0.3f);
  EXPECT_FLOAT_EQ(menu->transform().localPosition().x, kMenuOpenX);
  // Opening must not reload the scene; closing does.
  EXPECT_FALSE(SceneManager::loadPending());
}

// Records where the menu and its twin stand in each frame, after the tweens (they run before
// LateUpdate), while both still exist.
struct MenuWatch : Component {
  Transform* menu = nullptr;
  Transform* twin = nullptr;
  // Points to a vector owned by the test, because the watch goes away with the scene on reload and
  // the records are read after that.
  std::vector<std::pair<float, float>>* seen = nullptr;
  void LateUpdate() override { seen->push_back({menu->localPosition().x, twin->localPosition().x}); }
};

// Both slides last half a second: frame by frame, the menu is where a 0.5 s slide of a twin is.
// Closing starts sliding back in the very frame before the reload cuts it short.
TEST_F(PuzzleScreen, TheMenuSlidesInAndBackOverHalfASecond) {
  EnterPuzzle(0, 1);
  GameObject* twin = GameObject::Create("Twin");
  // The twin starts from the same place, and its tween is started in the same frame as the menu's.
  // That is why the positions can be compared exactly, without a tolerance.
  twin->transform().set_localPosition(menu->transform().localPosition());
  screen->OnShowSlideMenu();
  Tween::MoveLocalX(twin->transform(), kMenuOpenX, 0.5f);
  // 17 frames have to outlast the half second; the assertion after the loop confirms that the menu
  // has arrived.
  for (int frame = 0; frame < 17; ++frame) {
    world.Step();
    EXPECT_EQ(menu->transform().localPosition().x, twin->transform().localPosition().x) << "frame " << frame;
  }
  ASSERT_FLOAT_EQ(menu->transform().localPosition().x, kMenuOpenX);

  std::vector<std::pair<float, float>> seen;
  auto* watch = GameObject::Create("Watch")->AddComponent<MenuWatch>();
  watch->menu = &menu->transform();
  watch->twin = &twin->transform();
  watch->seen = &seen;
  world.Step();  // the watch starts
  // Drops what the watch recorded while the menu stood open, so that the one entry left is the
  // closing frame.
  seen.clear();
  screen->OnShowSlideMenu();
  Tween::MoveLocalX(twin->transform(), kMenuClosedX, 0.5f);
  world.Step();  // the last frame of this screen
  // One entry means the watch saw a single frame before the reload removed it.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_LT(seen[0].first, kMenuOpenX) << "the closing slide never started";
  EXPECT_EQ(seen[0].first, seen[0].second);
}

// OnShowSlideMenu is a toggle: the first call opens the menu, the second closes it and asks for a
// reload. The new count reaches the new screen through the keeper, which took 4 when the slider
// moved.
TEST_F(PuzzleScreen, ClosingTheMenuRestartsTheSamePictureWithTheNewCount) {
  MainAppManager* keeper = EnterPuzzle(1, 2);
  screen->OnShowSlideMenu();
  world.StepSeconds(0.6f);
  slider->set_value(4);

  screen->OnShowSlideMenu();
  EXPECT_FALSE(screen->showSlideMenu);
  EXPECT_EQ(arrow->transform().localScale().x, 1);
  EXPECT_EQ(slider->onValueChanged.listenerCount(), 0);
  EXPECT_TRUE(SceneManager::loadPending());
  // Kept as a number, since the old screen no longer exists after the reload. A changed id proves
  // that a new screen was built, so the checks below are not reading the old one.
  const uint64_t before = screen->instanceId();
  world.Step();  // the reload
  world.Step();  // the new screen starts
  ASSERT_NE(screen->instanceId(), before);
  EXPECT_EQ(keeper->levelNumber, 1);
  EXPECT_EQ(screen->numPuzzleUsed, 1);
  EXPECT_EQ(cutter->image, pictures[1]);
  ExpectGrid(3, 4, "12 Pieces");
  EXPECT_EQ(menu->transform().localPosition().x, kMenuClosedX);
}

TEST_F(PuzzleScreen, TheResetButtonRestartsTheSamePicture) {
  EnterPuzzle(2, 5);
  screen->OnResetPlay();
  EXPECT_EQ(slider->onValueChanged.listenerCount(), 0);
  // Two frames are needed: the first ends with the reload, the second runs the new screen's Start.
  world.Step(2);
  EXPECT_EQ(screen->numPuzzleUsed, 2);
  ExpectGrid(3, 5, "15 Pieces");
}

TEST_F(PuzzleScreen, NextPictureWalksThroughTheListAndWrapsFromTheLastToTheFirst) {
  MainAppManager* keeper = EnterPuzzle(1, 2);
  // Removes the lines logged while entering, so that the "2 3" below must come from OnGenerate.
  log.Clear();
  // The ad scheduler reaches the screen through its object's name.
  GameObject* manager = GameObject::Find(names::object::GameManager);
  ASSERT_NE(manager, nullptr);
  manager->GetComponent<OnPuzzleStart>()->OnGenerate();
  EXPECT_TRUE(log.Has("2 3"));
  EXPECT_EQ(keeper->levelNumber, 2);
  EXPECT_EQ(slider->onValueChanged.listenerCount(), 0);
  world.Step(2);
  EXPECT_EQ(screen->numPuzzleUsed, 2);
  EXPECT_EQ(cutter->image, pictures[2]);
  EXPECT_EQ(game->musicWin->name, "3");
  ExpectGrid(2, 3, "6 Pieces");

  log.Clear();
  // screen is now the component of the reloaded scene. 2 + 1 reaches the list size of 3, so the
  // index goes back to 0 at once, before the reload, and the line "3 3" must not appear.
  screen->OnGenerate();  // on the last picture
  EXPECT_EQ(screen->numPuzzleUsed, 0);
  EXPECT_EQ(keeper->levelNumber, 0);
  EXPECT_FALSE(log.Has("3 3"));
  world.Step(2);
  EXPECT_EQ(screen->numPuzzleUsed, 0);
  EXPECT_EQ(cutter->image, pictures[0]);
  EXPECT_EQ(game->musicWin->name, "1");
  ExpectGrid(2, 3, "6 Pieces");
}

TEST_F(PuzzleScreen, WinTunesAreNumberedFromOneInPlainDecimalAndAMissingOneLeavesNone) {
  pictures.clear();
  // Twelve pictures make levels 10 and 11 valid, so in those cases only the tune can be missing.
  for (int i = 0; i < 12; ++i) pictures.push_back(Picture(i));
  struct Case {
    int level;
    const char* tune;  // nullptr: no win tune
  };
  for (const Case& c : {Case{0, "1"}, Case{9, "10"}, Case{10, nullptr}, Case{11, nullptr}}) {
    SCOPED_TRACE(c.level);
    EnterPuzzle(c.level, 1);
    if (c.tune) {
      ASSERT_TRUE(game->musicWin);
      EXPECT_EQ(game->musicWin->name, c.tune);
      // Level 9 plays tune 10 with 100 * 10 = 1000 frames, so the length confirms the file as well
      // as the name.
      EXPECT_EQ(game->musicWin->frameCount(), static_cast<size_t>(100 * (c.level + 1)));
    } else {
      EXPECT_FALSE(game->musicWin) << "11.wav is no sound and there is no 12";
    }
  }
}

TEST_F(PuzzleScreen, TheShippedWinTunesAreFoundForTheFirstAndTenthPicture) {
  // Replaces the folder that SetUp filled, so the tunes come from the project's own assets.
  // TearDown restores the earlier root.
  Assets::SetRoot(std::string(JIGSAW_SOURCE_DIR) + "/assets");
  pictures.clear();
  for (int i = 0; i < 10; ++i) pictures.push_back(Picture(i));
  for (int level : {0, 9}) {
    EnterPuzzle(level, 1);
    ASSERT_TRUE(game->musicWin) << "assets/audio/" << level + 1;
    EXPECT_EQ(game->musicWin->name, std::to_string(level + 1));
    EXPECT_GT(game->musicWin->length(), 0.5f);
  }
}

// Goes through the buttons instead of EnterPuzzle, so nothing in the test writes to the keeper
// directly. Position 4 must survive the way back to the menu and the choice of another picture.
TEST_F(PuzzleScreen, TheChosenCountCarriesOverToTheNextPictureChosenInTheMenu) {
  world.LoadScene(0);
  world.Step();
  pictureButton->selectGame(0);
  world.Step(2);
  ASSERT_EQ(SceneManager::activeSceneName(), names::scene::GameScene);
  slider->set_value(4);  // 12 pieces

  // BuildGame makes no home button, so one is created here by hand.
  GameObject::Create("Home")->AddComponent<buttonScript>()->OnChangeScene("MainMenu");
  world.Step(2);
  ASSERT_EQ(SceneManager::activeSceneName(), names::scene::MainMenu);
  // Loading the menu again has run BuildMenu, so this is the new button and not the one pressed
  // above.
  pictureButton->selectGame(2);
  world.Step(2);
  ASSERT_EQ(SceneManager::activeSceneName(), names::scene::GameScene);
  EXPECT_EQ(screen->numPuzzleUsed, 2);
  EXPECT_EQ(cutter->image, pictures[2]);
  ExpectGrid(3, 4, "12 Pieces");
}

// The missing picture leaves the preview and the cutter empty but does not stop Start: the grid
// for position 3 is still set.
TEST_F(PuzzleScreen, APictureIndexOutsideTheListIsReportedInsteadOfReadPast) {
  EnterPuzzle(5, 3);
  EXPECT_TRUE(log.HasWarning("No picture 5 among the 3 pictures of the puzzle screen"));
  EXPECT_FALSE(preview->sprite);
  EXPECT_FALSE(cutter->image);
  ExpectGrid(3, 3, "9 Pieces");
}

TEST_F(PuzzleScreen, WithoutAKeeperTheScreenStartsOnTheFirstPicture) {
  // Going straight to scene 1 skips the menu, so no keeper is ever made. This call loads the scene
  // directly, without waiting for the end of a frame, so a single Step is enough to reach Start.
  world.LoadScene(1);
  world.Step();
  EXPECT_EQ(screen->numPuzzleUsed, 0);
  EXPECT_EQ(cutter->image, pictures[0]);
  ExpectGrid(2, 2, "4 Pieces");
  EXPECT_TRUE(log.Contains("without a MainAppManager"));
  slider->set_value(2);  // no keeper to tell, the grid still follows
  ExpectGrid(2, 3, "6 Pieces");
}

}  // namespace

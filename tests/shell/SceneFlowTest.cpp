// Scene changes: the scene button, the picture buttons, the two-page chooser and the splash.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ShellTestSupport.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/headless/World.h"
#include "platform/ui/Factory.h"
#include "shell/LevelManagerScript.h"
#include "shell/MainAppManager.h"
#include "catalogue/Messages.h"
#include "catalogue/Names.h"
#include "shell/ProgressBtnScript.h"
#include "shell/Splash.h"
#include "shell/buttonScript.h"

using namespace engine;
using shelltest::BusRecorder;

namespace {

bool IsSceneOver(const BusRecorder::Entry& e, float amount) {
  return e.name == std::string_view(msg::OnSceneOver) && std::holds_alternative<float>(e.data) &&
         std::get<float>(e.data) == amount;
}
bool IsPop(const BusRecorder::Entry& e) {
  return e.name == std::string_view(msg::PopButton) && std::holds_alternative<int32_t>(e.data) &&
         std::get<int32_t>(e.data) == 0;
}

class SceneFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    SceneManager::SetBuildList({{std::string(names::scene::MainMenu), [] {}},
                                {std::string(names::scene::GameScene), [] {}},
                                {"Credits", [] {}}});
    recorder = GameObject::Create("Recorder")->AddComponent<BusRecorder>();
  }
  World world;
  BusRecorder* recorder = nullptr;
};

TEST_F(SceneFlow, ASceneButtonToTheMenuClicksCountsASceneAndThenLoadsTheMenu) {
  world.LoadScene(1);
  recorder = GameObject::Create("Recorder")->AddComponent<BusRecorder>();
  auto* button = GameObject::Create("Home")->AddComponent<buttonScript>();
  button->OnChangeScene("MainMenu");
  ASSERT_EQ(recorder->entries.size(), 2u);
  EXPECT_TRUE(IsPop(recorder->entries[0]));
  EXPECT_TRUE(IsSceneOver(recorder->entries[1], 1.0f));
  // The load waits for the end of the frame.
  EXPECT_EQ(SceneManager::activeSceneName(), names::scene::GameScene);
  world.Step();
  EXPECT_EQ(SceneManager::activeSceneName(), names::scene::MainMenu);
}

TEST_F(SceneFlow, ASceneButtonToAnyOtherNameOnlyClicks) {
  struct Case {
    const char* name;
    const char* loaded;  // the scene active afterwards
  };
  for (const Case& c : {Case{"GameScene", "GameScene"}, Case{"Credits", "Credits"},
                        Case{"mainmenu", "MainMenu"}, Case{"MainMenu ", "MainMenu"}}) {
    SCOPED_TRACE(c.name);
    world.LoadScene(0);
    recorder = GameObject::Create("Recorder")->AddComponent<BusRecorder>();
    auto* button = GameObject::Create("Button")->AddComponent<buttonScript>();
    LogCapture log;
    button->OnChangeScene(c.name);
    ASSERT_EQ(recorder->entries.size(), 1u);
    EXPECT_TRUE(IsPop(recorder->entries[0]));
    world.Step();
    EXPECT_EQ(SceneManager::activeSceneName(), c.loaded);
    // A name outside the build list is the engine's to report.
    EXPECT_EQ(log.Contains("couldn't be loaded"), std::string(c.name) != c.loaded);
  }
}

TEST_F(SceneFlow, APictureButtonCountsASceneWhenItStartsAndOpensThePuzzleWithItsPicture) {
  auto* keeper = GameObject::Create("AppState")->AddComponent<MainAppManager>();
  keeper->PiecesNumber = 4;
  auto* picture = GameObject::Create("Picture")->AddComponent<ProgressBtnScript>();
  EXPECT_TRUE(recorder->entries.empty());
  world.Step();
  ASSERT_EQ(recorder->entries.size(), 1u);
  EXPECT_TRUE(IsSceneOver(recorder->entries[0], 1.0f));

  picture->selectGame(5);
  ASSERT_EQ(recorder->entries.size(), 2u);
  EXPECT_TRUE(IsPop(recorder->entries[1]));
  EXPECT_EQ(keeper->levelNumber, 5);
  EXPECT_EQ(keeper->PiecesNumber, 4) << "the piece count carries over";
  world.Step();
  EXPECT_EQ(SceneManager::activeSceneName(), names::scene::GameScene);
  EXPECT_EQ(MainAppManager::Instance(), keeper);
  EXPECT_EQ(keeper->levelNumber, 5);
}

TEST_F(SceneFlow, KeeperSettingsAreTheValuesAtLaunchAndTheAccessorsReachTheFields) {
  auto* keeper = GameObject::Create("AppState")->AddComponent<MainAppManager>();
  EXPECT_EQ(keeper->levelNumber, 0);
  EXPECT_EQ(keeper->PiecesNumber, 0);
  keeper->setLevel(3);
  keeper->setPieces(5);
  EXPECT_EQ(keeper->levelNumber, 3);
  EXPECT_EQ(keeper->PiecesNumber, 5);
  EXPECT_EQ(keeper->getLevel(), 3);
  EXPECT_EQ(keeper->getPieces(), 5);
}

// The chooser: a scroll view twice as wide as its viewport with one page per half.
class Chooser : public ::testing::Test {
 protected:
  void SetUp() override {
    GameObject* canvas = ui::NewCanvas("Canvas");
    root = GameObject::Create("Chooser");
    root->SetActive(false);
    root->AddComponent<ui::UIRect>()->StretchToParent();
    root->transform().SetParent(&canvas->transform(), false);
    view = ui::NewScrollView(root, "Scroll", {800, 400}, 1600);
    ASSERT_TRUE(view->content);
    GameObject* content = &view->content->gameObject();
    page1 = &ui::NewRect(content, "Page1", {800, 400})->gameObject();
    page2 = &ui::NewRect(content, "Page2", {800, 400})->gameObject();
    chooser = root->AddComponent<LevelManagerScript>();
    chooser->page1 = page1;
    chooser->page2 = page2;
    chooser->scrollRect = view;
    recorder = GameObject::Create("Recorder")->AddComponent<BusRecorder>();
  }
  World world;
  GameObject* root = nullptr;
  ui::ScrollRect* view = nullptr;
  GameObject* page1 = nullptr;
  GameObject* page2 = nullptr;
  LevelManagerScript* chooser = nullptr;
  BusRecorder* recorder = nullptr;
};

TEST_F(Chooser, OpensOnPageOneAtTheLeftEndEvenWhenLeftOnPageTwo) {
  root->SetActive(true);
  world.Step();
  EXPECT_FLOAT_EQ(view->normalizedPosition().x, 0);
  EXPECT_TRUE(page1->activeSelf());
  EXPECT_FALSE(page2->activeSelf());

  chooser->OnViewPage2();
  view->set_horizontalNormalizedPosition(1);
  ASSERT_EQ(recorder->entries.size(), 1u);
  EXPECT_TRUE(IsPop(recorder->entries[0]));
  EXPECT_FALSE(page1->activeSelf());
  EXPECT_TRUE(page2->activeSelf());
  world.Step();

  root->SetActive(false);
  world.Step();
  root->SetActive(true);
  world.Step(5);
  EXPECT_FLOAT_EQ(view->normalizedPosition().x, 0);
  EXPECT_TRUE(page1->activeSelf());
  EXPECT_FALSE(page2->activeSelf());
  EXPECT_EQ(recorder->entries.size(), 1u) << "opening is no click";

  chooser->OnViewPage2();
  chooser->OnViewPage1();
  ASSERT_EQ(recorder->entries.size(), 3u);
  EXPECT_TRUE(IsPop(recorder->entries[2]));
  EXPECT_TRUE(page1->activeSelf());
  EXPECT_FALSE(page2->activeSelf());
}

TEST_F(Chooser, AFlingLeftGlidingWhenTheChooserClosedDoesNotCarryItOffTheLeftEnd) {
  root->SetActive(true);
  world.Step();
  Rect r = view->GetComponent<ui::UIRect>()->ScreenRect();
  Vector2 from{r.x + r.width * 0.9f, r.y + r.height * 0.5f}, to{r.x + r.width * 0.3f, from.y};
  world.MouseDown(from);
  world.Step();
  world.MouseMove(to);
  world.Step();
  world.MouseUp(to);
  world.Step();
  ASSERT_GT(std::fabs(view->velocity().x), 1.0f) << "the fling still glides";

  root->SetActive(false);
  world.Step();
  root->SetActive(true);
  world.Step(10);
  EXPECT_FLOAT_EQ(view->normalizedPosition().x, 0);
}

// A splash scene with a picture, followed by a scene to move on to.
class SplashScene : public ::testing::Test {
 protected:
  void SetUp() override {
    SceneManager::SetBuildList({{"Splash", [this] { Build(); }}, {"Next", [] {}}});
  }
  void Build() {
    GameObject* canvas = ui::NewCanvas("Canvas");
    // Nested in a small off-centre panel, so covering the screen is more than a stretch.
    ui::UIRect* panel = ui::NewRect(canvas, "Panel", {300, 200});
    panel->set_anchoredPosition({120, -80});
    image = ui::NewImage(&panel->gameObject(), "SplashImage", {50, 50}, Color{0.2f, 0.4f, 0.6f, 1.0f}, 0);
    if (withPicture) image->texture = MakeTexture(4, 4, "splash");
    splash = GameObject::Create("Splash")->AddComponent<Splash>();
    splash->splashTexture = image;
  }
  World world;
  bool withPicture = true;
  ui::Image* image = nullptr;
  Splash* splash = nullptr;
};

TEST_F(SplashScene, FadesInStaysFadesOutAndMovesOnAFrameLater) {
  const float dt = 1.0f / 32.0f;  // exact in binary, so the state edges fall on known frames
  world.set_frameTime(dt);
  world.LoadScene(0);
  ASSERT_EQ(SceneManager::activeSceneName(), "Splash");

  struct Sample {
    float time, alpha;
    int state;
  };
  std::vector<Sample> samples;
  int loadedAfter = -1;
  for (int frame = 1; frame <= 400 && loadedAfter < 0; ++frame) {
    world.Step();
    if (SceneManager::activeSceneName() == "Next") {
      loadedAfter = frame;
      break;
    }
    samples.push_back({Time::time(), image->color.a, splash->state});
    if (frame == 1) {
      Rect cover = image->GetComponent<ui::UIRect>()->ScreenRect();
      EXPECT_NEAR(cover.x, 0, 1e-3);
      EXPECT_NEAR(cover.y, 0, 1e-3);
      EXPECT_NEAR(cover.width, 1280, 1e-2);
      EXPECT_NEAR(cover.height, 720, 1e-2);
      EXPECT_FLOAT_EQ(image->color.r, 0.2f);
      EXPECT_FLOAT_EQ(image->color.g, 0.4f);
      EXPECT_FLOAT_EQ(image->color.b, 0.6f);
      EXPECT_FLOAT_EQ(image->color.a, dt) << "the first frame already fades in";
    }
  }
  ASSERT_GT(loadedAfter, 0) << "the splash never moved on";

  const float start = samples.front().time;
  auto firstOf = [&](int state) {
    for (size_t i = 0; i < samples.size(); ++i)
      if (samples[i].state == state) return static_cast<int>(i);
    return -1;
  };
  int stay = firstOf(1), out = firstOf(2), done = firstOf(3);
  ASSERT_TRUE(stay > 0 && out > stay && done > out);

  // Fade in over 1 s: alpha grows by the frame time each frame up to the first frame past 1 s.
  EXPECT_NEAR(samples[stay].time - start, 1.0f, dt * 1.01f);
  for (int i = 1; i < stay; ++i) EXPECT_FLOAT_EQ(samples[i].alpha - samples[i - 1].alpha, dt);
  EXPECT_NEAR(samples[(stay - 1) / 2].alpha, 0.5f, 2 * dt);
  EXPECT_NEAR(samples[stay].alpha, 1.0f, dt * 1.01f);
  // Stays 2 s at that alpha.
  EXPECT_NEAR(samples[out].time - samples[stay].time, 2.0f, dt * 1.01f);
  for (int i = stay; i < out; ++i) EXPECT_FLOAT_EQ(samples[i].alpha, samples[stay].alpha);
  // Fades out over 1 s, back to the alpha it started from.
  EXPECT_NEAR(samples[done].time - samples[out].time, 1.0f, dt * 1.01f);
  for (int i = out + 1; i < done; ++i) EXPECT_FLOAT_EQ(samples[i].alpha - samples[i - 1].alpha, -dt);
  EXPECT_NEAR(samples[done].alpha, 0.0f, dt * 1.01f);
  // The next scene comes exactly one frame after the fade ended.
  EXPECT_EQ(static_cast<size_t>(done) + 1, samples.size());
  EXPECT_EQ(loadedAfter, static_cast<int>(samples.size()) + 1);
  // 4 s in all, plus the frames of the four state edges and the load itself.
  EXPECT_NEAR(static_cast<float>(loadedAfter) * dt, 4.0f, 6 * dt);
}

TEST_F(SplashScene, AShortFadeStillReachesTheFullColourAndGoesBackToNothing) {
  world.LoadScene(0);
  splash->animationTime = 0.4f;
  splash->stayTime = 0.6f;
  world.StepSeconds(0.7f);
  ASSERT_EQ(splash->state, 1);
  EXPECT_GT(image->color.a, 0.97f);
  world.StepSeconds(0.5f);  // the stay ends at 1.0 s, the fade out at 1.4 s
  ASSERT_GE(splash->state, 2);
  EXPECT_LT(image->color.a, 0.9f);
  world.StepSeconds(0.3f);
  EXPECT_LT(image->color.a, 0.05f);
}

TEST_F(SplashScene, RunsEvenWhenTheGameWasLeftPaused) {
  Time::set_timeScale(0);
  world.LoadScene(0);
  world.Step();
  EXPECT_EQ(Time::timeScale(), 1.0f);
  world.StepSeconds(1.1f);
  EXPECT_EQ(splash->state, 1);
  EXPECT_GT(image->color.a, 0.9f);
}

TEST_F(SplashScene, WithoutAPictureMovesOnInItsFirstFrame) {
  withPicture = false;
  world.LoadScene(0);
  world.Step();
  EXPECT_EQ(SceneManager::activeSceneName(), "Next");
}

TEST_F(SplashScene, WithoutAnElementMovesOnInItsFirstFrame) {
  SceneManager::SetBuildList({{"Splash", [] { GameObject::Create("Splash")->AddComponent<Splash>(); }},
                              {"Next", [] {}}});
  world.LoadScene(0);
  world.Step();
  EXPECT_EQ(SceneManager::activeSceneName(), "Next");
}

}  // namespace

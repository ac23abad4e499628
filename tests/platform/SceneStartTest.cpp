// A scene loaded during a frame starts before it is first drawn: what its components hide or
// destroy as they start never shows, and a scene that moves on as it starts is never drawn.
#include <gtest/gtest.h>

#include <string>

#include "platform/Camera.h"
#include "platform/Framebuffer.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/Screen.h"
#include "platform/SoftwareRenderer.h"
#include "platform/Sprite.h"
#include "platform/SpriteRenderer.h"
#include "platform/Texture.h"
#include "platform/headless/World.h"

using namespace engine;

namespace {

// Count compares all channels exactly, so these must differ from each other and from the white
// background.
constexpr Rgba8 kGreen{0, 200, 0, 255}, kRed{220, 0, 0, 255}, kBlue{0, 0, 220, 255};

// Hides one object and destroys another as it starts (a chooser's second page, a stray banner).
struct TidyAtStart : Component {
  Ref<GameObject> hide, destroy;
  void Start() override {
    if (GameObject* go = hide.get()) go->SetActive(false);
    if (GameObject* go = destroy.get()) GameObject::Destroy(go);
  }
};

// Moves on to another scene as it starts (a splash without a picture).
struct MoveOnAtStart : Component {
  std::string next;
  // Points outside the component, because the component goes away with its scene while the count
  // must outlast it. May stay null, as in the looping scene.
  int* starts = nullptr;
  void Start() override {
    if (starts) ++*starts;
    SceneManager::LoadScene(next);
  }
};

// An orthographic size is half the view height, so 30 pixels cover 3 units, and the 40 pixels of
// width show x from -2 to 2.
void Camera40x30() {
  GameObject* go = GameObject::Create("Main Camera");
  go->transform().set_position({0, 0, -10});
  auto* cam = go->AddComponent<Camera>();
  cam->orthographicSize = 1.5f;  // 10 pixels per unit on a 40 × 30 screen
  cam->backgroundColor = Color::white();
}

// Ten texels at 10 pixels per unit make a square one unit wide, which is 10 × 10 = 100 screen
// pixels. At x = -1.2 it covers columns 3 to 12, on whole pixels, so the counts can be exact.
GameObject* Square(const std::string& name, Rgba8 colour, float x) {
  auto tex = std::make_shared<Texture>(10, 10);
  for (int y = 0; y < 10; ++y)
    for (int i = 0; i < 10; ++i) tex->at(i, y) = colour;
  tex->Apply();
  GameObject* go = GameObject::Create(name);
  go->transform().set_position({x, 0, 0});
  go->AddComponent<SpriteRenderer>()->sprite = Sprite::Create(tex, Rect(0, 0, 10, 10), {0.5f, 0.5f}, 10);
  return go;
}

// The squares at -1.2, 0 and 1.2 are one unit wide and do not overlap, so a missing colour means
// the object was not drawn, not that another covered it.
void BuildChooser() {
  Camera40x30();
  Square("Page1", kGreen, -1.2f);
  GameObject* page2 = Square("Page2", kRed, 0);
  GameObject* banner = Square("Banner", kBlue, 1.2f);
  auto* tidy = GameObject::Create("Chooser")->AddComponent<TidyAtStart>();
  tidy->hide = page2;
  tidy->destroy = banner;
}

// Outlives the single test, so SetUp sets it back to zero.
int g_hopStarts = 0;

void BuildHop() {
  Camera40x30();
  Square("Hop", kRed, 0);
  auto* hop = GameObject::Create("Hop")->AddComponent<MoveOnAtStart>();
  hop->next = "Chooser";
  hop->starts = &g_hopStarts;
}

// Asks for itself at each start, a chain that would never end without a limit on loads per frame.
void BuildLoop() { GameObject::Create("Loop")->AddComponent<MoveOnAtStart>()->next = "Loop"; }

int Count(const Framebuffer& fb, Rgba8 colour) {
  int n = 0;
  for (int y = 0; y < fb.height(); ++y)
    for (int x = 0; x < fb.width(); ++x) n += fb.at(x, y) == colour;
  return n;
}

class SceneStartTest : public ::testing::Test {
 protected:
  // Leaves an ordinary scene running, so that the tests ask for the next one from a world that is
  // already stepping.
  void SetUp() override {
    g_hopStarts = 0;
    SceneManager::SetBuildList({{"Empty", Camera40x30}, {"Chooser", BuildChooser}, {"Hop", BuildHop}, {"Loop", BuildLoop}});
    world.LoadScene(0);
    world.Step();
  }
  // The frame a backend draws after the last step.
  Framebuffer Drawn() {
    Framebuffer fb;
    SoftwareRenderer renderer;
    renderer.Render(fb);
    return fb;
  }
  // The size that the camera and square numbers above rely on.
  World world{40, 30};
};

TEST_F(SceneStartTest, TheFirstFrameDrawnShowsTheSceneAsItsStartsLeftIt) {
  // This only records the request; the load and the starts happen inside the following Step.
  SceneManager::LoadScene("Chooser");
  world.Step();
  ASSERT_EQ(SceneManager::activeSceneName(), "Chooser");
  Framebuffer fb = Drawn();
  EXPECT_EQ(Count(fb, kGreen), 100) << "what stays shows";
  EXPECT_EQ(Count(fb, kRed), 0) << "hidden as the scene started";
  EXPECT_EQ(Count(fb, kBlue), 0) << "destroyed as the scene started";
  EXPECT_EQ(GameObject::Find("Banner"), nullptr) << "swept before the frame is drawn";
  DrawList list;
  SoftwareRenderer::BuildDrawList(Screen::width(), Screen::height(), list);
  // Only Page1 is left to draw. The list shows that the hidden page is not submitted at all, which
  // pixel counts alone could not tell.
  EXPECT_EQ(list.quads.size(), 1u);
}

TEST_F(SceneStartTest, ASceneThatMovesOnAsItStartsIsNeverDrawn) {
  SceneManager::LoadScene("Hop");
  // One step must load Hop, run its start, then load and start Chooser. Both scenes hold a red
  // square, so zero red pixels rules out a picture of Hop as well as the hidden page.
  world.Step();
  EXPECT_EQ(g_hopStarts, 1);
  ASSERT_EQ(SceneManager::activeSceneName(), "Chooser");
  Framebuffer fb = Drawn();
  EXPECT_EQ(Count(fb, kGreen), 100);
  EXPECT_EQ(Count(fb, kRed), 0);
  // Further frames must not repeat the request that was already served.
  world.Step(3);
  EXPECT_EQ(g_hopStarts, 1);
  EXPECT_EQ(SceneManager::activeSceneName(), "Chooser");
}

TEST_F(SceneStartTest, ASceneThatAlwaysMovesOnStillLetsEveryFrameEnd) {
  LogCapture log;
  SceneManager::LoadScene("Loop");
  world.Step();
  world.Step();
  EXPECT_EQ(SceneManager::activeSceneName(), "Loop");
  EXPECT_TRUE(SceneManager::loadPending()) << "the next load of the chain waits for the next frame";
  // Two frames ran into the limit, yet the warning is expected once, so a scene that loops for
  // long does not flood the log.
  EXPECT_EQ(log.Count("Scenes asking for another scene as they start, 8 in one frame; the next load waits for the next frame"), 1);
}

}  // namespace

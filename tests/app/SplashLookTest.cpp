// The splash fills every screen shape with its picture (no bands, nothing squashed), and its
// hand-over to the menu is one soft fade: no flash, no frame of a colour foreign to both.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "automation/Automation.h"
#include "app/Game.h"
#include "look/Look.h"
#include "app/SplashScene.h"
#include "app/SceneChecks.h"
#include "platform/Camera.h"
#include "platform/Framebuffer.h"
#include "platform/GameObject.h"
#include "platform/Prefs.h"
#include "platform/Scene.h"
#include "platform/Screen.h"
#include "platform/SoftwareRenderer.h"
#include "platform/headless/World.h"
#include "platform/ui/Image.h"
#include "catalogue/Names.h"

using namespace engine;

namespace {

Framebuffer Render() {
  Framebuffer fb(Screen::width(), Screen::height());
  SoftwareRenderer renderer;
  renderer.RenderFull(fb);
  return fb;
}

class SplashShapeTest : public ::testing::TestWithParam<scenechecks::Size> {};

TEST_P(SplashShapeTest, ThePictureCoversTheScreenUnsquashed) {
  const scenechecks::Size s = GetParam();
  World world(s.w, s.h);
  app::Boot({"", app::kSplashScene});
  world.StepSeconds(0.7f);  // faded in, staying
  ASSERT_EQ(SceneManager::activeSceneIndex(), app::kSplashScene);
  GameObject* go = GameObject::Find("Splash");
  ASSERT_TRUE(go);
  auto* image = go->GetComponent<ui::Image>();
  ASSERT_TRUE(image && image->sprite);

  // Whatever the picture leaves uncovered shows the camera's colour: make it one no picture has.
  Camera::main()->backgroundColor = Color(1, 0, 1, 1);
  Framebuffer fb = Render();
  int bare = 0;
  for (int y = 0; y < fb.height(); ++y)
    for (int x = 0; x < fb.width(); ++x) {
      const Rgba8& p = fb.at(x, y);
      if (p.r > 240 && p.g < 15 && p.b > 240) ++bare;
    }
  EXPECT_EQ(bare, 0) << s.Name() << ": " << bare << " pixels of the screen show no picture";

  // Cropped to the screen's shape, never stretched, and from the picture of the nearer shape: at
  // least three quarters of it each way.
  const Rect crop = image->sprite->rect;
  const float aspect = static_cast<float>(s.w) / s.h;
  EXPECT_NEAR(crop.width / crop.height, aspect, aspect * 0.01f) << s.Name();
  const Texture& t = *image->sprite->texture;
  EXPECT_GE(crop.width, 0.56f * t.width()) << s.Name();  // 0.56: a square screen crops the most
  EXPECT_GE(crop.height, 0.56f * t.height()) << s.Name();
  if (std::abs(std::log(aspect)) > 0.25f) {  // any screen clearly wide or tall
    EXPECT_GE(crop.width * crop.height, 0.74f * t.width() * t.height()) << s.Name();
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, SplashShapeTest, ::testing::ValuesIn(scenechecks::kSizes),
                         [](const auto& info) { return scenechecks::TestName(info); });

TEST(SplashLookTest, CropIsTheLargestCentredRectangleOfTheScreensShape) {
  struct Case {
    int w, h;
    float aspect;
    Rect want;
  };
  const Case cases[] = {{1920, 1080, 16.0f / 9, {0, 0, 1920, 1080}},
                        {1920, 1080, 4.0f / 3, {240, 0, 1440, 1080}},
                        {1920, 1080, 32.0f / 9, {0, 270, 1920, 540}},
                        {1080, 1920, 0.5f, {60, 0, 960, 1920}}};
  for (const Case& c : cases) {
    Rect r = app::SplashCover::Crop(c.w, c.h, c.aspect);
    EXPECT_NEAR(r.x, c.want.x, 0.5f);
    EXPECT_NEAR(r.y, c.want.y, 0.5f);
    EXPECT_NEAR(r.width, c.want.width, 0.5f);
    EXPECT_NEAR(r.height, c.want.height, 0.5f);
  }
  EXPECT_TRUE(app::SplashCover::WantsTall(1170.0f / 2532));
  EXPECT_FALSE(app::SplashCover::WantsTall(2532.0f / 1170));
  EXPECT_FALSE(app::SplashCover::WantsTall(1));
}

// How far apart two frames are: the mean absolute difference of their channels, 0 to 1, over a
// grid of sample points.
float Difference(const Framebuffer& a, const Framebuffer& b) {
  double sum = 0;
  int n = 0;
  for (int y = 0; y < a.height(); y += 4)
    for (int x = 0; x < a.width(); x += 4) {
      const Rgba8 &p = a.at(x, y), &q = b.at(x, y);
      sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
      n += 3;
    }
  return static_cast<float>(sum / (255.0 * std::max(1, n)));
}

// The one colour of a frame that is a single colour (within 2 per channel), if it is.
bool Plain(const Framebuffer& fb, Rgba8& colour) {
  colour = fb.at(0, 0);
  for (int y = 0; y < fb.height(); y += 2)
    for (int x = 0; x < fb.width(); x += 2) {
      const Rgba8& p = fb.at(x, y);
      if (std::abs(p.r - colour.r) > 2 || std::abs(p.g - colour.g) > 2 || std::abs(p.b - colour.b) > 2) return false;
    }
  return true;
}

// Every frame from the splash at its full picture to the menu at rest, as a child sees them.
void CheckHandOver(bool firstLaunch) {
  World world(640, 400);
  if (!firstLaunch) Prefs::SetInt(names::prefs::GuideSeen, 1);
  app::Boot({"", app::kSplashScene});
  world.StepSeconds(0.7f);
  std::vector<Framebuffer> frames{Render()};
  int menuFrames = 0;
  for (int i = 0; i < 120 && menuFrames < 24; ++i) {
    world.Step();
    frames.push_back(Render());
    if (SceneManager::activeSceneIndex() == app::kMenuScene) ++menuFrames;
  }
  ASSERT_EQ(SceneManager::activeSceneIndex(), app::kMenuScene);
  EXPECT_FALSE(GameObject::Find("SplashCurtain")) << "the menu is still behind its fade";

  const Rgba8 sky = ToRgba8(app::look::kSky);
  int plainRun = 0, longestPlainRun = 0;
  for (size_t i = 0; i < frames.size(); ++i) {
    Rgba8 c;
    if (Plain(frames[i], c)) {
      EXPECT_TRUE(std::abs(c.r - sky.r) <= 2 && std::abs(c.g - sky.g) <= 2 && std::abs(c.b - sky.b) <= 2)
          << "frame " << i << " is a plain " << int(c.r) << "," << int(c.g) << "," << int(c.b)
          << ", not the sky the fade passes through";
      longestPlainRun = std::max(longestPlainRun, ++plainRun);
    } else {
      plainRun = 0;
    }
    if (i > 0) {
      EXPECT_LT(Difference(frames[i - 1], frames[i]), 0.12f) << "a jump from frame " << i - 1 << " to " << i;
    }
  }
  // The splash's own last two frames (its fade's end, then the frame that moves on) and the
  // menu's first, under the curtain still all sky: 0.1 s.
  EXPECT_LE(longestPlainRun, 3);
  EXPECT_LT(Difference(frames.back(), frames[frames.size() - 2]), 0.02f) << "the menu is not at rest";
}

TEST(SplashLookTest, TheMenuFadesInFromTheSkyTheSplashFadedOutTo) { CheckHandOver(false); }

TEST(SplashLookTest, OnTheFirstLaunchTheGuideFadesInWithTheMenu) { CheckHandOver(true); }

TEST(SplashLookTest, OnlyTheSplashsOwnEndFadesTheMenuIn) {
  World world;
  Prefs::SetInt(names::prefs::GuideSeen, 1);
  app::Boot({"", app::kSplashScene});
  world.StepSeconds(0.7f);  // left while the picture stays
  app::Boot({"", app::kMenuScene});
  world.Step();
  EXPECT_FALSE(GameObject::Find("SplashCurtain")) << "a menu entered otherwise starts behind the splash's fade";
}

}  // namespace

// The splash waits for assets still on their way (the web build's later package) and shows how
// far they have come; with everything in it goes straight on to the menu.
#include <gtest/gtest.h>

#include "automation/Automation.h"
#include "app/Game.h"
#include "platform/Assets.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Screen.h"
#include "platform/headless/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIRect.h"

using namespace engine;

namespace {

struct ProbeGuard {
  ~ProbeGuard() { Assets::SetArrivalProbe(nullptr); }
};

float BarFill() {
  GameObject* fill = GameObject::Find("Fill");
  return fill ? fill->GetComponent<ui::UIRect>()->sizeDelta.x : -1;
}

TEST(SplashWaitTest, HoldsThePictureUntilTheAssetsAreInAndShowsTheirProgress) {
  World world;
  ProbeGuard guard;
  float arrived = 0.2f;
  Assets::SetArrivalProbe([&] { return arrived; });
  app::Boot({"", app::kSplashScene});
  world.StepSeconds(0.9f);  // within the splash's own 1.4 s: no bar yet
  EXPECT_FALSE(app::automation::IsActive("AssetsBar"));
  world.StepSeconds(3);
  EXPECT_EQ(SceneManager::activeSceneIndex(), app::kSplashScene);
  EXPECT_TRUE(app::automation::IsActive("AssetsBar"));
  float before = BarFill();
  arrived = 0.7f;
  world.Step();
  EXPECT_GT(BarFill(), before);
  // A long frame (a slow phone, a tab in the background) does not let it slip away.
  world.set_frameTime(0.33f);
  world.Step(2);
  world.set_frameTime(1.0f / 30);
  world.StepSeconds(1.5f);
  EXPECT_EQ(SceneManager::activeSceneIndex(), app::kSplashScene);
  arrived = 1;
  world.StepSeconds(1.0f);  // fade out, then the menu
  EXPECT_EQ(SceneManager::activeSceneIndex(), app::kMenuScene);
  EXPECT_TRUE(app::automation::WhereIs("Picture 1"));
}

// The splash's picture now: its texture's width over its height.
float PictureShape() {
  GameObject* go = GameObject::Find("Splash");
  auto* image = go ? go->GetComponent<ui::Image>() : nullptr;
  if (!image || !image->sprite || !image->sprite->texture) return 0;
  return static_cast<float>(image->sprite->texture->width()) / image->sprite->texture->height();
}

// The tall picture comes in the later package and is decoded ahead only once all of it is in:
// until then a portrait screen shows the wide picture's crop rather than decode the tall one.
TEST(SplashWaitTest, APortraitScreenTakesTheTallPictureOnlyOnceTheAssetsAreIn) {
  World world(390, 844);
  ProbeGuard guard;
  float arrived = 0.5f;
  Assets::SetArrivalProbe([&] { return arrived; });
  app::Boot({"", app::kSplashScene});
  world.Step();
  EXPECT_GT(PictureShape(), 1.5f) << "the wide picture, cropped";
  arrived = 1;
  world.Step();
  EXPECT_GT(PictureShape(), 1.5f) << "no change of picture while it shows";
  Screen::Set(400, 844, 96);  // turned or resized: fitted again, now from the tall one
  world.Step();
  EXPECT_LT(PictureShape(), 0.7f);
}

TEST(SplashWaitTest, WithEveryAssetInTheMenuComesOnTime) {
  World world;
  app::Boot({"", app::kSplashScene});
  world.StepSeconds(1.6f);
  EXPECT_EQ(SceneManager::activeSceneIndex(), app::kMenuScene);
}

}  // namespace

// Drawing only what changed: random scenes under random changes, each frame drawn over the last
// one compared bit for bit with the same frame drawn from scratch; a still frame draws nothing;
// a moved sprite redraws about the rectangles it left and entered.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/Camera.h"
#include "platform/DrawRecording.h"
#include "platform/Framebuffer.h"
#include "platform/GameObject.h"
#include "platform/Material.h"
#include "platform/Screen.h"
#include "platform/ScreenFade.h"
#include "platform/SoftwareRenderer.h"
#include "platform/Sprite.h"
#include "platform/SpriteRenderer.h"
#include "platform/headless/World.h"
#include "platform/ui/Factory.h"
#include "support/RandomScene.h"

using namespace engine;
using namespace testscene;

namespace {

int Differences(const Framebuffer& a, const Framebuffer& b) {
  if (a.width() != b.width() || a.height() != b.height()) return -1;
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) n += !(a.at(x, y) == b.at(x, y));
  return n;
}

}  // namespace

TEST(DamageRender, RedrawingOnlyTheDamageMatchesAFullRedrawBitForBit) {
  for (uint32_t seed = 1; seed <= 8; ++seed) {
    World world(seed % 2 ? 640 : 517, seed % 2 ? 400 : 389);
    std::mt19937 rng(seed);
    Scene scene;
    scene.Build(rng);
    world.Step();
    SoftwareRenderer incremental, reference;
    Framebuffer shown, fresh;
    incremental.Render(shown);
    int partial = 0;
    for (int step = 0; step < 60; ++step) {
      int changes = 1 + static_cast<int>(rng() % 3);
      for (int c = 0; c < changes; ++c) scene.Change(rng);
      world.Step();
      incremental.Render(shown);
      if (!incremental.damage().empty() && incremental.damage()[0].area() < static_cast<long long>(shown.width()) * shown.height())
        ++partial;
      reference.RenderFull(fresh);
      ASSERT_EQ(Differences(shown, fresh), 0) << "seed " << seed << " step " << step;
    }
    EXPECT_GT(partial, 10) << "most changes should redraw only part of the frame";
  }
}

TEST(DamageRender, AStillFrameDrawsNothingAndAMovedSpriteOnlyItsRectangles) {
  World world(800, 600);
  GameObject* cam = GameObject::Create("Main Camera");
  cam->transform().set_position({0, 0, -10});
  cam->AddComponent<Camera>()->orthographicSize = 3;  // 100 pixels per unit
  std::mt19937 rng(7);
  TexturePtr tex = RandomTexture(rng, 50, 50);
  GameObject* go = GameObject::Create("Piece");
  auto* r = go->AddComponent<SpriteRenderer>();
  r->sprite = Sprite::Create(tex, Rect(0, 0, 50, 50), {0.5f, 0.5f}, 100);  // 50 × 50 pixels
  ui::NewButton(ui::NewCanvas("Canvas"), "Start", "Start", {200, 80});
  world.Step();

  SoftwareRenderer renderer;
  Framebuffer fb;
  EXPECT_TRUE(renderer.Render(fb));
  ASSERT_EQ(renderer.damage().size(), 1u);
  EXPECT_EQ(renderer.damage()[0], (PixelRect{0, 0, 800, 600}));
  for (int i = 0; i < 3; ++i) {
    world.Step();
    EXPECT_FALSE(renderer.Render(fb)) << "nothing changed";
    EXPECT_TRUE(renderer.damage().empty());
  }
  // Moved by 2 units to the right: the old and the new 50-pixel squares (and their edge pixels).
  go->transform().set_position({2, 0, 0});
  world.Step();
  EXPECT_TRUE(renderer.Render(fb));
  long long area = 0;
  for (const PixelRect& d : renderer.damage()) area += d.area();
  EXPECT_EQ(renderer.damage().size(), 2u);
  EXPECT_LE(area, 2 * 52 * 52);
  EXPECT_GE(area, 2 * 50 * 50);
  // A new colour for the button is a change too.
  GameObject::Find("Start")->GetComponent<ui::Image>()->color = {0.2f, 0.8f, 0.2f, 1};
  world.Step();
  EXPECT_TRUE(renderer.Render(fb));
  // Another framebuffer, or a resize, is drawn whole.
  Framebuffer other;
  EXPECT_TRUE(renderer.Render(other));
  EXPECT_EQ(renderer.damage()[0], (PixelRect{0, 0, 800, 600}));
}

TEST(DamageRender, DamageIsTheUnpairedBoxesMergedUntilDisjoint) {
  std::vector<PixelRect> rects{{0, 0, 10, 10}, {5, 5, 20, 20}, {30, 30, 40, 40}, {19, 19, 31, 31}, {50, 0, 60, 5}};
  MergeOverlapping(rects);
  ASSERT_EQ(rects.size(), 2u);
  EXPECT_EQ(rects[0], (PixelRect{0, 0, 40, 40}));
  EXPECT_EQ(rects[1], (PixelRect{50, 0, 60, 5}));

  // Two frames of the same three rectangles, the middle one recoloured, then the last two swapped.
  DrawRecording a, b, c;
  auto three = [](DrawRecording& d, Color middle, bool swap) {
    Rect r0{0, 0, 10, 10}, r1{20, 0, 10, 10}, r2{25, 5, 10, 10};
    d.AddRect(r0, Color::white(), {0, 0, 10, 10});
    if (swap) d.AddRect(r2, Color::black(), {25, 5, 35, 15});
    d.AddRect(r1, middle, {20, 0, 30, 10});
    if (!swap) d.AddRect(r2, Color::black(), {25, 5, 35, 15});
  };
  three(a, Color::white(), false);
  three(b, {1, 0, 0, 1}, false);
  three(c, Color::white(), true);
  std::vector<PixelRect> out;
  Damage(a, a, out);
  EXPECT_TRUE(out.empty());
  Damage(a, b, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0], (PixelRect{20, 0, 30, 10}));
  Damage(a, c, out);  // the order of an overlapping pair changed: their pixels are damaged
  ASSERT_EQ(out.size(), 1u);
  EXPECT_FALSE(Intersect(out[0], PixelRect{25, 5, 30, 10}).empty());
}

// The screen's fade is laid over the frame by whoever shows it: fading a still scene redraws
// nothing, and the frame as shown (RenderFull) is the drawn frame blended towards the colour.
TEST(DamageRender, AScreenFadeRedrawsNothingAndBlendsTheShownFrame) {
  World world(320, 200);
  std::mt19937 rng(3);
  Scene scene;
  scene.Build(rng);
  world.Step();
  SoftwareRenderer renderer, reference;
  Framebuffer shown, drawn;
  renderer.Render(shown);
  reference.RenderFull(drawn);
  for (float amount : {1.0f, 0.5f, 0.0f}) {
    ScreenFade::Set(Color(0.2f, 0.6f, 1.0f, 1), amount);
    world.Step();
    EXPECT_FALSE(renderer.Render(shown)) << amount;
  }
  EXPECT_EQ(Differences(shown, drawn), 0);

  struct Case {
    float amount;
    uint8_t level;
  };
  for (const Case c : {Case{0, 0}, Case{0.5f, 128}, Case{1, 255}, Case{2, 255}, Case{-1, 0}}) {
    ScreenFade::Set(Color::FromBytes(40, 160, 250, 255), c.amount);
    ASSERT_EQ(ScreenFade::level(), c.level) << c.amount;
    Framebuffer faded;
    reference.RenderFull(faded);
    const unsigned l = c.level;
    for (int y = 0; y < drawn.height(); y += 7)
      for (int x = 0; x < drawn.width(); x += 5) {
        const Rgba8 p = drawn.at(x, y), q = faded.at(x, y);
        ASSERT_EQ(q.r, (p.r * (255 - l) + 40 * l + 127) / 255) << c.amount << " at " << x << "," << y;
        ASSERT_EQ(q.g, (p.g * (255 - l) + 160 * l + 127) / 255);
        ASSERT_EQ(q.b, (p.b * (255 - l) + 250 * l + 127) / 255);
      }
  }
  // The shown frame keeps no fade of its own: the next frame drawn over it is the plain one.
  ScreenFade::Set(Color::white(), 0.7f);
  reference.RenderFull(drawn);
  ScreenFade::Clear();
  world.Step();
  EXPECT_TRUE(reference.Render(drawn));
  EXPECT_EQ(Differences(shown, drawn), 0);
}

// A window growing in over a still scene, frame after frame (a popup's entrance), and now and
// then a change under it: every frame matches a full redraw bit for bit, and the frames over a
// still scene are drawn over the kept backdrop.
TEST(DamageRender, AWindowGrowingOverAStillSceneMatchesAFullRedraw) {
  for (uint32_t seed = 1; seed <= 4; ++seed) {
    World world(640, 400);
    std::mt19937 rng(seed);
    Scene scene;
    scene.Build(rng);
    GameObject* top = ui::NewCanvas("Popup", 10);
    ui::Image* dim = ui::NewImage(top, "Dim", {0, 0}, Color(0, 0, 0, 0.4f), 0);
    dim->GetComponent<ui::UIRect>()->StretchToParent();
    ui::Image* window = ui::NewImage(top, "Window", {300, 200}, RandomColor(rng), 24);
    ui::NewText(&window->gameObject(), "Title", "Hello!", 40, {260, 60}, RandomColor(rng));
    world.Step();
    SoftwareRenderer incremental, reference;
    Framebuffer shown, fresh;
    incremental.Render(shown);
    for (int step = 0; step < 30; ++step) {
      const float k = 0.3f + 0.7f * static_cast<float>(step % 12) / 11.0f;
      window->transform().set_localScale({k, k, 1});
      if (step % 10 == 9) scene.Change(rng);  // under the window
      world.Step();
      incremental.Render(shown);
      reference.RenderFull(fresh);
      ASSERT_EQ(Differences(shown, fresh), 0) << "seed " << seed << " step " << step;
    }
    EXPECT_GE(incremental.backdropFrames(), 12) << "seed " << seed;  // the window large enough to be worth it
  }
}

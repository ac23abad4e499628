// Dragging a sticker: it follows the pointer from where it was grabbed, anywhere on the screen.
#include <gtest/gtest.h>

#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/SpriteRenderer.h"
#include "platform/headless/World.h"
#include "shell/DragScript.h"

using namespace engine;

namespace {

struct StickerScene {
  Camera* camera = nullptr;
  GameObject* sticker = GameObject::Create("Sticker");
  DragScript* drag = nullptr;
  StickerScene() {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->transform().set_position({0, 0, -10});
    camera = cam->AddComponent<Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 5;
    auto* r = sticker->AddComponent<SpriteRenderer>();
    // 2 × 2 units, centred on the object.
    r->sprite = Sprite::Create(MakeTexture(200, 200, "lion"), {0, 0, 200, 200}, {0.5f, 0.5f}, 100);
    sticker->transform().set_position({1, 1, 0.5f});
    drag = sticker->AddComponent<DragScript>();
  }
  Vector2 Screen(Vector3 world) const {
    Vector3 s = camera->WorldToScreenPoint(world);
    return {s.x, s.y};
  }
  Vector3 World(Vector2 screen) const { return camera->ScreenToWorldPoint({screen.x, screen.y, 0}); }
};

TEST(DragScript, AnOffCentreGrabKeepsTheGrabPointUnderThePointer) {
  World world;
  StickerScene s;
  LogCapture log;
  int picked = 0, placed = 0;
  s.drag->onPicked = [&] { ++picked; };
  s.drag->onPlaced = [&] { ++placed; };
  // Grabbed near its top-right corner, 0.7 units right of and 0.6 above its centre.
  Vector2 grab = s.Screen({1.7f, 1.6f, 0});
  Vector2 to = grab + Vector2{-300, -140};
  world.MouseDown(grab);
  world.Step();
  EXPECT_EQ(picked, 1);
  for (int i = 1; i <= 4; ++i) {
    Vector2 p = grab + (to - grab) * (i / 4.0f);
    world.MouseMove(p);
    world.Step();
    Vector3 w = s.World(p);
    Vector3 at = s.sticker->transform().position();
    EXPECT_NEAR(at.x, w.x - 0.7f, 1e-3);
    EXPECT_NEAR(at.y, w.y - 0.6f, 1e-3);
    EXPECT_FLOAT_EQ(at.z, 0.5f) << "it keeps its depth";
  }
  world.MouseUp(to);
  world.Step();
  EXPECT_EQ(log.Count("sticker placed"), 1);
  EXPECT_EQ(placed, 1);
  Vector3 end = s.sticker->transform().position();
  world.Step(3);
  EXPECT_EQ(s.sticker->transform().position(), end) << "it stays where it was let go";
}

TEST(DragScript, APressAndReleaseWithoutMovementLeavesItInPlaceAndLogs) {
  World world;
  StickerScene s;
  LogCapture log;
  world.Tap(s.Screen({0.4f, 0.3f, 0}));
  world.Step();
  Vector3 at = s.sticker->transform().position();
  EXPECT_NEAR(at.x, 1, 1e-4);
  EXPECT_NEAR(at.y, 1, 1e-4);
  EXPECT_EQ(log.Count("sticker placed"), 1);
}

TEST(DragScript, FollowsThePointerToAnyPointOfTheScreen) {
  World world;
  StickerScene s;
  // To the far bottom-left corner: no bounds hold it back.
  world.Drag(s.Screen({1, 1, 0}), {0, 0}, 6);
  Vector3 corner = s.World({0, 0});
  EXPECT_NEAR(s.sticker->transform().position().x, corner.x, 1e-3);
  EXPECT_NEAR(s.sticker->transform().position().y, corner.y, 1e-3);
  // A press beside it does not move it.
  Vector3 before = s.sticker->transform().position();
  world.Drag({1200, 700}, {640, 360}, 3);
  EXPECT_EQ(s.sticker->transform().position(), before);
}

}  // namespace

// The UI canvas: layout at several screen sizes, the pointer routing between controls and world
// objects, the controls' behaviour, and what the canvas draws.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Camera.h"
#include "platform/Framebuffer.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/ui/PointerEvents.h"
#include "platform/RenderPasses.h"
#include "platform/Screen.h"
#include "platform/SoftwareRenderer.h"
#include "platform/Sprite.h"
#include "platform/Time.h"
#include "platform/SpriteRenderer.h"
#include "platform/headless/World.h"
#include "platform/ui/EventRouter.h"
#include "platform/ui/Factory.h"
#include "platform/ui/Font.h"
#include "platform/ui/HoldButton.h"

using namespace engine;
using namespace engine::ui;

namespace {

// Looks the rectangle up afresh on each call, so a point taken before a control moves is stale
// afterwards. The component's object must carry a UIRect, since the result is used without a null
// check.
Vector2 Centre(Component* c) { return c->GetComponent<UIRect>()->ScreenRect().center(); }

// Allows a hundredth of a pixel, because factors such as 1.6 have no exact float value. EXPECT
// rather than ASSERT lets one run report all four numbers of a misplaced rectangle.
void ExpectRect(const Rect& r, float x, float y, float w, float h) {
  EXPECT_NEAR(r.x, x, 0.01f);
  EXPECT_NEAR(r.y, y, 0.01f);
  EXPECT_NEAR(r.width, w, 0.01f);
  EXPECT_NEAR(r.height, h, 0.01f);
}

// Takes its size from Screen at the time of the call and draws the canvases alone, so world
// sprites do not show up here. The default grey is the colour that the clipping and corner checks
// compare against.
Framebuffer Render(Rgba8 background = {40, 40, 40, 255}) {
  Framebuffer fb(Screen::width(), Screen::height());
  fb.Clear(background);
  DrawCanvases(fb);
  return fb;
}

// Framebuffer pixel at a screen point (y up).
Rgba8 PixelAt(const Framebuffer& fb, Vector2 screen) {
  // Rows count down from the top while screen y counts up. With 720 rows, y 0.5 truncates to 0 and
  // reads row 719, and y 719.9 reads row 0. Truncating y before the subtraction picks the pixel
  // that contains the point. The point must lie on the screen: y 720 would give row -1.
  int x = static_cast<int>(screen.x), y = static_cast<int>(fb.height() - 1 - static_cast<int>(screen.y));
  return fb.at(x, y);
}

// Compares red, green and blue but not alpha. The small tolerance absorbs rounding when colours
// are blended and converted to 8 bits.
bool Near(Rgba8 p, Color c, int tolerance = 3) {
  Rgba8 q = ToRgba8(c);
  return std::abs(p.r - q.r) <= tolerance && std::abs(p.g - q.g) <= tolerance && std::abs(p.b - q.b) <= tolerance;
}

// ---- layout and hit testing at several screen sizes ----

struct ScreenCase {
  int w, h;
  // Expand takes the smaller of width / 1280 and height / 720. For 2048 × 1536 that is min(1.6,
  // 2.13) = 1.6, and for 2400 × 1080 it is min(1.875, 1.5) = 1.5.
  float scale;  // expected pixels per canvas unit (Expand over 1280 × 720)
};

class UiScreenSizes : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(UiScreenSizes, CornerButtonLandsInTheCornerAndCentrePanelScales) {
  const ScreenCase sc = GetParam();
  // The World comes first because the canvas scale below is worked out from its screen size.
  World world(sc.w, sc.h);
  GameObject* canvas = NewCanvas("Canvas");
  EXPECT_FLOAT_EQ(canvas->GetComponent<Canvas>()->scaleFactor(), sc.scale);

  Image* panel = NewImage(canvas, "Panel", {600, 400});
  Button* corner = NewButton(canvas, "Corner", "Go", {200, 100});
  // The offset runs from the screen corner to the button's own matching corner: 40 units in from
  // the right and 40 up. The button's left edge is therefore 40 + 200 = 240 units from the right
  // side.
  corner->GetComponent<UIRect>()->Place(Anchor::BottomRight, {-40, 40}, {200, 100});
  int clicks = 0;
  corner->onClick.AddListener([&] { ++clicks; });

  const float s = sc.scale;
  // At 2048 × 1536 with scale 1.6 this is x = 2048 - 384 = 1664, y = 64, and 320 × 160 pixels.
  ExpectRect(corner->GetComponent<UIRect>()->ScreenRect(), sc.w - 240 * s, 40 * s, 200 * s, 100 * s);
  // The panel was never placed, so it keeps the centred position it was created with. At scale 1.6
  // its left edge is 1024 - 480 = 544.
  ExpectRect(panel->GetComponent<UIRect>()->ScreenRect(), sc.w / 2.0f - 300 * s, sc.h / 2.0f - 200 * s, 600 * s,
             400 * s);

  // A tap in the corner button's place clicks it; one just left of it does not.
  world.Tap({sc.w - 140 * s, 90 * s});
  EXPECT_EQ(clicks, 1);
  // The button begins 240 units from the right side, so 245 misses it by 5 units, which is 8
  // pixels at scale 1.6.
  world.Tap({sc.w - 245 * s, 90 * s});
  EXPECT_EQ(clicks, 1);
  // The panel takes presses (it blocks), the button does not see them.
  world.Tap({sc.w / 2.0f, sc.h / 2.0f});
  EXPECT_EQ(clicks, 1);
}

INSTANTIATE_TEST_SUITE_P(Screens, UiScreenSizes,
                         ::testing::Values(ScreenCase{1280, 720, 1.0f},    // 16:9 reference
                                           ScreenCase{2048, 1536, 1.6f},   // 4:3 tablet
                                           ScreenCase{2400, 1080, 1.5f},   // 20:9 phone
                                           ScreenCase{1280, 800, 1.0f}),   // 16:10
                         [](const ::testing::TestParamInfo<ScreenCase>& info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names and needs them to be unique, hence "2048x1536" with a plain x.
                           return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

// Turned upright, a canvas follows the screen's short side: the same scale both ways up.
TEST(UiLayout, AnUprightScreenScalesByItsShortSide) {
  World world(390, 844);
  Canvas* c = NewCanvas("Canvas")->GetComponent<Canvas>();
  c->turnsUpright = false;
  EXPECT_NEAR(c->scaleFactor(), 390.0f / 1280.0f, 1e-4f);  // not turned: the long reference side
  c->turnsUpright = true;
  EXPECT_NEAR(c->scaleFactor(), 390.0f / 720.0f, 1e-4f);
  EXPECT_NEAR(c->ScaleFactor(844, 390), c->scaleFactor(), 1e-4f);
  EXPECT_NEAR(c->SizeAt(390, 844).x, 720, 0.01f);
  EXPECT_NEAR(c->ScaleFactor(1536, 2048), c->ScaleFactor(2048, 1536), 1e-4f);
}

TEST(UiLayout, ScaleModesAndStretchedAnchors) {
  World world(2048, 1536);
  GameObject* canvas = NewCanvas("Canvas");
  Canvas* c = canvas->GetComponent<Canvas>();
  c->scaleMode = Canvas::ScaleMode::MatchWidthOrHeight;
  // A match of 1 follows the height alone, 1536 / 720 = 2.133, and a match of 0 follows the width
  // alone, 2048 / 1280 = 1.6.
  c->matchWidthOrHeight = 1;
  EXPECT_NEAR(c->scaleFactor(), 1536.0f / 720.0f, 1e-4f);
  c->matchWidthOrHeight = 0;
  EXPECT_NEAR(c->scaleFactor(), 1.6f, 1e-4f);
  // Halfway, the two factors are blended as a geometric mean, not an average: sqrt(1.6 × 2.133) is
  // about 1.848, where the average would be 1.867.
  c->matchWidthOrHeight = 0.5f;
  EXPECT_NEAR(c->scaleFactor(), std::sqrt(1.6f * 1536.0f / 720.0f), 1e-4f);
  // Back to Expand, so that every expected number below uses the scale 1.6.
  c->scaleMode = Canvas::ScaleMode::Expand;

  // A bar stretched along the top, inset 20 units at each side, 80 tall.
  UIRect* bar = NewRect(canvas, "Bar", {0, 0});
  bar->anchorMin = {0, 1};
  bar->anchorMax = {1, 1};
  bar->pivot = {0.5f, 1};
  // The size is added to the span between the anchors. Across, the anchors span the whole canvas
  // of 2048 / 1.6 = 1280 units, so -40 leaves 1240 units. Vertically the anchors coincide, so 80
  // is the height itself.
  bar->sizeDelta = {-40, 80};
  ExpectRect(bar->ScreenRect(), 20 * 1.6f, 1536 - 80 * 1.6f, 2048 - 40 * 1.6f, 80 * 1.6f);
  // A child at its left end, mirrored: same rectangle, and the local x moves it in canvas units.
  UIRect* arrow = NewRect(&bar->gameObject(), "Arrow", {60, 60});
  arrow->Place(Anchor::Left, {50, 0}, {60, 60});
  arrow->pivot = {0.5f, 0.5f};  // mirrored about its centre
  Rect before = arrow->ScreenRect();
  // A negative scale must not produce a rectangle of negative width, because hit tests and drawing
  // positions rely on ScreenRect. About a centred pivot the mirrored rectangle covers the same
  // pixels.
  arrow->transform().set_localScale({-1, 1, 1});
  ExpectRect(arrow->ScreenRect(), before.x, before.y, before.width, before.height);
  // The local position starts at the anchored x of 50, so 150 is a move of 100 units, or 160
  // pixels at scale 1.6.
  arrow->transform().set_localPosition({150, 0, 0});
  EXPECT_NEAR(arrow->ScreenRect().x, before.x + 100 * 1.6f, 0.01f);
  // The anchored position that puts the pivot on a screen point.
  Vector2 target{700, 1400};
  // The conversion allows for the object's anchors and its pivot. The pivot is the centre here, so
  // the centre is what lands on the target.
  arrow->set_anchoredPosition(arrow->ScreenToAnchoredPosition(target));
  EXPECT_NEAR(arrow->ScreenRect().center().x, target.x, 0.01f);
  EXPECT_NEAR(arrow->ScreenRect().center().y, target.y, 0.01f);
}

// ---- buttons ----

TEST(UiButton, TapClicksOnceAndSlidingOffCancels) {
  World world;
  GameObject* canvas = NewCanvas("Canvas");
  Button* b = NewButton(canvas, "Start", "Start", {240, 120});
  int clicks = 0;
  b->onClick.AddListener([&] { ++clicks; });
  Vector2 c = Centre(b);

  // Tap runs the frames it needs, so the click has been counted when it returns. MouseDown,
  // MouseMove and MouseUp only feed the input and need a Step before their effect can be seen.
  world.Tap(c);
  EXPECT_EQ(clicks, 1);
  // Frames without new input must not repeat the click.
  world.Step(3);
  EXPECT_EQ(clicks, 1);

  // Press, slide off, release elsewhere: no click.
  world.Drag(c, {c.x + 400, c.y}, 4);
  // The button is 240 pixels wide, so 400 pixels from its centre is well outside.
  EXPECT_EQ(clicks, 1);

  // Press, slide off and back, release over it: a click, and the press feedback followed.
  world.MouseDown(c);
  world.Step();
  EXPECT_TRUE(b->pressed());
  EXPECT_TRUE(b->pointerInside());
  world.MouseMove({c.x + 400, c.y});
  world.Step();
  // Being pressed and having the pointer inside are separate states. The press survives leaving
  // the button, which is what allows a return to it, and the click depends on where the release
  // happens.
  EXPECT_TRUE(b->pressed());
  EXPECT_FALSE(b->pointerInside());
  world.MouseMove(c);
  world.Step();
  EXPECT_TRUE(b->pointerInside());
  world.MouseUp(c);
  world.Step();
  EXPECT_FALSE(b->pressed());
  EXPECT_EQ(clicks, 2);

  // A press that starts elsewhere and ends on the button does not click it.
  world.Drag({c.x + 400, c.y}, c, 3);
  EXPECT_EQ(clicks, 2);

  // Not interactable: no click.
  b->interactable = false;
  world.Tap(c);
  EXPECT_EQ(clicks, 2);
}

TEST(UiButton, TouchCountsAsThePrimaryButton) {
  World world;
  GameObject* canvas = NewCanvas("Canvas");
  Button* b = NewButton(canvas, "Start", "Start", {240, 120});
  int clicks = 0;
  b->onClick.AddListener([&] { ++clicks; });
  // The finger id is deliberately not 0: a touch clicks whatever id it carries. The Step between
  // down and up lets the press be routed before the release arrives.
  world.TouchDown(3, Centre(b));
  world.Step();
  world.TouchUp(3, Centre(b));
  world.Step();
  EXPECT_EQ(clicks, 1);
}

TEST(UiButton, TopmostButtonTakesThePress) {
  World world;
  // Both canvases centre their buttons on the same point, so only the stacking order decides which
  // one is hit. The canvas order is compared first, then the order of siblings within a canvas.
  GameObject* low = NewCanvas("Low", 0);
  GameObject* high = NewCanvas("High", 5);
  // Created first but on the higher canvas: it is on top.
  Button* over = NewButton(high, "Over", "Over", {200, 100});
  Button* under = NewButton(low, "Under", "Under", {200, 100});
  Button* sibling = NewButton(low, "Later", "Later", {200, 100});
  int o = 0, u = 0, s = 0;
  over->onClick.AddListener([&] { ++o; });
  under->onClick.AddListener([&] { ++u; });
  sibling->onClick.AddListener([&] { ++s; });
  world.Tap({640, 360});
  EXPECT_EQ(o, 1);
  // An inactive canvas takes no part in routing, so the next tap falls through to the lower
  // canvas.
  high->SetActive(false);
  world.Tap({640, 360});
  EXPECT_EQ(s, 1);  // the later sibling is drawn over the earlier one
  EXPECT_EQ(u, 0);
}

// A close button over another control: the tap that closes must be the only one that lands
// there for a moment, whether the second tap comes at once or a little beside it, and on a
// paused game too (panels pause it); later, or elsewhere, taps go through again.
TEST(UiButton, TapThatClosesItsPanelGuardsTheSpotForAMoment) {
  World world;
  GameObject* canvas = NewCanvas("Canvas");
  Button* gear = NewButton(canvas, "Gear", "Gear", {100, 100});
  Button* other = NewButton(canvas, "Other", "Other", {100, 100});
  other->GetComponent<UIRect>()->Place(Anchor::Center, {300, 0}, {100, 100});
  GameObject* panels = NewCanvas("Panels", 10);
  Button* close = NewButton(panels, "Close", "Close", {96, 96});
  int gears = 0, others = 0;
  gear->onClick.AddListener([&] { ++gears; });
  other->onClick.AddListener([&] { ++others; });
  close->onClick.AddListener([&] { close->gameObject().SetActive(false); });
  Vector2 c = Centre(gear);

  struct Case {
    const char* what;
    Vector2 second;
    int framesBetween;
    float timeScale;
    bool reaches;
  };
  const Case cases[] = {
      {"the same spot at once", c, 0, 1, false},
      {"the same spot 200 ms later", c, 6, 1, false},
      {"just beside it", {c.x + 40, c.y - 40}, 2, 1, false},
      {"the same spot on a paused game", c, 3, 0, false},
      {"the same spot after the guard", c, 16, 1, true},
      {"the same spot after the guard, paused", c, 16, 0, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Time::set_timeScale(k.timeScale);
    close->gameObject().SetActive(true);
    int before = gears;
    world.Tap(c);
    EXPECT_FALSE(close->gameObject().activeSelf());
    world.Step(k.framesBetween);
    world.Tap(k.second);
    EXPECT_EQ(gears - before, k.reaches ? 1 : 0);
    world.Step(20);
  }
  Time::set_timeScale(1);

  // Elsewhere the next tap lands at once, and after it the spot is free again.
  close->gameObject().SetActive(true);
  world.Tap(c);
  world.Tap(Centre(other));
  EXPECT_EQ(others, 1);
  int gearsBefore = gears;
  world.Tap(c);
  EXPECT_EQ(gears, gearsBefore + 1);

  // A button that stays does not guard: a second tap is a second click.
  world.Step(20);
  int before = others;
  world.Tap(Centre(other));
  world.Tap(Centre(other));
  EXPECT_EQ(others - before, 2);
}

// A press-and-hold button: a tap, a short press, a press that slides off do nothing; a press
// held its time clicks once, while still down, on a paused game too; the fill shows the hold.
TEST(UiHoldButton, ActsOnlyAfterAPressHeldForItsTime) {
  World world;
  GameObject* canvas = NewCanvas("Canvas");
  Image* face = NewImage(canvas, "Gear", {100, 100}, Color::white(), 50);
  auto* gear = face->gameObject().AddComponent<HoldButton>();
  gear->holdSeconds = 1.5f;
  Image* fill = NewImage(&face->gameObject(), "Fill", {0, 0}, Color::black(), 50);
  fill->raycastTarget = false;
  gear->fill = fill->GetComponent<UIRect>();
  int clicks = 0;
  gear->onClick.AddListener([&] { ++clicks; });
  Vector2 c = Centre(gear);

  world.Tap(c);
  world.Tap(c);
  EXPECT_EQ(clicks, 0) << "taps";
  world.Hold(c, 1.2f);
  EXPECT_EQ(clicks, 0) << "let go too early";
  EXPECT_FALSE(fill->gameObject().activeSelf()) << "the fill goes with the press";

  world.MouseDown(c);
  world.StepSeconds(0.75f);
  EXPECT_NEAR(gear->progress(), 0.5f, 0.05f);
  EXPECT_NEAR(fill->GetComponent<UIRect>()->sizeDelta.x, 50, 5) << "half held, half filled";
  world.MouseMove({c.x + 300, c.y});  // slides off: starts again
  world.Step();
  world.MouseMove(c);
  world.StepSeconds(1.2f);
  EXPECT_EQ(clicks, 0) << "slid off and back";
  world.StepSeconds(0.4f);
  EXPECT_EQ(clicks, 1) << "held its time, still down";
  world.StepSeconds(2.0f);
  world.MouseUp(c);
  world.Step();
  EXPECT_EQ(clicks, 1) << "one click per press";

  Time::set_timeScale(0);
  world.Hold(c, 1.6f);
  Time::set_timeScale(1);
  EXPECT_EQ(clicks, 2) << "on a paused game";
}

TEST(UiButton, ListenerCallIsSkippedOnceItsTargetIsGone) {
  struct Target : Component {
    int calls = 0;
    std::string last;
    void Tapped(const std::string& name) {
      ++calls;
      last = name;
    }
  };
  World world;
  GameObject* canvas = NewCanvas("Canvas");
  Button* b = NewButton(canvas, "Music", "Music", {240, 120});
  GameObject* owner = GameObject::Create("Settings");
  Target* t = owner->AddComponent<Target>();
  // Call binds a Ref, the method and its argument. The Ref can tell that its target is gone,
  // whereas a lambda that captured the bare pointer would call into freed memory on the second
  // tap.
  b->onClick.AddListener(Call(Ref<Target>(t), &Target::Tapped, std::string("music")));
  world.Tap(Centre(b));
  EXPECT_EQ(t->calls, 1);
  EXPECT_EQ(t->last, "music");
  // The object is released as the frame runs, so the Step has to come before the tap that tests
  // the missing target.
  GameObject::Destroy(owner);
  world.Step();
  world.Tap(Centre(b));  // the target was freed: nothing happens, nothing crashes
  // The pointer t is dangling by now, so its counter can't be read. Reaching this line is the
  // result being tested.
  SUCCEED();
}

TEST(UiEvent, RemovalDuringInvokeAndFailingListeners) {
  World world;
  LogCapture log;
  Event<int> ev;
  std::vector<std::string> calls;
  ev.AddListener([&](int) { calls.push_back("a"); });
  ev.AddListener([&](int) {
    calls.push_back("b");
    // An exception from one listener is caught and logged, and the listeners after it still run.
    throw std::runtime_error("boom");
  });
  ev.AddListener([&](int) {
    calls.push_back("c");
    // This also removes the listener that is running at the moment. The one after it, "d", has not
    // had its turn yet and must be skipped although Invoke has already begun.
    ev.RemoveAllListeners();
  });
  ev.AddListener([&](int) { calls.push_back("d"); });
  ev.Invoke(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_TRUE(log.Contains("boom"));
  EXPECT_EQ(ev.listenerCount(), 0);
  // With no listeners left, Invoke does nothing, so the list stays at three entries.
  ev.Invoke(2);
  EXPECT_EQ(calls.size(), 3u);
}

// ---- toggle ----

TEST(UiToggle, TapFlipsAndShowsItsState) {
  World world;
  GameObject* canvas = NewCanvas("Canvas");
  Toggle* t = NewToggle(canvas, "Music", {100, 100}, true);
  std::vector<bool> seen;
  t->onValueChanged.AddListener([&](bool on) { seen.push_back(on); });
  // The check mark is shown and hidden through its own enabled flag, so that flag is what the test
  // reads, not whether its object is active.
  Graphic* check = t->graphic.get();
  ASSERT_NE(check, nullptr);
  EXPECT_TRUE(t->isOn());
  EXPECT_TRUE(check->enabled());

  world.Tap(Centre(t));
  EXPECT_FALSE(t->isOn());
  EXPECT_FALSE(check->enabled());
  world.Tap(Centre(t));
  EXPECT_TRUE(t->isOn());
  // Listeners receive the new state, not the old one: off after the first tap and on after the
  // second.
  EXPECT_EQ(seen, (std::vector<bool>{false, true}));

  t->set_isOn(true);  // no change, no event
  // The silent setter still updates the check mark. It only leaves out the event, which is why the
  // count stays at two.
  t->SetIsOnWithoutNotify(false);
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_FALSE(check->enabled());
  // The silent change left the toggle off, so this is a real change and raises the third event.
  t->set_isOn(true);
  EXPECT_EQ(seen, (std::vector<bool>{false, true, true}));
}

// ---- slider ----

TEST(UiSlider, WholeNumbersRoundAndClamp) {
  World world;
  GameObject* canvas = NewCanvas("Canvas");
  Slider* s = NewSlider(canvas, "Pieces", {500, 80}, 1, 5, true);
  // Halves go to the even neighbour: 2.5 gives 2 but 3.5 gives 4. NaN needs its own case because
  // every comparison with it is false, so an ordinary clamp would let it through; here it becomes
  // the minimum.
  struct Case {
    float in, out;
  } cases[] = {{2.4f, 2}, {2.6f, 3}, {7, 5}, {-3, 1}, {0, 1}, {3.5f, 4}, {2.5f, 2}, {4, 4}, {NAN, 1}};
  for (auto c : cases) {
    s->SetValueWithoutNotify(c.in);
    // Exact comparison is fine, since small whole numbers have exact float values.
    EXPECT_EQ(s->value(), c.out) << "set " << c.in;
  }
  // Without whole numbers the value is only clamped.
  s->wholeNumbers = false;
  s->SetValueWithoutNotify(2.4f);
  EXPECT_FLOAT_EQ(s->value(), 2.4f);
  s->SetValueWithoutNotify(9);
  EXPECT_FLOAT_EQ(s->value(), 5);
}

TEST(UiSlider, ListenersHearChangesUntilAllAreRemoved) {
  World world;
  GameObject* canvas = NewCanvas("Canvas");
  Slider* s = NewSlider(canvas, "Pieces", {500, 80}, 1, 5, true);
  std::vector<float> a, b;
  s->onValueChanged.AddListener([&](float v) { a.push_back(v); });
  s->onValueChanged.AddListener([&](float v) { b.push_back(v); });
  s->set_value(3);
  s->set_value(3.2f);  // rounds to the same step: no event
  s->set_value(4);
  EXPECT_EQ(a, (std::vector<float>{3, 4}));
  EXPECT_EQ(b, a);
  // Removing the listeners leaves the slider itself working: the value still moves to 2 and then
  // 5, and only the recording stops.
  s->onValueChanged.RemoveAllListeners();
  s->set_value(2);
  s->set_value(5);
  EXPECT_EQ(a.size(), 2u);
  EXPECT_EQ(b.size(), 2u);
  EXPECT_EQ(s->value(), 5);
}

TEST(UiSlider, TapOnTheTrackAndDragTheHandle) {
  World world;
  GameObject* canvas = NewCanvas("Canvas");
  Slider* s = NewSlider(canvas, "Pieces", {500, 80}, 1, 5, true);
  std::vector<float> seen;
  s->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
  // The handle's parent is the stretch along which the handle's anchor travels, so positions are
  // measured against it and not against the slider's outer rectangle.
  Rect area = s->handleRect->transform().parent()->gameObject().GetComponent<UIRect>()->ScreenRect();
  // Turns a fraction of the track into a screen point. The range is 1 to 5, so the value there is
  // 1 + 4n: 0.25 gives 2, 0.5 gives 3 and 1 gives 5.
  auto at = [&](float n) { return Vector2{area.x + area.width * n, area.center().y}; };

  world.Tap(at(1.0f));
  EXPECT_EQ(s->value(), 5);
  world.Tap(at(0.5f));
  EXPECT_EQ(s->value(), 3);
  // The handle now sits at the middle; drag it to the first quarter.
  Rect handle = s->handleRect->ScreenRect();
  EXPECT_NEAR(handle.center().x, at(0.5f).x, 0.5f);
  // The drag passes through unrounded values between 3 and 2, yet listeners hear a single 2,
  // because an event is raised only when the rounded value changes.
  world.Drag(handle.center(), at(0.25f), 4);
  EXPECT_EQ(s->value(), 2);
  // Dragging past the left end clamps.
  world.Drag(s->handleRect->ScreenRect().center(), {area.x - 300, area.center().y}, 3);
  EXPECT_EQ(s->value(), 1);
  EXPECT_EQ(seen, (std::vector<float>{5, 3, 2, 1}));
  // The fill reaches the handle's position.
  EXPECT_FLOAT_EQ(s->fillRect->anchorMax.x, 0);
  s->set_value(4);
  // The anchor holds the value as a fraction of the range: (4 - 1) / (5 - 1) = 0.75. Fill and
  // handle share this number, which keeps the end of the fill under the handle.
  EXPECT_FLOAT_EQ(s->fillRect->anchorMax.x, 0.75f);
  EXPECT_FLOAT_EQ(s->handleRect->anchorMin.x, 0.75f);
}

// ---- scroll view ----

TEST(UiScrollRect, NormalizedPositionZeroShowsTheLeftEndAndDraggingScrolls) {
  World world;
  GameObject* canvas = NewCanvas("Canvas");
  ScrollRect* view = NewScrollView(canvas, "Pages", {1000, 400}, 3000);
  // With inertia the content would glide on after the release, and the exact positions below would
  // not hold.
  view->inertia = false;
  UIRect* content = view->content.get();
  Rect vp = view->viewport->ScreenRect();

  // Position 1 lines up the right edges and position 0 the left ones. The travel between them is
  // content less viewport, 3000 - 1000 = 2000 pixels.
  view->set_horizontalNormalizedPosition(1);
  EXPECT_NEAR(content->ScreenRect().xMax(), vp.xMax(), 0.01f);
  view->set_normalizedPosition({0, 0});
  EXPECT_NEAR(content->ScreenRect().x, vp.x, 0.01f);
  EXPECT_NEAR(view->horizontalNormalizedPosition(), 0, 1e-5f);

  // Drag left by 400 px: the content follows, 400 of 2000 px of travel.
  world.Drag({vp.center().x + 200, vp.center().y}, {vp.center().x - 200, vp.center().y}, 5);
  EXPECT_NEAR(content->ScreenRect().x, vp.x - 400, 0.01f);
  EXPECT_NEAR(view->horizontalNormalizedPosition(), 0.2f, 1e-4f);
  // Past the right end it stops there.
  world.Drag({vp.xMax() - 10, vp.center().y}, {vp.x - 2500, vp.center().y}, 5);
  // The pointer moved 3490 pixels left while only 1600 of travel remained, so the position is
  // clamped to 1.
  EXPECT_NEAR(view->horizontalNormalizedPosition(), 1, 1e-5f);
  // Back to the start in code.
  view->set_horizontalNormalizedPosition(0);
  EXPECT_NEAR(content->ScreenRect().x, vp.x, 0.01f);
}

TEST(UiScrollRect, PositionsHoldAtAnotherScreenSize) {
  World world(2048, 1536);
  GameObject* canvas = NewCanvas("Canvas");
  ScrollRect* view = NewScrollView(canvas, "Pages", {1000, 400}, 3000);
  view->set_horizontalNormalizedPosition(0.5f);
  Rect vp = view->viewport->ScreenRect(), ct = view->content->ScreenRect();
  // Content and viewport scale together: half of 4800 - 1600 is 1600 pixels. The normalized
  // position therefore means the same place at any scale.
  EXPECT_NEAR(vp.x - ct.x, 0.5f * (ct.width - vp.width), 0.05f);
  EXPECT_NEAR(ct.width, 3000 * 1.6f, 0.01f);
}

TEST(UiScrollRect, SwipeStartingOnAButtonScrollsInsteadOfClicking) {
  World world;
  GameObject* canvas = NewCanvas("Canvas");
  ScrollRect* view = NewScrollView(canvas, "Pages", {1000, 400}, 3000);
  view->inertia = false;
  Button* pic = NewButton(&view->content->gameObject(), "Picture", "1", {300, 300});
  // The button is a child of the content, so it scrolls along with it.
  pic->GetComponent<UIRect>()->Place(Anchor::Left, {200, 0}, {300, 300});
  int clicks = 0;
  pic->onClick.AddListener([&] { ++clicks; });

  world.Tap(Centre(pic));
  EXPECT_EQ(clicks, 1);
  Vector2 c = Centre(pic);
  // The content follows the pointer, so the button stays under it for the whole swipe. The click
  // is therefore cancelled by the scrolling itself, not by the pointer leaving the button.
  world.Drag(c, {c.x - 300, c.y}, 6);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(pic->pressed());
  // The tolerance of 0.01 is 20 pixels of the 2000 of travel.
  EXPECT_NEAR(view->horizontalNormalizedPosition(), 300.0f / 2000.0f, 0.01f);

  // A button reaching past the viewport's edge is hit only inside the viewport.
  view->set_horizontalNormalizedPosition(0);
  Button* edge = NewButton(&view->content->gameObject(), "Edge", "2", {300, 300});
  // The button covers 950 to 1250 units of the content and the viewport ends at 1000, so only a
  // strip 50 wide is visible.
  edge->GetComponent<UIRect>()->Place(Anchor::Left, {950, 0}, {300, 300});
  int edgeClicks = 0;
  edge->onClick.AddListener([&] { ++edgeClicks; });
  Rect vp = view->viewport->ScreenRect(), er = edge->GetComponent<UIRect>()->ScreenRect();
  // These two checks guard the setup: the button really crosses the viewport's edge, so a tap 30
  // pixels beyond it lies within the button and is refused only because of the clipping.
  ASSERT_LT(er.x, vp.xMax());
  ASSERT_GT(er.xMax(), vp.xMax() + 50);
  world.Tap({vp.xMax() + 30, er.center().y});
  EXPECT_EQ(edgeClicks, 0);
  world.Tap({vp.xMax() - 20, er.center().y});
  EXPECT_EQ(edgeClicks, 1);
}

TEST(UiScrollRect, InertiaGlidesOnAndStopsAtTheEnd) {
  World world;
  GameObject* canvas = NewCanvas("Canvas");
  ScrollRect* view = NewScrollView(canvas, "Pages", {1000, 400}, 3000);
  Rect vp = view->viewport->ScreenRect();
  // Inertia is left as the scroll view was created. The speed of this drag is what carries the
  // content on after the release.
  world.Drag({vp.center().x + 200, vp.center().y}, {vp.center().x - 200, vp.center().y}, 4);
  float released = view->horizontalNormalizedPosition();
  world.Step(5);
  float later = view->horizontalNormalizedPosition();
  EXPECT_GT(later, released);
  world.Step(300);
  // The speed has to be exactly zero, so the glide comes to a real stop instead of fading for
  // ever.
  EXPECT_EQ(view->velocity().sqrMagnitude(), 0);
  EXPECT_LE(view->horizontalNormalizedPosition(), 1.0f);
}

// ---- input field and number pad ----

Button* KeypadKey(InputField* f, const std::string& name) {
  GameObject* pad = f->keypad();
  if (!pad) return nullptr;
  Transform* panel = pad->transform().Find("Panel");
  Transform* key = panel ? panel->Find(name) : nullptr;
  return key ? key->gameObject().GetComponent<Button>() : nullptr;
}

TEST(UiInputField, NumberPadEntersDigits) {
  World world;
  GameObject* canvas = NewCanvas("Canvas");
  InputField* year = NewInputField(canvas, "Year", {300, 90}, "Year");
  // The content type must be set before the field is tapped, since it decides whether focusing
  // opens the number pad. A field left at its standard type gets none.
  year->contentType = InputField::ContentType::IntegerNumber;
  year->characterLimit = 4;
  std::vector<std::string> changes, ends;
  year->onValueChanged.AddListener([&](const std::string& t) { changes.push_back(t); });
  year->onEndEdit.AddListener([&](const std::string& t) { ends.push_back(t); });
  EXPECT_TRUE(year->placeholder->enabled());

  world.Tap(Centre(year));
  ASSERT_TRUE(year->isFocused());
  ASSERT_NE(year->keypad(), nullptr);
  for (const char* k : {"1", "9", "8", "4", "7"}) {  // the fifth digit is over the limit
    Button* key = KeypadKey(year, k);
    ASSERT_NE(key, nullptr) << k;
    world.Tap(Centre(key));
  }
  EXPECT_EQ(year->text(), "1984");
  EXPECT_EQ(year->textComponent->text(), "1984");
  EXPECT_FALSE(year->placeholder->enabled());
  world.Tap(Centre(KeypadKey(year, "Delete")));
  EXPECT_EQ(year->text(), "198");
  world.Tap(Centre(KeypadKey(year, "0")));
  // Each accepted edit raises one event with the whole new text. The refused 7 is absent from the
  // list, and Delete counts as a change.
  EXPECT_EQ(changes, (std::vector<std::string>{"1", "19", "198", "1984", "198", "1980"}));

  world.Tap(Centre(KeypadKey(year, "OK")));
  EXPECT_FALSE(year->isFocused());
  EXPECT_EQ(ends, (std::vector<std::string>{"1980"}));
  // The focus is lost at once, but the pad object is gone only after another frame.
  world.Step();
  EXPECT_EQ(GameObject::Find("NumericKeypad"), nullptr);

  // Reopened, a tap on the dimmed backdrop closes it too.
  world.Tap(Centre(year));
  ASSERT_NE(year->keypad(), nullptr);
  world.Tap({20, 20});
  EXPECT_FALSE(year->isFocused());
  // Ending the edit raises the event again even though the text was not changed this time.
  EXPECT_EQ(ends.size(), 2u);
}

TEST(UiInputField, PhysicalKeyboardTypesIntoTheFocusedField) {
  World world;
  GameObject* canvas = NewCanvas("Canvas");
  InputField* year = NewInputField(canvas, "Year", {300, 90});
  year->contentType = InputField::ContentType::IntegerNumber;
  std::vector<std::string> ends;
  year->onEndEdit.AddListener([&](const std::string& t) { ends.push_back(t); });

  // Text that arrives with no field focused is dropped, not kept: the later focus starts from an
  // empty field.
  InputFeed::Text("12");  // not focused: ignored
  world.Step();
  EXPECT_EQ(year->text(), "");
  world.Tap(Centre(year));
  InputFeed::Text("2a0-1 5");  // letters, inner signs and spaces are not integer input
  world.Step();
  EXPECT_EQ(year->text(), "2015");
  world.PressKey(KeyCode::Backspace);
  EXPECT_EQ(year->text(), "201");
  world.PressKey(KeyCode::Return);
  EXPECT_FALSE(year->isFocused());
  // Return ends the edit once, with the text left by the Backspace.
  EXPECT_EQ(ends, (std::vector<std::string>{"201"}));

  // set_text is the program's own: it is not limited, and clearing shows the placeholder.
  year->characterLimit = 4;
  year->set_text("12345");
  EXPECT_EQ(year->text(), "12345");
  year->set_text("");
  EXPECT_TRUE(year->placeholder->enabled());
}

TEST(UiInputField, HidingTheFieldClosesThePad) {
  World world;
  GameObject* canvas = NewCanvas("Canvas");
  Image* panel = NewImage(canvas, "Gate", {600, 400});
  InputField* year = NewInputField(&panel->gameObject(), "Year", {300, 90});
  year->contentType = InputField::ContentType::IntegerNumber;
  int ends = 0;
  year->onEndEdit.AddListener([&](const std::string&) { ++ends; });
  world.Tap(Centre(year));
  ASSERT_NE(year->keypad(), nullptr);
  // The parent is hidden, not the field, so the field has to notice that it is no longer active
  // through its ancestors.
  panel->gameObject().SetActive(false);
  world.Step();
  EXPECT_FALSE(year->isFocused());
  EXPECT_EQ(GameObject::Find("NumericKeypad"), nullptr);
  // Hiding is not a finished entry: the pad closes without onEndEdit, so a listener never receives
  // a half-typed year.
  EXPECT_EQ(ends, 0);
}

TEST(UiInputField, StandardFieldEndsEditingOnAPressElsewhere) {
  World world;
  GameObject* canvas = NewCanvas("Canvas");
  InputField* name = NewInputField(canvas, "Name", {400, 90});
  // Moved to the top, the field covers y 530 to 620, which leaves the later tap at y 100 on empty
  // canvas.
  name->GetComponent<UIRect>()->Place(Anchor::Top, {0, -100}, {400, 90});
  world.Tap(Centre(name));
  EXPECT_TRUE(name->isFocused());
  EXPECT_EQ(name->keypad(), nullptr);  // letters come from the keyboard only
  // The line break is neither stored nor taken as the end of the entry: the Backspace below still
  // reaches the focused field.
  InputFeed::Text("Zoë\n");
  world.Step();
  EXPECT_EQ(name->text(), "Zoë");
  // The last letter takes two bytes in UTF-8, and one Backspace must remove both, or a broken
  // sequence would stay behind.
  world.PressKey(KeyCode::Backspace);
  EXPECT_EQ(name->text(), "Zo");
  world.Tap({640, 100});
  EXPECT_FALSE(name->isFocused());
}

// ---- touch targets ----

TEST(UiTouchTargets, ReportsButtonsBelowTheMinimumOnAPhone) {
  World world;
  GameObject* canvas = NewCanvas("Canvas");
  NewButton(canvas, "Tiny", "x", {60, 60});
  NewButton(canvas, "Big", "Go", {120, 110});
  InputField* year = NewInputField(canvas, "Year", {300, 100});
  year->contentType = InputField::ContentType::IntegerNumber;
  // New controls are centred, so the field is moved down, clear of the two buttons that would
  // otherwise share its place.
  year->GetComponent<UIRect>()->Place(Anchor::Bottom, {0, 60}, {300, 100});

  // A phone held landscape: 780 × 360 CSS px, so 0.5 px per canvas unit.
  auto small = FindSmallTouchTargets(780, 360, 48);
  // At 0.5 pixels per unit the second button is 60 × 55 and the field 150 × 50, both above 48,
  // while the first button is only 30 × 30. At 1024 × 768 the scale is 0.8, and its 60 units
  // become exactly 48, which still passes.
  ASSERT_EQ(small.size(), 1u);
  EXPECT_EQ(small[0].path, "Canvas/Tiny");
  EXPECT_NEAR(small[0].width, 30, 0.01f);
  // On a tablet everything is large enough.
  EXPECT_TRUE(FindSmallTouchTargets(1024, 768, 48).empty());

  // Every key of the number pad passes on the phone.
  world.Tap(Centre(year));
  ASSERT_NE(year->keypad(), nullptr);
  // The phone size is passed in as numbers, so the World keeps its own screen while the open pad
  // is measured.
  for (const auto& t : FindSmallTouchTargets(780, 360, 48)) EXPECT_EQ(t.path, "Canvas/Tiny");
}

// ---- world pointer targets ----

struct Recorder : PointerTarget {
  // Separate counters show not only that events arrive but also that none is repeated or left out.
  int downs = 0, drags = 0, ups = 0;
  // Each event overwrites this, so after a drag it holds the point of release.
  Vector3 lastWorld;
  void OnPointerDown(const PointerEvent& e) override {
    ++downs;
    lastWorld = e.worldPosition;
  }
  void OnPointerDrag(const PointerEvent& e) override {
    ++drags;
    lastWorld = e.worldPosition;
  }
  void OnPointerUp(const PointerEvent& e) override {
    ++ups;
    lastWorld = e.worldPosition;
  }
};

// Builds a world object that can be pressed. Its hit area comes from the sprite, so pos and
// sortingOrder decide both where it is hit and what it covers.
Recorder* MakeSticker(const char* name, Vector3 pos, int sortingOrder) {
  // Created on the first call and shared by all stickers for the rest of the process, so no test
  // may paint on it.
  static TexturePtr tex = MakeTexture(100, 100, "white");
  GameObject* go = GameObject::Create(name);
  go->transform().set_position(pos);
  auto* r = go->AddComponent<SpriteRenderer>();
  r->sprite = Sprite::Create(tex, {0, 0, 100, 100}, {0.5f, 0.5f}, 100);  // 1 × 1 world unit
  r->sortingOrder = sortingOrder;
  return go->AddComponent<Recorder>();
}

void MakeCamera() {
  GameObject* cam = GameObject::Create("Main Camera");
  // The camera stands at z -10 and looks towards positive z, so a smaller z is nearer to it. The
  // depth test relies on this.
  cam->transform().set_position({0, 0, -10});
  // The orthographic size is half the visible height: 10 units over 720 pixels.
  cam->AddComponent<Camera>()->orthographicSize = 5;  // 72 px per world unit on 1280 × 720
}

TEST(UiWorldPointer, TargetGetsDownDragUpWhenNoControlIsOver) {
  World world;
  MakeCamera();
  Recorder* sticker = MakeSticker("Sticker", {0, 0, 0}, 0);
  GameObject* canvas = NewCanvas("Canvas");
  Button* side = NewButton(canvas, "Side", "Side", {200, 100});
  // In the corner the button stays clear of the pointer's path, so the canvas exists without
  // interfering.
  side->GetComponent<UIRect>()->Place(Anchor::TopLeft, {20, -20}, {200, 100});

  world.Drag({640, 360}, {712, 360}, 3);  // ends one world unit to the right
  EXPECT_EQ(sticker->downs, 1);
  // The sticker reaches only 36 pixels from its centre, yet it receives all three drags and the
  // release at 72 pixels. Whoever takes the press keeps the pointer until it is let go.
  EXPECT_EQ(sticker->drags, 3);
  EXPECT_EQ(sticker->ups, 1);
  EXPECT_NEAR(sticker->lastWorld.x, 1.0f, 1e-4f);
  EXPECT_NEAR(sticker->lastWorld.y, 0.0f, 1e-4f);

  // Held without moving: a drag call every frame.
  world.MouseDown({640, 360});
  world.Step();
  EXPECT_FALSE(IsPointerOverUI());
  world.Step(4);
  // The frame of the press brings a down and no drag, so the four held frames take the count from
  // 3 to 7.
  EXPECT_EQ(sticker->drags, 7);
  world.MouseUp({640, 360});
  world.Step();
  EXPECT_EQ(sticker->ups, 2);

  // A press beside the sticker reaches nothing.
  world.Tap({640 + 200, 360});
  // The tap lands nearly 2.8 units away from a sticker that reaches only half a unit, so the count
  // stays where the hold left it.
  EXPECT_EQ(sticker->downs, 2);
}

TEST(UiWorldPointer, ButtonOverTheTargetTakesThePress) {
  World world;
  MakeCamera();
  Recorder* sticker = MakeSticker("Sticker", {0, 0, 0}, 0);
  GameObject* canvas = NewCanvas("Canvas");
  Button* cover = NewButton(canvas, "Cover", "Cover", {200, 200});
  int clicks = 0;
  cover->onClick.AddListener([&] { ++clicks; });

  world.MouseDown({640, 360});
  world.Step();
  EXPECT_TRUE(IsPointerOverUI());
  EXPECT_TRUE(Input::GetMouseButton(0));  // the raw input is untouched
  world.MouseUp({640, 360});
  world.Step();
  world.Drag({640, 360}, {900, 360}, 3);  // slides off the button: no click either
  // The second drag began on the button and left it, and even then the sticker beneath got
  // nothing: a press taken by the UI is never handed on to the world.
  EXPECT_EQ(sticker->downs + sticker->drags + sticker->ups, 0);
  EXPECT_EQ(clicks, 1);

  // A plain panel without controls blocks the world just the same.
  cover->gameObject().SetActive(false);
  // Blocking does not depend on how opaque the image is: at 30 percent alpha it still takes the
  // press.
  NewImage(canvas, "Backdrop", {400, 400}, Color{0, 0, 0, 0.3f});
  world.Tap({640, 360});
  EXPECT_EQ(sticker->downs, 0);
  // Without UI there, the world gets it.
  GameObject::Find("Backdrop")->SetActive(false);
  world.Tap({640, 360});
  EXPECT_EQ(sticker->downs, 1);
  EXPECT_FALSE(IsPointerOverUI());
}

TEST(UiWorldPointer, TopmostTargetBySortingOrderThenDepth) {
  World world;
  MakeCamera();
  Recorder* back = MakeSticker("Back", {0, 0, 0}, 1);
  // Shifted by 0.2 units, all three stickers still cover the tapped centre. This one wins by
  // sorting order alone, although "Nearer" is closer to the camera.
  Recorder* front = MakeSticker("Front", {0.2f, 0, 0}, 2);
  Recorder* nearer = MakeSticker("Nearer", {-0.2f, 0, -1}, 1);
  world.Tap({640, 360});
  EXPECT_EQ(front->downs, 1);
  front->gameObject().SetActive(false);
  world.Tap({640, 360});
  // With equal sorting orders the depth decides: z -1 is 9 units from the camera and z 0 is 10.
  EXPECT_EQ(nearer->downs, 1);
  EXPECT_EQ(back->downs, 0);
  // A target without a renderer uses its box.
  GameObject* boxed = GameObject::Create("Boxed");
  boxed->transform().set_position({3, 2, 0});
  Recorder* b = boxed->AddComponent<Recorder>();
  // A box of 2 × 1 units reaches 72 pixels sideways and 36 up and down from its centre. The tap 60
  // to the side hits, and the one 40 above misses.
  b->boxSize = {2, 1};
  world.Tap({640 + 3 * 72 + 60, 360 + 2 * 72});
  EXPECT_EQ(b->downs, 1);
  world.Tap({640 + 3 * 72, 360 + 2 * 72 + 40});
  EXPECT_EQ(b->downs, 1);
}

TEST(UiWorldPointer, UiObjectWithAPointerTargetIsDragged) {
  // A sticker on the canvas follows the pointer through its anchored position.
  struct UiSticker : PointerTarget {
    // The offset from pointer to object at the moment of the press, in canvas units. Without it
    // the object would jump so that its pivot sat under the pointer on the first drag.
    Vector2 grab;
    void OnPointerDown(const PointerEvent& e) override {
      auto* r = GetComponent<UIRect>();
      grab = r->anchoredPosition() - r->ScreenToAnchoredPosition(e.position);
    }
    void OnPointerDrag(const PointerEvent& e) override {
      auto* r = GetComponent<UIRect>();
      // The pointer is converted into canvas units before the offset is added, so the object keeps
      // pace with it at any canvas scale.
      r->set_anchoredPosition(r->ScreenToAnchoredPosition(e.position) + grab);
    }
  };
  World world(2048, 1536);
  GameObject* canvas = NewCanvas("Canvas");
  Image* img = NewImage(canvas, "Star", {100, 100});
  img->gameObject().AddComponent<UiSticker>();
  Rect before = img->GetComponent<UIRect>()->ScreenRect();
  // Picked up 20 and 30 pixels from the lower left corner, not at the pivot, so a lost offset
  // would show up in the distances below.
  Vector2 grab{before.x + 20, before.y + 30};
  world.Drag(grab, {grab.x + 320, grab.y - 160}, 4);
  Rect after = img->GetComponent<UIRect>()->ScreenRect();
  EXPECT_NEAR(after.x - before.x, 320, 0.01f);
  EXPECT_NEAR(after.y - before.y, -160, 0.01f);
  EXPECT_NEAR(img->GetComponent<UIRect>()->anchoredPosition().x, 200, 0.01f);  // 320 px / 1.6
}

// ---- text ----

TEST(UiText, DrawsInsideItsRectAndWrapsToItsWidth) {
  World world;
  GameObject* canvas = NewCanvas("Canvas");
  Text* t = NewText(canvas, "Label", "Pick a picture and put it together again", 40, {360, 300}, Color::white());
  t->alignment = TextAnchor::UpperLeft;
  // The font is dereferenced below, so the test has to stop here if there is none.
  ASSERT_NE(Font::Get(FontStyle::Regular), nullptr);

  std::vector<std::string> lines = t->Lines();
  EXPECT_GE(lines.size(), 3u);
  Font& font = *Font::Get(FontStyle::Regular);
  // Measuring works on code points, hence the decoding. Half a unit of slack covers rounding in
  // the sum of the glyph widths.
  for (auto& l : lines) EXPECT_LE(font.MeasureLine(DecodeUtf8(l), 40), 360.5f) << l;
  std::string joined;
  // Joining the lines with single spaces gives back the original only if no word was split and no
  // character was lost.
  for (auto& l : lines) joined += (joined.empty() ? "" : " ") + l;
  EXPECT_EQ(joined, t->text());  // breaks only at spaces

  Framebuffer fb = Render({0, 0, 0, 255});
  Rect r = t->GetComponent<UIRect>()->ScreenRect();
  int inside = 0, outside = 0;
  for (int y = 0; y < fb.height(); ++y)
    for (int x = 0; x < fb.width(); ++x) {
      // White text on black: pixels below half brightness are empty or the faint rim of a glyph,
      // and are not counted.
      if (fb.at(x, y).r < 128) continue;
      // The centre of the pixel row in screen coordinates, y up: row 0 of 720 is 719.5.
      float sy = fb.height() - y - 0.5f;
      bool in = x >= r.x - 1 && x < r.xMax() + 1 && sy >= r.y - 1 && sy < r.yMax() + 1;
      (in ? inside : outside)++;
    }
  // Without a minimum inside, a text that drew nothing at all would pass the check for stray
  // pixels.
  EXPECT_GT(inside, 500);
  EXPECT_EQ(outside, 0);

  // Line breaks and wrapping off.
  t->set_text("one\ntwo");
  EXPECT_EQ(t->lineCount(), 2);
  t->wrap = false;
  t->set_text("a very long line that will not wrap at all");
  // With wrapping off, only a line break in the text starts a new line, however narrow the
  // rectangle.
  EXPECT_EQ(t->lineCount(), 1);
  // A word too long for the width is broken between characters.
  t->wrap = true;
  t->set_text("Supercalifragilisticexpialidocious");
  EXPECT_GE(t->lineCount(), 2);
}

TEST(UiText, BestFitShrinksUntilTheTextFits) {
  World world;
  GameObject* canvas = NewCanvas("Canvas");
  Text* t = NewText(canvas, "Label", "Twelve pieces", 80, {200, 60});
  // Confirms the starting point: at size 80 the text does not fit in 200 units, so the single line
  // below is owed to the shrinking.
  EXPECT_GT(t->lineCount(), 1);
  t->bestFit = true;
  t->minFontSize = 10;
  EXPECT_EQ(t->lineCount(), 1);
}

TEST(UiText, Utf8DecodingIsSafe) {
  // C3 A4 carries the bits 0x03 and 0x24, so 0x03 × 64 + 0x24 = 0xE4. The three-byte sequence
  // gives 0x2000 + 0x180 + 0x10 = 0x2190.
  EXPECT_EQ(DecodeUtf8("a\xC3\xA4\xE2\x86\x90"), (std::u32string{U'a', 0xE4, 0x2190}));
  EXPECT_EQ(DecodeUtf8("\xC3"), std::u32string(1, 0xFFFD));            // truncated
  EXPECT_EQ(DecodeUtf8("\xC0\xAF"), (std::u32string{0xFFFD, 0xFFFD}));  // overlong
  // Only the first result is checked, so the test does not fix how many replacement characters a
  // surrogate yields.
  EXPECT_EQ(DecodeUtf8("\xED\xA0\x80").front(), 0xFFFDu);               // surrogate
  std::string s = "Zo\xC3\xAB";
  // Removes the last code point, both of its bytes, and not just the final byte.
  PopUtf8(s);
  EXPECT_EQ(s, "Zo");
  EXPECT_EQ(EncodeUtf8(DecodeUtf8("Zo\xC3\xAB\xE2\x86\x90")), "Zo\xC3\xAB\xE2\x86\x90");
}

// ---- drawing ----

TEST(UiDraw, RoundedBoxesMirroredPicturesClippingAndPressFeedback) {
  World world;
  GameObject* canvas = NewCanvas("Canvas");
  const Color panelColor{1, 0.5f, 0, 1};
  Image* panel = NewImage(canvas, "Panel", {400, 200}, panelColor, 40);
  panel->GetComponent<UIRect>()->Place(Anchor::TopLeft, {50, -50}, {400, 200});

  // A picture: left half red, right half blue; mirrored by x scale -1.
  auto tex = MakeTexture(4, 2, "halves");
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) tex->SetPixel(x, y, x < 2 ? Color{1, 0, 0, 1} : Color{0, 0, 1, 1});
  Image* arrow = NewImage(canvas, "Arrow", {200, 100}, Color::white());
  arrow->texture = tex;
  arrow->GetComponent<UIRect>()->Place(Anchor::TopRight, {-150, -100}, {200, 100});
  // Place puts the pivot at the anchor's corner, so moving it to the centre also shifts the
  // rectangle. The checks below read the position from ScreenRect for that reason.
  arrow->GetComponent<UIRect>()->pivot = {0.5f, 0.5f};  // mirrors in place

  // A scroll view whose content runs past its right edge.
  ScrollRect* view = NewScrollView(canvas, "View", {300, 150}, 900);
  view->GetComponent<UIRect>()->Place(Anchor::BottomLeft, {50, 50}, {300, 150});
  Image* wide = NewImage(&view->content->gameObject(), "Wide", {0, 0}, Color{0, 1, 0, 1}, 30);
  // Created without a size, the image takes that of its parent, the content, which is 900 units
  // wide and so runs 600 past the view.
  wide->GetComponent<UIRect>()->StretchToParent();

  // The empty label keeps glyphs away from the centre, where the plain button colour is read.
  Button* button = NewButton(canvas, "Button", "", {200, 100});

  Framebuffer fb = Render();
  Rect pr = panel->GetComponent<UIRect>()->ScreenRect();
  EXPECT_TRUE(Near(PixelAt(fb, pr.center()), panelColor));
  // One pixel in from both sides is about 55 pixels from the centre of the corner's arc, beyond
  // its radius of 40, so the background shows.
  EXPECT_TRUE(Near(PixelAt(fb, {pr.x + 1, pr.yMax() - 1}), ToColor({40, 40, 40, 255})));  // the corner is cut
  // Along the corner's arc the edge is anti-aliased: some pixel is between the two colours.
  bool blended = false;
  // At 12.5 pixels below the top, the arc is crossed about 11 pixels in, well within the 40 that
  // are scanned. Red is 40 in the background and 255 in the panel, so a value in between can only
  // come from blending.
  for (int i = 0; i < 40 && !blended; ++i) {
    Rgba8 p = PixelAt(fb, {pr.x + i + 0.5f, pr.yMax() - 12.5f});
    blended = p.r > 45 && p.r < 250;
  }
  EXPECT_TRUE(blended);

  Rect ar = arrow->GetComponent<UIRect>()->ScreenRect();
  EXPECT_TRUE(Near(PixelAt(fb, {ar.x + 20, ar.center().y}), {1, 0, 0, 1}));
  arrow->transform().set_localScale({-1, 1, 1});
  fb = Render();
  // The rectangle read before mirroring still holds because the picture turned about its centre.
  // The same point now shows the other half.
  EXPECT_TRUE(Near(PixelAt(fb, {ar.x + 20, ar.center().y}), {0, 0, 1, 1}));
  EXPECT_TRUE(Near(PixelAt(fb, {ar.xMax() - 20, ar.center().y}), {1, 0, 0, 1}));

  // The content is drawn inside the viewport only.
  Rect vr = view->viewport->ScreenRect();
  EXPECT_TRUE(Near(PixelAt(fb, {vr.xMax() - 2, vr.center().y}), {0, 1, 0, 1}));
  EXPECT_TRUE(Near(PixelAt(fb, {vr.xMax() + 2, vr.center().y}), ToColor({40, 40, 40, 255})));
  // Its left end keeps its rounded corner; the clipped right end is square.
  EXPECT_TRUE(Near(PixelAt(fb, {vr.x + 1, vr.yMax() - 1}), ToColor({40, 40, 40, 255})));
  // The image's own rounded corner lies 600 pixels further right. What ends here is the clip, so
  // the corner pixel is fully green.
  EXPECT_TRUE(Near(PixelAt(fb, {vr.xMax() - 1, vr.yMax() - 1}), {0, 1, 0, 1}));

  // Held, the button shrinks about its centre and darkens.
  Rect br = button->GetComponent<UIRect>()->ScreenRect();
  Vector2 edge{br.x + 4, br.center().y};
  EXPECT_TRUE(Near(PixelAt(fb, edge), Style::kButton));
  world.MouseDown(br.center());
  world.Step();
  fb = Render();
  // Four pixels inside the resting edge, shrinking and darkening both take the pixel away from the
  // resting colour. The wider tolerance demands a clear difference.
  EXPECT_FALSE(Near(PixelAt(fb, edge), Style::kButton, 10));
  EXPECT_TRUE(Near(PixelAt(fb, br.center()), Style::kButton * button->pressedTint));
  world.MouseUp(br.center());
  world.Step();
}

TEST(UiDraw, SplashImageStretchedOverTheScreenFades) {
  World world(1024, 768);
  GameObject* canvas = NewCanvas("Splash");
  auto tex = MakeTexture(2, 2, "logo");
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) tex->SetPixel(x, y, Color::white());
  Image* splash = NewImage(canvas, "Picture", {100, 100});
  splash->texture = tex;
  splash->GetComponent<UIRect>()->StretchToParent();
  ExpectRect(splash->GetComponent<UIRect>()->ScreenRect(), 0, 0, 1024, 768);
  // Half of white over black is 127.5, hence the expected 128 with a little room for rounding.
  splash->color.a = 0.5f;
  Framebuffer fb(1024, 768);
  fb.Clear({0, 0, 0, 255});
  // Goes through RenderPasses instead of calling DrawCanvases, so it fails if the canvas drawing
  // is not registered there.
  RenderPasses::DrawOverlays(fb);  // through the registered overlay pass
  EXPECT_NEAR(fb.at(0, 0).r, 128, 2);
  // The first and the last pixel of the buffer are opposite corners of the screen, so together
  // they show that the picture reaches every edge at full strength.
  EXPECT_NEAR(fb.at(1023, 767).r, 128, 2);
}

TEST(UiDraw, TheRendererDrawsTheCanvasOverTheWorld) {
  World world;
  MakeCamera();
  auto red = MakeTexture(2, 2, "red");
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) red->SetPixel(x, y, Color{1, 0, 0, 1});
  GameObject* piece = GameObject::Create("Piece");
  auto* r = piece->AddComponent<SpriteRenderer>();
  r->sprite = Sprite::Create(red, {0, 0, 2, 2}, {0.5f, 0.5f}, 1);  // 2 × 2 world units at the centre
  r->sortingOrder = 100;  // however high, the world stays under the UI
  GameObject* canvas = NewCanvas("Canvas");
  Image* badge = NewImage(canvas, "Badge", {40, 40}, Color{0, 0, 1, 1}, 0);

  SoftwareRenderer renderer;
  Framebuffer fb;
  // The buffer starts without a size, and the renderer gives it one as it draws.
  renderer.Render(fb);
  EXPECT_TRUE(Near(PixelAt(fb, Centre(badge)), {0, 0, 1, 1}));
  // The sprite reaches 72 pixels from the centre and the badge only 20, so 50 to the side shows
  // the world with no UI over it.
  EXPECT_TRUE(Near(PixelAt(fb, {640 + 50, 360}), {1, 0, 0, 1}));
}

TEST(UiDraw, SampleLayoutScreenshot) {
  World world(1280, 720);
  GameObject* canvas = NewCanvas("Canvas");
  Image* panel = NewImage(canvas, "Panel", {760, 520});
  panel->shadowColor = Style::kShadow;
  panel->outlineWidth = 4;
  panel->outlineColor = Style::kButton;
  GameObject* p = &panel->gameObject();
  Text* title = NewText(p, "Title", "Settings", 56, {700, 80});
  title->fontStyle = FontStyle::Bold;
  title->GetComponent<UIRect>()->Place(Anchor::Top, {0, -20}, {700, 80});
  Text* body = NewText(p, "Body", "Music, sounds and a birth year for grown-ups: äöü ß é ñ", 30, {420, 120});
  body->alignment = TextAnchor::UpperLeft;
  body->GetComponent<UIRect>()->Place(Anchor::TopLeft, {30, -110}, {420, 120});
  Toggle* music = NewToggle(p, "Music", {90, 90}, true);
  music->GetComponent<UIRect>()->Place(Anchor::TopRight, {-160, -120}, {90, 90});
  Toggle* sound = NewToggle(p, "Sound", {90, 90}, false);
  sound->GetComponent<UIRect>()->Place(Anchor::TopRight, {-40, -120}, {90, 90});
  Slider* pieces = NewSlider(p, "Pieces", {460, 70}, 1, 5, true);
  pieces->GetComponent<UIRect>()->Place(Anchor::Left, {30, -50}, {460, 70});
  // Sets the sample's position without raising a change event.
  pieces->SetValueWithoutNotify(3);
  InputField* year = NewInputField(p, "Year", {220, 80}, "Year");
  year->GetComponent<UIRect>()->Place(Anchor::Right, {-30, -50}, {220, 80});
  // Set before the tap further down, because the second picture needs the number pad.
  year->contentType = InputField::ContentType::IntegerNumber;
  Button* ok = NewButton(p, "Ok", "Start!", {240, 100});
  ok->GetComponent<UIRect>()->Place(Anchor::Bottom, {0, 30}, {240, 100});
  Button* arrow = NewButton(canvas, "Arrow", "\xE2\x86\x90", {110, 110});
  // The last argument centres the pivot while the button stays placed by its corner. That is why
  // the rectangle is the same before and after the mirroring, with no pivot change afterwards.
  arrow->GetComponent<UIRect>()->Place(Anchor::BottomLeft, {30, 30}, {110, 110}, true);
  ExpectRect(arrow->GetComponent<UIRect>()->ScreenRect(), 30, 30, 110, 110);
  arrow->transform().set_localScale({-1, 1, 1});
  ExpectRect(arrow->GetComponent<UIRect>()->ScreenRect(), 30, 30, 110, 110);

  world.Step();
  Framebuffer fb = Render({120, 190, 230, 255});
  // Only the writing is checked. The pictures are there to be looked at, and each run overwrites
  // them.
  ASSERT_TRUE(WritePng(fb, "/tmp/ui_layout.png"));
  // With the number pad open over it.
  world.Tap(Centre(year));
  ASSERT_NE(year->keypad(), nullptr);
  for (const char* k : {"2", "0", "1"}) world.Tap(Centre(KeypadKey(year, k)));
  fb = Render({120, 190, 230, 255});
  ASSERT_TRUE(WritePng(fb, "/tmp/ui_keypad.png"));
  // The year shown in the second picture came through the pad's keys, so this ties the picture to
  // working input.
  EXPECT_EQ(year->text(), "201");
}

}  // namespace

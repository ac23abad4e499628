// The screens' layout on the screen shapes the game is played on: every control reachable and
// big enough for a small finger, nothing under the banner strip, nothing off the screen, and the
// puzzle area clear of the buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "automation/Automation.h"
#include "app/Game.h"
#include "automation/LayoutReport.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Prefs.h"
#include "platform/Runtime.h"
#include "platform/Screen.h"
#include "platform/headless/World.h"
#include "platform/ui/Control.h"
#include "platform/ui/EventRouter.h"
#include "platform/ui/UIRect.h"
#include "catalogue/Names.h"

using namespace engine;

namespace {

struct ScreenShape {
  const char* name;
  int w, h;
};
// Phones and tablets in landscape, in CSS pixels (the canvas scales uniformly, so CSS pixels
// and device pixels give the same answers).
const ScreenShape kShapes[] = {{"16:9", 1280, 720},  {"16:10", 1280, 800}, {"4:3", 1024, 768},
                               {"phone 19.5:9", 844, 390}, {"tablet 4:3", 2048, 1536}};

// Every active, interactable control with its screen rectangle.
std::vector<std::pair<std::string, Rect>> Controls() {
  std::vector<std::pair<std::string, Rect>> out;
  for (GameObject* go : AllGameObjects()) {
    if (go->markedForDestruction() || !go->activeInHierarchy()) continue;
    auto* c = go->GetComponent<ui::Control>();
    auto* r = go->GetComponent<ui::UIRect>();
    if (!c || !r || !c->interactable) continue;
    // Controls inside a scroll view are checked by the scroll view's own rectangle.
    out.push_back({ui::PathOf(*go), r->ScreenRect()});
  }
  return out;
}

bool Inside(const Rect& inner, const Rect& outer) {
  return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f && inner.xMax() <= outer.xMax() + 0.5f &&
         inner.yMax() <= outer.yMax() + 0.5f;
}

bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.xMax() - 0.5f && b.x < a.xMax() - 0.5f && a.y < b.yMax() - 0.5f && b.y < a.yMax() - 0.5f;
}

// Checks one screen state: touch targets, the banner strip, the screen's edges, overlaps.
void CheckState(const std::string& where, const std::vector<std::string>& mayOverlap = {}) {
  float scale = std::min(Screen::width() / 1280.0f, Screen::height() / 720.0f);
  // At least 48 CSS px on the smallest screen; larger screens scale the same layout up.
  if (Screen::height() <= 400)
    for (const auto& t : ui::FindSmallTouchTargets(Screen::width(), Screen::height(), 48))
      ADD_FAILURE() << where << ": " << t.path << " is only " << t.width << "x" << t.height << " px";
  Rect screen{0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
  // The banner strip: 50 px at phone scale, measured in canvas units so it scales with the UI.
  float banner = 50.0f / (390.0f / 720.0f) * scale;
  auto controls = Controls();
  for (const auto& [path, r] : controls) {
    if (path.find("/Viewport/") != std::string::npos) continue;  // scrolled content
    if (!Overlap(r, screen)) continue;                            // slid away (the closed menu)
    EXPECT_TRUE(Inside(r, screen)) << where << ": " << path << " is cut by the screen's edge";
    // The banner is at most 728 canvas units wide, centred: beside it the strip is free (the
    // grown-ups' corner sits there, away from the child's buttons).
    bool besideBanner = r.xMax() <= Screen::width() / 2.0f - 364 * scale + 0.5f ||
                        r.x >= Screen::width() / 2.0f + 364 * scale - 0.5f;
    if (!besideBanner) {
      EXPECT_GE(r.y, banner - 0.5f) << where << ": " << path << " reaches into the banner strip";
    }
  }
  for (size_t i = 0; i < controls.size(); ++i)
    for (size_t j = i + 1; j < controls.size(); ++j) {
      const auto& a = controls[i];
      const auto& b = controls[j];
      bool nested = a.first.rfind(b.first + "/", 0) == 0 || b.first.rfind(a.first + "/", 0) == 0;
      bool allowed = false;
      for (const auto& m : mayOverlap)
        if (a.first.find(m) != std::string::npos || b.first.find(m) != std::string::npos) allowed = true;
      if (!nested && !allowed) {
        EXPECT_FALSE(Overlap(a.second, b.second)) << where << ": " << a.first << " overlaps " << b.first;
      }
    }
}

// The assembled picture's area on the screen is clear of every control.
void CheckPuzzleAreaClear(const std::string& where) {
  app::layout::Report r = app::layout::Take();
  ASSERT_TRUE(r.board) << where;
  app::layout::ScreenBox screen{0, 0, static_cast<float>(r.width), static_cast<float>(r.height)};
  EXPECT_TRUE(r.board->Inside(screen)) << where << ": the picture leaves the screen";
  for (const auto& c : r.controls) EXPECT_FALSE(c.box.Overlaps(*r.board)) << where << ": " << c.name << " covers the puzzle";
}

class LayoutTest : public ::testing::TestWithParam<ScreenShape> {};

TEST_P(LayoutTest, MenuFitsAndEveryTargetIsBigEnough) {
  World world(GetParam().w, GetParam().h);
  engine::Prefs::SetInt(names::prefs::GuideSeen, 1);  // past the first-launch guide
  app::Boot({"", app::kMenuScene});
  world.Step(2);
  CheckState(std::string(GetParam().name) + " menu");
  ASSERT_TRUE(app::automation::WhereIs("NextPage"));
  world.Tap(*app::automation::WhereIs("NextPage"));
  world.Step();
  CheckState(std::string(GetParam().name) + " menu page 2");
}

TEST_P(LayoutTest, PuzzleScreenFitsInEveryState) {
  World world(GetParam().w, GetParam().h);
  engine::Prefs::SetInt(names::prefs::GuideSeen, 1);  // past the first-launch guide
  app::Boot({"", app::kMenuScene});
  world.Step();
  world.Tap(*app::automation::WhereIs("Picture 1"));
  world.Step(2);
  std::string shape = GetParam().name;
  CheckState(shape + " before start", {"PiecesMenu"});
  CheckPuzzleAreaClear(shape + " before start");

  world.Tap(*app::automation::WhereIs("Arrow"));
  world.StepSeconds(0.6f);
  CheckState(shape + " menu open", {"PiecesMenu"});

  world.Tap(*app::automation::WhereIs("Arrow"));  // closes: the screen restarts
  world.Step(3);
  world.Tap(*app::automation::WhereIs("Start"));
  world.Step(2);
  ASSERT_TRUE(app::automation::IsActive("WhilePlaying"));
  CheckState(shape + " playing", {"PiecesMenu"});
  CheckPuzzleAreaClear(shape + " playing");

  world.PressKey(KeyCode::Escape);
  ASSERT_TRUE(app::automation::IsActive("PausePanel"));
  // Only the pause panel's own buttons take presses now (its dimmer blocks the rest).
  auto resume = app::automation::WhereIs("Resume");
  ASSERT_TRUE(resume);
  EXPECT_NE(ui::ControlAt(*resume), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Shapes, LayoutTest, ::testing::ValuesIn(kShapes),
                         [](const auto& info) {
                           std::string n = info.param.name;
                           for (char& c : n)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

}  // namespace

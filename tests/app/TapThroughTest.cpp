// A child taps twice: the tap that closes a panel, and a second one on the same
// spot a moment later, open nothing that lay under the close button, on the
// menu and on the puzzle screen, at every screen size we test.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Game.h"
#include "automation/Automation.h"
#include "catalogue/Names.h"
#include "platform/GameObject.h"
#include "platform/ImageCodec.h"
#include "platform/Prefs.h"
#include "platform/Scene.h"
#include "platform/Texture.h"
#include "platform/ads/AdStage.h"
#include "platform/headless/World.h"
#include "platform/ui/Control.h"
#include "platform/ui/EventRouter.h"
#include "platform/ui/UIRect.h"
#include "support/PressControl.h"

using namespace engine;

namespace {

struct Size {
  const char* name;
  int w, h;
};
// Phones sideways and upright (device and CSS pixels), tablets, the desktop,
// the smallest phone.
const Size kSizes[] = {{"phone", 2532, 1170},     {"phone css", 844, 390},     {"upright", 1170, 2532},
                       {"upright css", 390, 844}, {"tablet", 2048, 1536},      {"small tablet", 1280, 800},
                       {"desktop", 1920, 1080},   {"smallest phone", 667, 375}};

// Everything a stray tap could open.
const char* const kOpenable[] = {"SettingsPanel", "CreditsPanel",    "GatePanel",
                                 "RatePanel",     "CrossPromoPanel", "PausePanel"};

// The screen rectangle of the control that a press on NAME reaches.
Rect RectOf(const std::string& name) {
  auto at = app::automation::WhereIs(name);
  ui::Control* c = at ? ui::ControlAt(*at) : nullptr;
  return c ? c->GetComponent<ui::UIRect>()->ScreenRect() : Rect{};
}

bool IsUnder(const ui::Control& c, const std::string& ancestor) {
  for (const Transform* t = &c.transform(); t; t = t->parent())
    if (t->gameObject().name() == ancestor) return true;
  return false;
}

class TapThrough : public ::testing::TestWithParam<Size> {
 protected:
  std::unique_ptr<World> world;
  void SetUp() override { world = std::make_unique<World>(GetParam().w, GetParam().h); }

  void Tap(const std::string& name) {
    ASSERT_TRUE(test::PressControl(*world, name)) << name << " is not on the screen";
    world->StepSeconds(0.6f);
  }
  // Taps the close button, then the same point again after `ms`: the panel is
  // gone and nothing else opened but `under` (the panel it came from), and the
  // scene is the same.
  void CloseTwice(const std::string& close, const std::string& panel, int ms, const std::string& under = {}) {
    SCOPED_TRACE(close + " tapped twice " + std::to_string(ms) + " ms apart");
    auto at = app::automation::WhereIs(close);
    ASSERT_TRUE(at) << close << " is not on the screen";
    Rect spot = RectOf(close);
    std::string scene = SceneManager::activeSceneName();
    world->Tap(*at);
    world->StepSeconds(ms / 1000.0f);
    world->Tap(*at);
    world->StepSeconds(0.6f);
    EXPECT_FALSE(app::automation::IsActive(panel));
    for (const char* other : kOpenable)
      if (other != under) {
        EXPECT_FALSE(app::automation::IsActive(other)) << other << " opened";
      }
    if (!under.empty()) {
      EXPECT_TRUE(app::automation::IsActive(under)) << under << " closed too";
    }
    // Nothing that takes a press lay under the close button (only the panel it
    // came from). The settings panel is wider than the room between the menu's
    // top-right buttons on the 1280 unit wide canvases, so its close still sits
    // over one there: the guard alone covers it.
    if (close != "closeSettings")
      for (Vector2 p : {spot.center(), Vector2{spot.x + 2, spot.y + 2}, Vector2{spot.xMax() - 2, spot.y + 2},
                        Vector2{spot.x + 2, spot.yMax() - 2}, Vector2{spot.xMax() - 2, spot.yMax() - 2}})
        if (ui::Control* c = ui::ControlAt(p); c && (under.empty() || !IsUnder(*c, under)))
          ADD_FAILURE() << close << " sits over " << ui::PathOf(c->gameObject());
    EXPECT_EQ(SceneManager::activeSceneName(), scene);
  }
  void GrownUpsPanels(int ms) {
    Tap("settingOpen");
    CloseTwice("closeSettings", "SettingsPanel", ms);
    Tap("settingOpen");
    Tap("credits");
    CloseTwice("closeCredits", "CreditsPanel", ms,
               "SettingsPanel");  // credits go back to settings
    Tap("closeSettings");
    Tap("settingOpen");
    Tap("privacy");
    CloseTwice("CloseGate", "GatePanel", ms, "SettingsPanel");
    Tap("RateUs");
    CloseTwice("CloseRate", "RatePanel", ms, "SettingsPanel");
    Tap("closeSettings");
  }
  void FullScreenAd(int ms) {
    Texture t(8, 4, "creative");
    auto creative = std::make_shared<ads::Creative>();
    creative->image = "creative.png";
    creative->bytes = ImageCodec::EncodePng(t);
    ASSERT_TRUE(ads::AdStage::ShowFullScreen(creative, false, [](bool) {}));
    world->Step();
    CloseTwice("AdClose", "AdFullScreen", ms);
  }
};

TEST_P(TapThrough, ASecondTapOnACloseButtonOpensNothingUnderIt) {
  app::Boot({"", app::kMenuScene});  // a fresh data folder: the first-launch guide shows
  world->StepSeconds(0.5f);
  for (int ms : {50, 200}) {
    SCOPED_TRACE("menu");
    if (ms == 50) {
      ASSERT_TRUE(app::automation::IsActive("Guide"));
      CloseTwice("GuideSkip", "Guide", ms);
    }
    GrownUpsPanels(ms);
    FullScreenAd(ms);
  }

  Tap("Picture 1");
  ASSERT_EQ(SceneManager::activeSceneName(), "GameScene");
  for (int ms : {50, 200}) {
    SCOPED_TRACE("puzzle screen");
    GrownUpsPanels(ms);
    FullScreenAd(ms);
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, TapThrough, ::testing::ValuesIn(kSizes), [](const auto& info) {
  std::string n;
  for (char c : std::string(info.param.name)) n += c == ' ' ? '_' : c;
  return n;
});

}  // namespace

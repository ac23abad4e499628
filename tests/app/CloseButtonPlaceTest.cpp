// A grown-ups' panel's close button lies over none of the screen's own controls: a child who taps
// the same spot again once the panel is gone meets nothing. On the menu and on the puzzle screen
// while playing (its top rows are the fullest), for the settings, credits, rate-us and the gate,
// at every screen shape we test, either way up.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SceneChecks.h"
#include "app/Game.h"
#include "automation/Automation.h"
#include "automation/LayoutReport.h"
#include "catalogue/Names.h"
#include "platform/Prefs.h"
#include "platform/headless/World.h"
#include "support/PressControl.h"

using namespace engine;

namespace {

bool OnAPanelCanvas(const std::string& path) {
  for (const char* p : {"GrownUps/", "ParentGate/", "NumericKeypad/"})
    if (path.rfind(p, 0) == 0) return true;
  return false;
}

class CloseButtonPlace : public ::testing::TestWithParam<scenechecks::Size> {
 protected:
  std::unique_ptr<World> world;
  void SetUp() override {
    world = std::make_unique<World>(GetParam().w, GetParam().h);
    Prefs::SetInt(names::prefs::GuideSeen, 1);
    app::Boot({"", app::kMenuScene});
    world->StepSeconds(0.5f);
  }
  void Press(const std::string& name) {
    ASSERT_TRUE(test::PressControl(*world, name)) << name << " is not on the screen";
    world->StepSeconds(0.4f);
  }
  void ClearOfTheScreen(const std::string& where, const std::string& close) {
    auto report = app::layout::Take();
    const app::layout::ScreenBox* box = nullptr;
    for (const auto& c : report.controls)
      if (c.name.size() >= close.size() && c.name.compare(c.name.size() - close.size(), close.size(), close) == 0)
        box = &c.box;
    ASSERT_NE(box, nullptr) << where << ": no " << close;
    // The picture chooser counts by its pictures (the report lists the scroll view, margins and all).
    std::vector<app::layout::NamedBox> under;
    for (const auto& c : report.controls)
      if (!OnAPanelCanvas(c.name) && c.name.find("Chooser") == std::string::npos) under.push_back(c);
    const app::layout::ScreenBox screen{0, 0, static_cast<float>(GetParam().w), static_cast<float>(GetParam().h)};
    for (int i = 1; i <= 40; ++i) {
      std::string name = "Picture " + std::to_string(i);
      if (!app::automation::IsActive(name)) continue;
      app::layout::ScreenBox b = scenechecks::BoxOf(name);
      if (b.width > 0 && b.Overlaps(screen)) under.push_back({name, b});
    }
    for (const auto& c : under) EXPECT_FALSE(box->Overlaps(c.box)) << where << ": " << close << " lies over " << c.name;
  }
  void EveryPanel(const std::string& where) {
    Press("settingOpen");
    ClearOfTheScreen(where + ", settings", "closeSettings");
    Press("credits");
    ClearOfTheScreen(where + ", credits", "closeCredits");
    Press("closeCredits");
    Press("RateUs");
    ClearOfTheScreen(where + ", rate-us", "CloseRate");
    Press("CloseRate");
    Press("privacy");
    ClearOfTheScreen(where + ", the gate", "CloseGate");
    Press("CloseGate");
    Press("closeSettings");
  }
};

TEST_P(CloseButtonPlace, NoCloseButtonLiesOverTheScreensControls) {
  EveryPanel("menu");
  Press("Picture 1");
  Press("Start");
  world->StepSeconds(0.6f);
  ASSERT_TRUE(app::automation::IsActive("Pause"));
  EveryPanel("playing");
}

INSTANTIATE_TEST_SUITE_P(Screens, CloseButtonPlace, ::testing::ValuesIn(scenechecks::kSizes),
                         [](const auto& info) { return scenechecks::TestName(info); });

}  // namespace

// The settings panel holds as many rows as the game's features add: each one on some page, at a
// grown-up's finger size, on the screen and above the banner strip, clear of every other control,
// and pressed it does what its feature asked; the first page, where the links are, is what opens.
// Held sideways and upright, and when the phone turns while the panel is up.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "app/Game.h"
#include "automation/Automation.h"
#include "automation/LayoutReport.h"
#include "catalogue/Names.h"
#include "grownups/SettingsExtras.h"
#include "look/Look.h"
#include "platform/Prefs.h"
#include "platform/Screen.h"
#include "platform/headless/World.h"
#include "platform/ui/Canvas.h"
#include "support/PressControl.h"

using namespace engine;

namespace {

struct Size {
  const char* name;
  int w, h;
  float ratio;  // screen pixels per CSS px
};
const Size kSizes[] = {{"phone", 2532, 1170, 3},         {"phone_css", 844, 390, 1},
                       {"upright", 1170, 2532, 3},       {"upright_css", 390, 844, 1},
                       {"tablet", 2048, 1536, 2},        {"tablet_upright", 1536, 2048, 2},
                       {"small_tablet", 1280, 800, 1},   {"desktop", 1920, 1080, 1},
                       {"smallest_phone", 667, 375, 1},  {"smallest_upright", 375, 667, 1}};
constexpr float kGrownUpCss = 48;

// As many rows as the features of the game add, with labels as long as theirs.
const char* const kLabels[] = {"Calm mode: off",       "High contrast: off", "Switch scanning: off",
                               "Scan speed: slow",     "Bigger puzzles: off", "Parents' corner",
                               "My photos",            "Show the guide",      "Sounds: on"};
constexpr int kRows = sizeof(kLabels) / sizeof(kLabels[0]);

class SettingsRows : public ::testing::TestWithParam<Size> {
 protected:
  std::unique_ptr<World> world;
  std::map<std::string, int> pressed;
  int width = 0, height = 0;  // the screen now

  void SetUp() override {
    width = GetParam().w;
    height = GetParam().h;
    world = std::make_unique<World>(width, height);
    for (const auto& e : std::vector(app::SettingsExtras::All())) app::SettingsExtras::Remove(e.name);
    for (int i = 0; i < kRows; ++i) {
      std::string name = "Row" + std::to_string(i + 1);
      app::SettingsExtras::Add({name, "play", kLabels[i], [this, name] { ++pressed[name]; }});
    }
    Prefs::SetInt(names::prefs::GuideSeen, 1);
    app::Boot({"", app::kMenuScene});
    world->StepSeconds(0.5f);
  }

  void Press(const std::string& name) {
    ASSERT_TRUE(test::PressControl(*world, name)) << name << " is not on the screen";
    world->StepSeconds(0.3f);
  }

  // The panel's controls on the screen now; checks their sizes and places on the way.
  std::vector<app::layout::NamedBox> CheckPage(const std::string& where) {
    const Size& s = GetParam();
    auto report = app::layout::Take();
    const app::layout::ScreenBox screen{0, 0, static_cast<float>(width), static_cast<float>(height)};
    std::vector<app::layout::NamedBox> panel;
    for (const auto& c : report.controls)
      if (c.name.rfind("GrownUps/SettingsPanel/", 0) == 0) panel.push_back(c);
    EXPECT_FALSE(panel.empty()) << where;
    auto* canvas = GameObject::Find("GrownUps")->GetComponent<ui::Canvas>();
    const float banner = app::look::kBannerReserve * canvas->scaleFactor();
    for (size_t i = 0; i < panel.size(); ++i) {
      const auto& c = panel[i];
      float w = c.box.width / s.ratio, h = c.box.height / s.ratio;
      EXPECT_TRUE(w >= kGrownUpCss - 0.5f && h >= kGrownUpCss - 0.5f)
          << where << ": " << c.name << " is " << w << " x " << h << " CSS px";
      EXPECT_TRUE(c.box.Inside(screen)) << where << ": " << c.name << " leaves the screen";
      EXPECT_LE(c.box.bottom(), height - banner + 0.5f) << where << ": " << c.name << " is in the banner strip";
      for (size_t j = i + 1; j < panel.size(); ++j)
        EXPECT_FALSE(c.box.Overlaps(panel[j].box)) << where << ": " << c.name << " overlaps " << panel[j].name;
    }
    return panel;
  }

  static bool Shows(const std::vector<app::layout::NamedBox>& page, const std::string& leaf) {
    for (const auto& c : page)
      if (c.name.size() >= leaf.size() && c.name.compare(c.name.size() - leaf.size(), leaf.size(), leaf) == 0 &&
          (c.name.size() == leaf.size() || c.name[c.name.size() - leaf.size() - 1] == '/'))
        return true;
    return false;
  }

  // Goes through every page from the first, pressing each added row it shows; how many pages.
  int PressEveryRow(const std::string& where) {
    std::map<std::string, int> seen;
    int pages = 0;
    for (; pages < 12; ++pages) {
      std::string here = where + ", page " + std::to_string(pages + 1);
      auto page = CheckPage(here);
      if (pages == 0) {
        for (const char* own : {"music", "credits", "RateUs", "privacy", "likeus", "closeSettings"})
          EXPECT_TRUE(Shows(page, own)) << here << ": no " << own;
      }
      for (int i = 1; i <= kRows; ++i) {
        std::string name = "Row" + std::to_string(i);
        if (!Shows(page, name)) continue;
        ++seen[name];
        int before = pressed[name];
        Press(name);
        EXPECT_EQ(pressed[name], before + 1) << here << ": " << name << " did not act";
      }
      if (!Shows(page, "SettingsNext")) break;
      Press("SettingsNext");
    }
    for (int i = 1; i <= kRows; ++i)
      EXPECT_EQ(seen["Row" + std::to_string(i)], 1) << where << ": Row" << i << " is on " << seen["Row" + std::to_string(i)]
                                                    << " pages";
    return pages + 1;
  }
};

TEST_P(SettingsRows, EveryRowFitsAtAFingersSizeOnSomePage) {
  Press("settingOpen");
  int pages = PressEveryRow("open");
  if (pages > 1) {
    // Back to the first page, one turn at a time, and a panel opened again starts there.
    for (int i = 1; i < pages; ++i) Press("SettingsBack");
    EXPECT_TRUE(Shows(CheckPage("back to the first page"), "privacy"));
    Press("SettingsNext");
    Press("closeSettings");
    Press("settingOpen");
    EXPECT_TRUE(Shows(CheckPage("opened again"), "privacy"));
  }
  EXPECT_TRUE(app::automation::IsActive("SettingsPanel"));

  // The phone turns while the panel is up: it lays itself out again for the new shape.
  std::swap(width, height);
  Screen::Set(width, height);
  world->StepSeconds(0.3f);
  PressEveryRow("turned");
}

INSTANTIATE_TEST_SUITE_P(Screens, SettingsRows, ::testing::ValuesIn(kSizes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

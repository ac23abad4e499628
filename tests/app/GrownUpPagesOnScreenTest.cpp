// The grown-ups' own pages behind the gate (the parents' corner, the photos) lie wholly on the
// screen at every shape we test, either way up: their sheet, their close button and what they
// hold. Laid out for a wide screen only, they ran off an upright phone's sides, close button and all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneChecks.h"
#include "app/Game.h"
#include "automation/Automation.h"
#include "automation/LayoutReport.h"
#include "catalogue/Names.h"
#include "pictures/Pictures.h"
#include "platform/GameObject.h"
#include "platform/Prefs.h"
#include "platform/Screen.h"
#include "platform/headless/World.h"
#include "platform/ui/UIRect.h"
#include "shell/ParentLock.h"
#include "support/PressControl.h"

using namespace engine;

namespace {

struct Page {
  const char* row;    // the settings row that asks the gate
  const char* modal;  // the page's modal, whose "Panel" is its sheet
  const char* close;
  std::vector<std::string> inside;  // more of what it holds
};

std::vector<Page> Pages() {
  std::vector<std::string> cells = {"RestAfter", "RestNote", "PlayedWeek"};
  for (int i = 1; i <= app::PictureLibrary::Get().count(); ++i) cells.push_back("Finished" + std::to_string(i));
  return {{"Corner", "CornerPanel", "closeCorner", cells},
          {"Photos", "PhotosPanel", "closePhotos", {"CropArea", "PhotoMessage", "AddPhoto"}}};
}

class GrownUpPagesOnScreen : public ::testing::TestWithParam<scenechecks::Size> {};

TEST_P(GrownUpPagesOnScreen, KeepTheirSheetCloseButtonAndContentsOnTheScreen) {
  World world(GetParam().w, GetParam().h);
  Prefs::SetInt(names::prefs::GuideSeen, 1);
  app::Boot({"", app::kMenuScene});
  world.Step(2);
  auto press = [&](const std::string& name) {
    ASSERT_TRUE(test::PressControl(world, name)) << name << " is not on the screen";
    world.StepSeconds(0.1f);
  };
  const app::layout::ScreenBox screen{0, 0, static_cast<float>(GetParam().w), static_cast<float>(GetParam().h)};
  for (const Page& page : Pages()) {
    SCOPED_TRACE(page.modal);
    press("settingOpen");
    ASSERT_TRUE(test::ShowSettingsRow(world, page.row));
    press(page.row);
    press("Year");
    for (char c : std::to_string(ParentLock::YearsBack(30))) press(std::string(1, c));
    press("OK");
    press("Confirm");
    GameObject* modal = GameObject::Find(page.modal);
    ASSERT_TRUE(modal && modal->activeInHierarchy()) << "the gate did not open it";
    Transform* sheet = modal->transform().Find("Panel");
    ASSERT_NE(sheet, nullptr);
    const Rect r = sheet->gameObject().GetComponent<ui::UIRect>()->ScreenRect();
    EXPECT_TRUE((app::layout::ScreenBox{r.x, Screen::height() - r.yMax(), r.width, r.height}.Inside(screen)))
        << "its sheet runs off the screen";
    std::vector<std::string> names = page.inside;
    names.push_back(page.close);
    for (const std::string& name : names) {
      app::layout::ScreenBox b = scenechecks::BoxOf(name);
      EXPECT_GT(b.width, 0) << name;
      EXPECT_TRUE(b.Inside(screen)) << name << " runs off the screen at " << b.x << "," << b.y << " " << b.width << "x"
                                    << b.height;
    }
    press(page.close);
    GameObject* still = GameObject::Find(page.modal);  // the corner's page is gone, the photos' hidden
    EXPECT_TRUE(!still || !still->activeInHierarchy()) << "its close button did not close it";
    world.StepSeconds(0.6f);  // past the close button's tap guard
    press("closeSettings");
    world.StepSeconds(0.6f);
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, GrownUpPagesOnScreen, ::testing::ValuesIn(scenechecks::kSizes),
                         [](const auto& info) { return scenechecks::TestName(info); });

}  // namespace

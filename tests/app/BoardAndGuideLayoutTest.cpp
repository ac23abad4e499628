// The sticker board and the first-launch guide on every screen shape: everything on the screen,
// nothing over anything else, a sticker never lost under a button or off the screen, and the
// guide's words on one line inside its window.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "automation/Automation.h"
#include "app/Game.h"
#include "automation/LayoutReport.h"
#include "app/SceneChecks.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Prefs.h"
#include "platform/Scene.h"
#include "platform/Screen.h"
#include "platform/SpriteRenderer.h"
#include "platform/headless/World.h"
#include "platform/ui/Font.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"
#include "catalogue/Names.h"
#include "shell/StickerBook.h"

using namespace engine;
using app::layout::NamedBox;
using app::layout::ScreenBox;

namespace {

// Plays the sticker board and the first-launch guide at each size in scenechecks::kSizes and
// compares the boxes of what is drawn, in screen pixels. The board test drags a sticker to bad
// places and checks where it settles and what the sticker book keeps. The guide test walks through
// four pictures, measuring window, buttons and text. Saved preferences and the book must be
// prepared before the menu is booted, since they decide whether the guide appears and which
// stickers lie on the board. A missing sprite yields a default box here instead of a crash.
ScreenBox BoxOfSprite(const std::string& object) {
  GameObject* go = GameObject::Find(object);
  auto* r = go ? go->GetComponent<SpriteRenderer>() : nullptr;
  if (!r) return {};
  Bounds b = r->bounds();
  return app::layout::FromWorld(b.min(), b.max());
}

// Shares its name with the engine's Screen class. In front of `::` C++ looks up only types and
// namespaces, so Screen::width() still reaches the class. The size is read at each call and so
// follows the current World.
ScreenBox Screen() { return {0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}; }

// Every box on the screen and clear of every other one.
void CheckApart(const std::string& where, const std::vector<NamedBox>& boxes) {
  // Starting `j` after `i` checks each pair once: three boxes give 0-1, 0-2 and 1-2.
  for (size_t i = 0; i < boxes.size(); ++i) {
    EXPECT_TRUE(boxes[i].box.Inside(Screen())) << where << ": " << boxes[i].name << " is cut by the screen's edge";
    for (size_t j = i + 1; j < boxes.size(); ++j)
      EXPECT_FALSE(boxes[i].box.Overlaps(boxes[j].box)) << where << ": " << boxes[i].name << " overlaps "
                                                        << boxes[j].name;
  }
}

// Reaches the board by way of the menu, as a player does. The caller must have marked the guide as
// seen and granted the stickers beforehand. It returns void because ASSERT macros need that.
void OpenBoard(World& world) {
  app::Boot({"", app::kMenuScene});
  world.Step(2);
  world.Tap(*app::automation::WhereIs("Stickers"));
  world.Step(3);
  ASSERT_EQ(SceneManager::activeSceneName(), std::string(names::scene::StickerBoard));
}

class BoardAndGuideLayoutTest : public ::testing::TestWithParam<scenechecks::Size> {};

TEST_P(BoardAndGuideLayoutTest, AStickerDroppedUnderAButtonOrOffTheScreenComesBackOntoTheBoard) {
  const scenechecks::Size s = GetParam();
  World world(s.w, s.h);
  Prefs::SetInt(names::prefs::GuideSeen, 1);
  // The book is reached through static calls, so it is reloaded before the grants to keep out what
  // a run at another size left in memory.
  StickerBook::Reload();
  ASSERT_TRUE(StickerBook::Grant("01_lion", 0));
  ASSERT_TRUE(StickerBook::Grant("05_dog", 4));
  OpenBoard(world);
  ASSERT_TRUE(app::automation::WhereIs("Sticker 1"));
  world.Tap(*app::automation::WhereIs("Sticker 1"));  // the turn buttons come
  world.Step();

  const ScreenBox board = BoxOfSprite("Board");
  const Vector2 home = *app::automation::WhereIs("Home"), turn = *app::automation::WhereIs("TurnRight");
  // Two drops land on buttons and two miss the screen: 40 pixels past the left edge, and 60 past
  // the height. At 1280 by 720 the last two are (-40, 360) and (640, 780).
  const Vector2 drops[] = {home, turn, {-40, s.h * 0.5f}, {s.w * 0.5f, s.h + 60.0f}};
  for (const Vector2 drop : drops) {
    // The sticker's place is looked up anew for each drag, because the drop before has moved it.
    world.Drag(*app::automation::WhereIs("Sticker 1"), drop, 8);
    // Time for the sticker to come back and settle before it is measured.
    world.StepSeconds(0.6f);
    const std::string where = s.Name() + " dropped at " + std::to_string(int(drop.x)) + "," + std::to_string(int(drop.y));
    std::vector<NamedBox> shown = app::layout::Take().controls;
    const ScreenBox lion = BoxOfSprite("Sticker 1");
    EXPECT_TRUE(lion.Inside(board)) << where << ": the sticker is not wholly on the board";
    for (const auto& c : shown) EXPECT_FALSE(lion.Overlaps(c.box)) << where << ": the sticker lies under " << c.name;
    // Kept where it came to rest.
    const Vector3 p = GameObject::Find("Sticker 1")->transform().position();
    // The book keeps world positions, so they compare directly with the transform, without going
    // through pixels.
    EXPECT_NEAR(StickerBook::All().at("01_lion").position.x, p.x, 1e-3f) << where;
    EXPECT_NEAR(StickerBook::All().at("01_lion").position.y, p.y, 1e-3f) << where;
  }
  // The board and the buttons keep apart.
  std::vector<NamedBox> shown = app::layout::Take().controls;
  // The board is no control, so it is added by hand to be checked against every button. The
  // stickers stay out of the list, as they are meant to lie on the board.
  shown.push_back({"Board", board});
  CheckApart(s.Name() + " board", shown);
}

TEST_P(BoardAndGuideLayoutTest, EveryPictureOfTheGuideFitsTheScreenWithItsWordsOnOneLine) {
  const scenechecks::Size s = GetParam();
  World world(s.w, s.h);
  // GuideSeen is not set here, unlike in the board test, so the menu opens with the guide.
  app::Boot({"", app::kMenuScene});
  world.Step(2);
  for (int step = 0; step < 4; ++step) {
    world.StepSeconds(0.6f);  // popped in
    const std::string where = s.Name() + " guide picture " + std::to_string(step + 1);
    ASSERT_TRUE(app::automation::IsActive("GuideWindow")) << where;
    const ScreenBox window = scenechecks::BoxOf("GuideWindow");
    // GuideNext is left out of this pairing and is held only to the screen's edges further down.
    CheckApart(where, {{"GuideWindow", window}, {"GuideSkip", scenechecks::BoxOf("GuideSkip")}});
    // The smaller ratio decides. At 1024 by 768 the ratios are 0.8 and about 1.07, so the strip is
    // 76.8 pixels high and the window may reach down to 691.2, plus half a pixel for rounding.
    const float banner = 96 * std::min(s.w / 1280.0f, s.h / 720.0f);  // the banner strip, in pixels
    EXPECT_LE(window.bottom(), s.h - banner + 0.5f) << where << ": the window reaches into the banner strip";
    EXPECT_TRUE(scenechecks::BoxOf("GuideNext").Inside(Screen())) << where << ": the next button is cut by the screen's edge";

    auto* text = GameObject::Find("GuideText")->GetComponent<ui::Text>();
    const ScreenBox label = scenechecks::BoxOf("GuideText");
    EXPECT_TRUE(label.Inside(window)) << where;
    const float scale = std::min(s.w / 1280.0f, s.h / 720.0f);
    const std::vector<std::string> lines = text->Lines();
    ASSERT_EQ(lines.size(), 1u) << where;
    ui::Font* font = ui::Font::Get(text->fontStyle);
    ASSERT_TRUE(font);
    const std::u32string line = ui::DecodeUtf8(lines[0]);
    // Font sizes are set for a 1280 by 720 layout, so they are scaled and rounded to whole pixels
    // before measuring: at 0.8, size 33 becomes 26.
    auto width = [&](float size) { return font->MeasureLine(line, static_cast<int>(std::lround(size * scale))); };
    // As large as it is set, or shrunk by best fit, the line fits its label.
    EXPECT_TRUE(width(text->fontSize) <= label.width || (text->bestFit && width(text->minFontSize) <= label.width))
        << where << ": \"" << lines[0] << "\" is wider than its label";
    // Moves the guide on to the picture that the next round checks, so each round depends on this
    // tap.
    world.Tap(*app::automation::WhereIs("GuideNext"));
    world.Step();
  }
}

// Runs both tests once per size and puts the size's name into the test name, so a failure tells
// which shape broke.
INSTANTIATE_TEST_SUITE_P(Shapes, BoardAndGuideLayoutTest, ::testing::ValuesIn(scenechecks::kSizes),
                         [](const auto& info) { return scenechecks::TestName(info); });

}  // namespace

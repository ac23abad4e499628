// Every button a child presses clicks: one "PopButton" per press, on the menu and on every state
// of the puzzle screen.
#include <gtest/gtest.h>

#include <string>

#include "automation/Automation.h"
#include "app/Game.h"
#include "platform/MessageBus.h"
#include "platform/Prefs.h"
#include "platform/headless/World.h"
#include "catalogue/Messages.h"
#include "catalogue/Names.h"

using namespace engine;

namespace {

struct ClickCounter : Object {
  int clicks = 0;
  void OnClick(const Message&) { ++clicks; }
};

TEST(ClickTest, EveryButtonClicksOnce) {
  World world;
  ClickCounter counter;
  MessageBus::AddListener(msg::PopButton, Listener::Of(&counter, &ClickCounter::OnClick));
  engine::Prefs::SetInt(names::prefs::GuideSeen, 1);  // past the first-launch guide
  app::Boot({"", app::kMenuScene});
  world.Step(2);

  auto press = [&](const std::string& name, float settle) {
    auto at = app::automation::WhereIs(name);
    ASSERT_TRUE(at) << name << " is not on the screen";
    int before = counter.clicks;
    world.Tap(*at);
    EXPECT_EQ(counter.clicks, before + 1) << name << " did not click once";
    world.StepSeconds(settle);
  };
  press("NextPage", 0.1f);
  press("PreviousPage", 0.1f);
  press("Picture 1", 0.2f);
  press("Arrow", 0.6f);   // the piece-count menu opens
  press("Arrow", 0.3f);   // and closes
  press("Start", 1.0f);
  press("Hint", 0.2f);
  press("Pause", 0.1f);
  press("Resume", 0.1f);
  press("Restart", 1.0f);  // a puzzle is under way: the first tap only asks
  press("Restart", 0.3f);  // the second, after a pause, restarts it
  press("NextPicture", 0.3f);
  press("Home", 0.3f);
  EXPECT_TRUE(app::automation::WhereIs("Picture 1"));  // back on the menu
  MessageBus::RemoveListener(msg::PopButton, Listener::Of(&counter, &ClickCounter::OnClick));
}

}  // namespace

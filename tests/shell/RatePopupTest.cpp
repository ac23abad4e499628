// The rate-us popup: the stars a tap fills, and where the rate button leads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/MessageBus.h"
#include "platform/Texture.h"
#include "platform/headless/World.h"
#include "platform/ui/Factory.h"
#include "catalogue/Messages.h"
#include "shell/RatePopup.h"
#include "shell/ShellTestSupport.h"

using namespace engine;

namespace {

struct Requests : shelltest::Heard {
  Requests() : Heard(msg::PARENTGATE, msg::PARENTGATEHIDE) {}
  std::vector<std::string> gate() const { return Strings(msg::PARENTGATE); }
  int hides() const { return Count(msg::PARENTGATEHIDE); }
};

struct Popup {
  RatePopup* popup;
  GameObject* panel;
  std::vector<ui::Image*> stars;

  explicit Popup(World& world) {
    GameObject* canvas = ui::NewCanvas("Canvas");
    panel = &ui::NewImage(canvas, "RatePanel", {600, 400})->gameObject();
    // Wired before it wakes, as a scene builder does it.
    GameObject* host = GameObject::Create("RateUs");
    host->SetActive(false);
    popup = host->AddComponent<RatePopup>();
    popup->RateUsPanel = Ref<GameObject>(panel);
    popup->fillStar = MakeTexture(1, 1, "full");
    popup->emptyStar = MakeTexture(1, 1, "empty");
    for (int i = 0; i < 5; ++i) {
      stars.push_back(ui::NewImage(panel, "Star" + std::to_string(i + 1), {80, 80}));
      popup->stars[static_cast<size_t>(i)] = Ref<GameObject>(&stars.back()->gameObject());
    }
    host->SetActive(true);
    world.Step();
  }
  // "F" for a filled star, "E" for an empty one, "?" for neither (never set).
  std::string Shown() const {
    std::string s;
    for (ui::Image* i : stars) s += i->texture == popup->fillStar ? 'F' : i->texture == popup->emptyStar ? 'E' : '?';
    return s;
  }
};

TEST(RatePopup, StartsHiddenAndOpensOnItsMessageClosingTheGateQuestion) {
  World world;
  Popup p(world);
  Requests r;
  EXPECT_FALSE(p.panel->activeSelf());
  MessageBus::Send(nullptr, msg::RATEUSPOPUP, 0);
  EXPECT_TRUE(p.panel->activeSelf());
  EXPECT_EQ(r.hides(), 1);
  p.popup->hideRatePopup();
  EXPECT_FALSE(p.panel->activeSelf());
}

TEST(RatePopup, TheLastStarTappedChoosesWhereRateLeads) {
  struct Case {
    std::vector<int> taps;
    std::string shown;
    const char* request;  // nullptr: none
  } cases[] = {
      {{}, "?????", "CONTACTUS"},  // no tap counts as one star
      {{4}, "FFFFF", "RATING"},
      {{3}, "FFFFE", "RATING"},
      {{2}, "FFFEE", "CONTACTUS"},
      {{1}, "FFEEE", "CONTACTUS"},
      {{3, 0}, "FEEEE", "CONTACTUS"},
      {{4, 5}, "FFFFF", nullptr},   // out of range: the images stay, rate does nothing
      {{2, -1}, "FFFEE", nullptr},
      {{7, 3}, "FFFFE", "RATING"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.taps));
    World world;
    Popup p(world);
    Requests r;
    MessageBus::Send(nullptr, msg::RATEUSPOPUP, 0);
    for (int t : c.taps) p.popup->goRateStar(t);
    EXPECT_EQ(p.Shown(), c.shown);
    p.popup->RateBtn();
    std::vector<std::string> want;
    if (c.request) want.push_back(c.request);
    EXPECT_EQ(r.gate(), want);
    EXPECT_TRUE(p.panel->activeSelf()) << "the panel stays open";
  }
}

TEST(RatePopup, TheStarsKeepTheirStateAcrossOpenings) {
  World world;
  Popup p(world);
  MessageBus::Send(nullptr, msg::RATEUSPOPUP, 0);
  p.popup->goRateStar(3);
  p.popup->hideRatePopup();
  MessageBus::Send(nullptr, msg::RATEUSPOPUP, 0);
  EXPECT_EQ(p.Shown(), "FFFFE");
  EXPECT_EQ(p.popup->rateNum, 3);
}

}  // namespace

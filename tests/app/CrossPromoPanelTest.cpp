// The cross-promotion panel as the menu builds it, fed by the project's own feed (content/
// crosspromo) on the real content server: the open button appears with the last picture, opening
// puts every picture and name on at once, closing counts for the ad scheduler, and links go
// through the parent gate and open only web addresses.
#ifndef __EMSCRIPTEN__

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "automation/Automation.h"
#include "crosspromo/CrossPromoPanel.h"
#include "deployment/Deployment.h"
#include "app/Game.h"
#include "crosspromo/CanvasCrossPromo.h"
#include "crosspromo/PromoSite.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/Object.h"
#include "platform/Prefs.h"
#include "platform/Scene.h"
#include "platform/MessageBus.h"
#include "platform/OpenUrl.h"
#include "platform/headless/World.h"
#include "platform/Screen.h"
#include "platform/ui/Control.h"
#include "platform/ui/EventRouter.h"
#include "platform/ui/Factory.h"
#include "catalogue/Messages.h"
#include "catalogue/Names.h"
#include "shell/ParentLock.h"
#include "support/ContentServer.h"
#include "support/PressControl.h"

using namespace engine;

namespace {

// The real parent gate without its panel, and a record of every request. It approves at once
// after Approve(true) (the gate switched off) and otherwise leaves the question unanswered.
// (Listeners are engine objects, so the bus sees them go.)
struct Gate : engine::Object {
  std::vector<std::string> asked;
  ParentLock* lock = GameObject::Create("ParentGate")->AddComponent<ParentLock>();
  Gate() { MessageBus::AddListener(msg::PARENTGATE, Listener::Of(this, &Gate::OnAsk)); }
  ~Gate() { MessageBus::RemoveListener(msg::PARENTGATE, Listener::Of(this, &Gate::OnAsk)); }
  void OnAsk(const Message& m) { asked.push_back(m.AsString()); }
  void Approve(bool on) { lock->AndroidParentGate = !on; }
};

// "OnSceneOver" values, and the button clicks ("PopButton").
struct SceneOvers : engine::Object {
  std::vector<float> values;
  int clicks = 0;
  SceneOvers() {
    MessageBus::AddListener(msg::OnSceneOver, Listener::Of(this, &SceneOvers::Take));
    MessageBus::AddListener(msg::PopButton, Listener::Of(this, &SceneOvers::Click));
  }
  ~SceneOvers() {
    MessageBus::RemoveListener(msg::OnSceneOver, Listener::Of(this, &SceneOvers::Take));
    MessageBus::RemoveListener(msg::PopButton, Listener::Of(this, &SceneOvers::Click));
  }
  void Take(const Message& m) { values.push_back(m.AsFloat()); }
  void Click(const Message&) { ++clicks; }
};

class CrossPromoPanel : public ::testing::Test {
 protected:
  World world;

  // The panel on a menu canvas of its own, with these deployment settings.
  CanvasCrossPromo* Build(const std::string& feedUrl, bool onGplay = true) {
    app::RegisterScenes();
    app::Deployment::Get().LoadText("{\"crosspromo\": {\"url\": \"" + feedUrl + "\", \"OnGplay\": " +
                                    (onGplay ? "true" : "false") + "}}");
    CanvasCrossPromo* promo = app::BuildCrossPromo(ui::NewCanvas("Canvas"));
    return promo;
  }
  void TearDown() override {
    app::Deployment::Get().Reset();
    SetUrlOpener(nullptr);
  }

  // What the platform was asked to open, from now on.
  std::vector<std::string> opened;
  void RecordOpened() {
    SetUrlOpener([this](const std::string& url) {
      opened.push_back(url);
      return true;
    });
  }

  void Tap(const std::string& name) { ASSERT_TRUE(test::PressControl(world, name)) << name << " is not on the screen"; }
};

// On the real menu: the panel's close tapped twice by a drumming child closes it and opens
// nothing that lies under the close button (it once sat over the grown-ups' gear).
TEST_F(CrossPromoPanel, ASecondTapOnItsCloseOpensNothingUnderIt) {
  test::ContentServer server(JIGSAW_SOURCE_DIR "/content/crosspromo");
  ASSERT_TRUE(server.ok()) << server.failure();
  app::Deployment::Get().LoadText("{\"crosspromo\": {\"url\": \"" + server.Url("/feed.json") + "\"}}");
  Prefs::SetInt(names::prefs::GuideSeen, 1);
  app::Boot({"", app::kMenuScene});
  ASSERT_TRUE(test::StepUntil(world, [&] { return app::automation::IsActive("MoreApps"); }));
  for (int ms : {50, 200}) {
    SCOPED_TRACE(std::to_string(ms) + " ms apart");
    Tap("MoreApps");
    ASSERT_TRUE(app::automation::IsActive("CrossPromoPanel"));
    auto at = app::automation::WhereIs("PromoClose");
    ASSERT_TRUE(at);
    world.Tap(*at);
    world.StepSeconds(ms / 1000.0f);
    world.Tap(*at);
    world.StepSeconds(0.6f);
    EXPECT_FALSE(app::automation::IsActive("CrossPromoPanel"));
    EXPECT_FALSE(app::automation::IsActive("SettingsPanel"));
    EXPECT_EQ(SceneManager::activeSceneName(), "MainMenu");
    EXPECT_EQ(ui::ControlAt(*at), nullptr) << "the close sat over " << ui::PathOf(ui::ControlAt(*at)->gameObject());
  }
}

std::vector<ui::Image*> Elements(const CanvasCrossPromo& p) {
  std::vector<ui::Image*> e{p.Background.get(), p.Header.get(), p.closebtn.get(), p.MainHeadline.get(),
                            p.MainDownLoadBtn.get(), p.WhiteLine.get(), p.WhiteLineText.get()};
  for (int j = 0; j < CanvasCrossPromo::kApps; ++j) {
    e.push_back(p.Iconbg[j].get());
    e.push_back(p.Icon[j].get());
  }
  return e;
}

TEST_F(CrossPromoPanel, TheOpenButtonShowsInTheFrameTheLastPictureArrivesAndOpeningPutsEverythingOnAtOnce) {
  test::ContentServer server(JIGSAW_SOURCE_DIR "/content/crosspromo");
  ASSERT_TRUE(server.ok()) << server.failure();
  CanvasCrossPromo* promo = Build(server.Url("/feed.json"));
  ASSERT_TRUE(test::StepUntil(world, [&] {
    bool all = promo->pictureCount() == crosspromo::kPictureCount;
    EXPECT_EQ(app::automation::IsActive("MoreApps"), all) << promo->pictureCount() << " pictures";
    return all;
  }));
  EXPECT_FALSE(app::automation::IsActive("CrossPromoPanel"));
  for (ui::Image* e : Elements(*promo)) EXPECT_FALSE(e->sprite);

  world.Step(3);
  Tap("MoreApps");
  ASSERT_TRUE(app::automation::IsActive("CrossPromoPanel"));
  std::vector<ui::Image*> elements = Elements(*promo);
  ASSERT_EQ(elements.size(), 31u);
  for (size_t k = 0; k < elements.size(); ++k) {
    ASSERT_TRUE(elements[k]->sprite) << k;
    EXPECT_EQ(elements[k]->sprite->texture, promo->UIObj[k]) << k;
    EXPECT_EQ(elements[k]->sprite->rect.width, promo->UIObj[k]->width());
  }
  const char* names[] = {"Dino Dig", "Space Trip", "Sea Pals",  "Colour Fun", "Tiny Chef",  "Music Zoo",
                         "Bus Ride", "Bug Hunt",   "Numbers",   "Bedtime",    "Party Time", "Garden"};
  for (int j = 0; j < CanvasCrossPromo::kApps; ++j)
    EXPECT_EQ(app::automation::TextOf("PromoName" + std::to_string(j + 1)).value_or(""), names[j]);
}

TEST_F(CrossPromoPanel, WithOnGplayOffThePanelGetsReadyButItsButtonNeverShows) {
  test::ContentServer server(JIGSAW_SOURCE_DIR "/content/crosspromo");
  ASSERT_TRUE(server.ok()) << server.failure();
  CanvasCrossPromo* promo = Build(server.Url("/feed.json"), false);
  ASSERT_TRUE(test::StepUntil(world, [&] { return promo->IsReady; }));
  world.Step(30);
  EXPECT_FALSE(app::automation::IsActive("MoreApps"));
}

TEST_F(CrossPromoPanel, EveryCloseCountsEightScenePointsAndTheLinksGoThroughTheGate) {
  test::ContentServer server(JIGSAW_SOURCE_DIR "/content/crosspromo");
  ASSERT_TRUE(server.ok()) << server.failure();
  CanvasCrossPromo* promo = Build(server.Url("/feed.json"));
  ASSERT_TRUE(test::StepUntil(world, [&] { return app::automation::IsActive("MoreApps"); }));
  SceneOvers overs;
  Gate gate;
  RecordOpened();

  for (int round = 0; round < 2; ++round) {
    Tap("MoreApps");
    ASSERT_TRUE(app::automation::IsActive("PromoClose"));
    EXPECT_TRUE(promo->Icon[11]->sprite);  // on again at once when opened a second time

    // The gate is asked, and while it does not approve nothing opens.
    Tap("PromoApp1");
    EXPECT_EQ(gate.asked, std::vector<std::string>(round + 1, "CROSSPROMO"));
    EXPECT_TRUE(opened.empty());

    Tap("PromoClose");
    EXPECT_FALSE(app::automation::IsActive("CrossPromoPanel"));
    EXPECT_EQ(overs.values, std::vector<float>(round + 1, 8.0f));
    EXPECT_EQ(overs.clicks, 3 * (round + 1));  // open, the app, close: one click each
  }

  // Approved: the stored link opens, resolved against the feed's address.
  gate.Approve(true);
  Tap("MoreApps");
  Tap("PromoApp12");
  Tap("PromoDownload");
  EXPECT_EQ(opened, (std::vector<std::string>{server.Url("/apps/garden.html"), server.Url("/apps/farm-friends.html")}));

  // An approval that the gate did not send opens nothing.
  LogCapture log;
  MessageBus::Send(nullptr, msg::OnGoToLink, 0);
  EXPECT_EQ(opened.size(), 2u);
  EXPECT_TRUE(log.Contains("the answer did not come from the parent gate"));

  // A button whose number has no link asks nothing.
  size_t asked = gate.asked.size();
  promo->pressBtnLink(5);
  EXPECT_EQ(gate.asked.size(), asked);
  EXPECT_EQ(opened.size(), 2u);
}

TEST_F(CrossPromoPanel, ALinkThatIsNoWebAddressIsNeverOpened) {
  promotest::PromoSite site("3");
  site.links = {{9, "javascript:alert(1)"}, {11, "file:///etc/passwd"}, {13, "mailto:someone@example.org"},
                {15, "HTTPS://store.example/app"}};
  site.Publish("3");
  test::ContentServer server(site.dir.path());
  ASSERT_TRUE(server.ok()) << server.failure();
  CanvasCrossPromo* promo = Build(server.Url("/feed.json"));
  promo->AppID = promotest::kApp;
  ASSERT_TRUE(test::StepUntil(world, [&] { return promo->IsReady; }));
  Gate gate;
  gate.Approve(true);
  RecordOpened();
  for (int m : {9, 11, 13, 15}) promo->pressBtnLink(m);
  EXPECT_EQ(gate.asked.size(), 4u);
  EXPECT_EQ(opened, std::vector<std::string>{"HTTPS://store.example/app"});
}

// Checks the active controls under the canvas path `under` on a w × h screen: on the screen,
// above the banner strip, apart from each other, and with `touchSize` at least 48 CSS px on a
// small phone. Returns how many there are.
size_t CheckControls(const std::string& under, int w, int h, bool touchSize = true) {
  float scale = std::min(w / 1280.0f, h / 720.0f);
  float banner = 50.0f / (390.0f / 720.0f) * scale;
  std::vector<std::pair<std::string, Rect>> controls;
  for (GameObject* go : AllGameObjects()) {
    auto* c = go->GetComponent<ui::Control>();
    if (!c || !go->activeInHierarchy() || ui::PathOf(*go).rfind(under, 0) != 0) continue;
    Rect r = go->GetComponent<ui::UIRect>()->ScreenRect();
    EXPECT_TRUE(r.x >= 0 && r.y >= banner && r.xMax() <= w && r.yMax() <= h) << ui::PathOf(*go);
    for (const auto& [other, o] : controls)
      EXPECT_FALSE(r.x < o.xMax() && o.x < r.xMax() && r.y < o.yMax() && o.y < r.yMax())
          << ui::PathOf(*go) << " overlaps " << other;
    controls.push_back({ui::PathOf(*go), r});
  }
  if (h <= 400 && touchSize)
    for (const auto& t : ui::FindSmallTouchTargets(w, h, 48))
      if (t.path.rfind(under, 0) == 0) ADD_FAILURE() << t.path << " is only " << t.width << "x" << t.height << " px";
  return controls.size();
}

// Phones and tablets in landscape, in the real menu: the open button apart from the menu's other
// controls; every control of the open panel, and then of the parent gate over it, on the screen,
// above the banner strip, apart from the others, at least 48 CSS px on the small phone (CSS
// pixels for the small phone, device pixels for the rest); every name on one line.
TEST(CrossPromoPanelLayout, FitsPhonesAndTabletsInLandscape) {
  test::ContentServer server(JIGSAW_SOURCE_DIR "/content/crosspromo");
  ASSERT_TRUE(server.ok()) << server.failure();
  const std::pair<int, int> shapes[] = {{844, 390}, {2532, 1170}, {2048, 1536}, {1280, 720}, {1280, 800}};
  for (const auto& [w, h] : shapes) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    World world(w, h);
    app::RegisterScenes();
    app::Deployment::Get().LoadText("{\"crosspromo\": {\"url\": \"" + server.Url("/feed.json") + "\"}}");
    app::Boot({"", app::kMenuScene});
    world.Step(2);
    if (auto skip = app::automation::WhereIs("GuideSkip")) world.Tap(*skip);  // the first-launch guide
    ASSERT_TRUE(test::StepUntil(world, [&] { return app::automation::IsActive("MoreApps"); }));
    world.Step();
    CanvasCrossPromo* promo = nullptr;
    std::vector<std::pair<std::string, Rect>> menu;
    for (GameObject* go : AllGameObjects()) {
      if (!promo) promo = go->GetComponent<CanvasCrossPromo>();
      auto* c = go->GetComponent<ui::Control>();
      std::string path = ui::PathOf(*go);
      if (c && go->activeInHierarchy() && path.find("/Viewport/") == std::string::npos)
        menu.push_back({path, go->GetComponent<ui::UIRect>()->ScreenRect()});
    }
    ASSERT_NE(promo, nullptr);
    Rect open = (*std::find_if(menu.begin(), menu.end(), [](auto& m) { return m.first == "Canvas/MoreApps"; })).second;
    for (const auto& [path, r] : menu) {
      if (path == "Canvas/MoreApps" || path == "Canvas") continue;
      EXPECT_FALSE(open.x < r.xMax() && r.x < open.xMax() && open.y < r.yMax() && r.y < open.yMax()) << path;
    }
    EXPECT_TRUE(open.x >= 0 && open.xMax() <= w && open.yMax() <= h);

    ASSERT_TRUE(test::PressControl(world, "MoreApps"));
    ASSERT_TRUE(app::automation::IsActive("CrossPromoPanel"));
    EXPECT_EQ(CheckControls("CrossPromoPanel/", w, h), 15u);  // close, headline, download, twelve apps
    for (int j = 0; j < CanvasCrossPromo::kApps; ++j) EXPECT_EQ(promo->IconName[j]->lineCount(), 1) << j;
    // The parent gate over it, asked by an app's link. (The gate's own sizes are its tests' business.)
    world.Tap(*app::automation::WhereIs("PromoApp1"));
    ASSERT_TRUE(app::automation::IsActive("GatePanel"));
    EXPECT_EQ(CheckControls("ParentGate/", w, h, false), 3u);  // the year, confirm, close
    app::Deployment::Get().Reset();
  }
}

}  // namespace

#endif

// The settings controller: its buttons, the links it opens when the gate answers, the escaping of
// the feedback mail, and the music switch with the choice it stores.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/MessageBus.h"
#include "platform/SaveStore.h"
#include "platform/headless/World.h"
#include "platform/ui/Factory.h"
#include "catalogue/Messages.h"
#include "shell/MusicManager.h"
#include "catalogue/Names.h"
#include "shell/ParentLock.h"
#include "shell/SettingController.h"
#include "shell/ShellTestSupport.h"
#include "support/RecordingOpener.h"

using namespace engine;

namespace {

// A scene as the app sets one up: the music keeper with a looping tune, the two pages, the
// switch's label, and a controller with addresses of its own.
struct Settings {
  SettingController* controller;
  AudioSource* music;
  MusicManager* keeper;
  GameObject *panel, *credits;
  ui::Text* label;
  ParentLock* gate;

  explicit Settings(World& world) {
    GameObject* m = GameObject::Create(std::string(names::object::MusicManager));
    music = m->AddComponent<AudioSource>();
    music->clip = shelltest::ToneClip("tune", 48000, 0.2f);
    music->loop = true;
    keeper = m->AddComponent<MusicManager>();
    GameObject* canvas = ui::NewCanvas("Canvas");
    panel = &ui::NewImage(canvas, "SettingsPanel", {800, 500})->gameObject();
    credits = &ui::NewImage(canvas, "CreditsPanel", {800, 500})->gameObject();
    label = ui::NewText(panel, "Label", "", 30, {200, 80});
    GameObject* host = GameObject::Create("Settings");
    controller = host->AddComponent<SettingController>();
    controller->settingObj = Ref<GameObject>(panel);
    controller->creditObj = Ref<GameObject>(credits);
    controller->musicText = Ref<GameObject>(&label->gameObject());
    controller->titleApp = "My Title";
    controller->GplayBundleId = "org.example.my_app-2";
    controller->likeusLink = "https://maker.test/social";
    controller->moregamesLink = "https://store.test/dev?id=maker";
    controller->privacyLink = "https://maker.test/privacy.html";
    controller->wxsiteLink = "https://maker.test/";
    controller->ratemeLink = "https://store.test/details?id=";
    controller->contactMail = "help@maker.test";
    // The gate, switched off: every request is answered at once.
    gate = GameObject::Create("Gate")->AddComponent<ParentLock>();
    gate->AndroidParentGate = false;
    world.Step();
  }
};

// A request the gate approves.
void Approve(const std::string& code) { MessageBus::Send(nullptr, msg::PARENTGATE, code); }

TEST(SettingController, MyEscapeURLWritesTheFeedbackTexts) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"Your Message:", "Your%20Message%3a"},
      {"Feedback for My Title Gplay", "Feedback%20for%20My%20Title%20Gplay"},
      {"Tom & Jerry", "Tom%20%26%20Jerry"},
      {"\xC3\xA4", "%c3%a4"},
      {"!\"#$%&'+,/:;<=>?@[\\]^`{|}", "%21%22%23%24%25%26%27%2b%2c%2f%3a%3b%3c%3d%3e%3f%40%5b%5c%5d%5e%60%7b%7c%7d"},
      {"az-AZ_09.~()*", "az-AZ_09.~()*"},
      {"a\nb\x7f", "a%0ab%7f"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(SettingController::MyEscapeURL(c.in), c.out) << c.in;
}

TEST(SettingController, EachApprovedKindOpensItsAddress) {
  World world;
  Settings s(world);
  RecordingOpener opener;
  LogCapture log;
  struct Case {
    const char* code;
    const char* opened;
  } cases[] = {
      {"LIKEUS", "https://maker.test/social"},
      {"MOREGAMES", "https://store.test/dev?id=maker"},
      {"PRIVACY", "https://maker.test/privacy.html"},
      {"WXSITE", "https://maker.test/"},
      {"RATING", "https://store.test/details?id=org.example.my_app-2"},
      {"CONTACTUS",
       "mailto:help@maker.test?subject=Feedback%20for%20My%20Title%20Gplay&body=Your%20Message%3a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    opener.opened.clear();
    log.Clear();
    Approve(c.code);
    EXPECT_EQ(log.Count("fired PGreturn"), 1);
    EXPECT_EQ(opener.opened, std::vector<std::string>{c.opened});
  }
}

// Anyone can send on the bus; only the gate's own answer opens anything.
TEST(SettingController, AnAnswerThatDidNotComeFromTheGateOpensNothing) {
  World world;
  Settings s(world);
  RecordingOpener opener;
  LogCapture log;
  int someone = 0;
  for (const char* kind : {"privacy", "rateme", "contactus", "PRIVACY", ""}) {
    MessageBus::Send(&someone, msg::PARENTGATERETURN, std::string(kind));
    MessageBus::Send(nullptr, msg::PARENTGATERETURN, std::string(kind));
  }
  EXPECT_TRUE(opener.opened.empty());
  EXPECT_EQ(log.Count("fired PGreturn"), 10);
  EXPECT_TRUE(log.HasWarning("Not opening privacy: the answer did not come from the parent gate"));
}

TEST(SettingController, TheMailSubjectEscapesTheTitle) {
  World world;
  Settings s(world);
  s.controller->titleApp = "Puzzle & M\xC3\xA4rchen";
  EXPECT_EQ(s.controller->FeedbackAddress(),
            "mailto:help@maker.test?subject=Feedback%20for%20Puzzle%20%26%20M%c3%a4rchen%20Gplay"
            "&body=Your%20Message%3a");
}

TEST(SettingController, LinkButtonsOnlyAskTheGate) {
  World world;
  Settings s(world);
  s.gate->AndroidParentGate = true;  // the requests wait for a year that never comes
  RecordingOpener opener;
  shelltest::Heard sent(msg::PARENTGATE, msg::PopButton);
  const char* buttons[] = {"likeus", "moregames", "privacy", "contactus", "moreApps", "rateme", "Guide", "RateUs"};
  for (const char* b : buttons) s.controller->BtnTapped(b);
  EXPECT_EQ(sent.Strings(msg::PARENTGATE),
            (std::vector<std::string>{"LIKEUS", "MOREGAMES", "PRIVACY", "CONTACTUS", "WXSITE", "RATING"}));
  EXPECT_EQ(sent.Ints(msg::PopButton), std::vector<int32_t>(8, 1)) << "every button clicks once, with 1";
  EXPECT_TRUE(opener.opened.empty());
}

TEST(SettingController, PagesOpenAndCloseInTurn) {
  World world;
  Settings s(world);
  EXPECT_FALSE(s.panel->activeSelf());
  EXPECT_FALSE(s.credits->activeSelf());
  auto pages = [&] { return std::make_pair(s.panel->activeSelf(), s.credits->activeSelf()); };
  s.controller->BtnTapped("settingOpen");
  EXPECT_EQ(pages(), std::make_pair(true, false));
  s.controller->BtnTapped("credits");
  EXPECT_EQ(pages(), std::make_pair(false, true));
  s.controller->BtnTapped("closeCredits");
  EXPECT_EQ(pages(), std::make_pair(true, false)) << "back to the settings, not to the menu";
  s.controller->BtnTapped("closeSettings");
  EXPECT_EQ(pages(), std::make_pair(false, false));
}

TEST(SettingController, OpensLinksOnlyWhileEnabled) {
  World world;
  Settings s(world);
  RecordingOpener opener;
  s.controller->set_enabled(false);
  Approve("PRIVACY");
  EXPECT_TRUE(opener.opened.empty());
  s.controller->set_enabled(true);
  Approve("PRIVACY");
  EXPECT_EQ(opener.opened.size(), 1u);
}

TEST(SettingController, TheMusicSwitchActsAtOnceAndTheKeeperAgrees) {
  World world;
  Settings s(world);
  ASSERT_TRUE(s.music->isPlaying());  // the keeper started it: first launch
  EXPECT_EQ(s.label->text(), "On");
  s.controller->BtnTapped("music");
  EXPECT_FALSE(s.music->isPlaying());
  EXPECT_EQ(s.label->text(), "Off");
  EXPECT_FALSE(s.keeper->musicStatus);
  // Stored at once: an app in the background may be ended with nothing disabled.
  EXPECT_EQ(SaveStore::LoadInt(names::save::musicCheck), 2);
  s.controller->BtnTapped("music");
  EXPECT_TRUE(s.music->isPlaying());
  EXPECT_EQ(s.label->text(), "On");
  EXPECT_TRUE(s.keeper->musicStatus);
  EXPECT_EQ(SaveStore::LoadInt(names::save::musicCheck), 1);
}

TEST(SettingController, TheMusicChoiceIsStoredWhenDisabledAndAtQuit) {
  World world;
  Settings s(world);
  s.controller->BtnTapped("music");
  s.controller->set_enabled(false);
  EXPECT_EQ(SaveStore::LoadInt(names::save::musicCheck), 2);
  s.controller->set_enabled(true);
  s.controller->BtnTapped("music");
  world.Quit();  // the app sent to the background for good: nothing is disabled there
  EXPECT_EQ(SaveStore::LoadInt(names::save::musicCheck), 1);
}

TEST(SettingController, StartsWithOffWhenTheMusicIsStopped) {
  World world;
  SaveStore::SaveInt(names::save::musicCheck, 2);
  Settings s(world);
  EXPECT_FALSE(s.music->isPlaying());
  EXPECT_EQ(s.label->text(), "Off");
  s.controller->set_enabled(false);
  EXPECT_EQ(SaveStore::LoadInt(names::save::musicCheck), 2);
}

}  // namespace

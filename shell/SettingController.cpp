#include "shell/SettingController.h"

#include "platform/Audio.h"
#include "platform/Log.h"
#include "platform/OpenUrl.h"
#include "platform/SaveStore.h"
#include "platform/ui/Text.h"
#include "catalogue/Messages.h"
#include "shell/MusicManager.h"
#include "catalogue/Names.h"
#include "shell/ParentLock.h"

using namespace engine;

namespace {

// Button name -> the target code its link asks the gate for.
struct LinkButton {
  std::string_view button, code;
};
constexpr LinkButton kLinkButtons[] = {
    {"likeus", msg::gatecode::LIKEUS},       {"moregames", msg::gatecode::MOREGAMES},
    {"privacy", msg::gatecode::PRIVACY},     {"contactus", msg::gatecode::CONTACTUS},
    {"moreApps", msg::gatecode::WXSITE},     {"rateme", msg::gatecode::RATING},
};

AudioSource* MusicSource(GameObject* musicManager) {
  return musicManager ? musicManager->GetComponent<AudioSource>() : nullptr;
}

void Show(const Ref<GameObject>& go, bool on) {
  if (GameObject* g = go.get()) g->SetActive(on);
}

}  // namespace

std::string SettingController::MyEscapeURL(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    bool punctuation = (c >= 0x21 && c <= 0x27) || c == 0x2B || c == 0x2C || c == 0x2F || (c >= 0x3A && c <= 0x40) ||
                       (c >= 0x5B && c <= 0x5E) || c == 0x60 || (c >= 0x7B && c <= 0x7D);
    if (c == 0x20) {
      out += "%20";
    } else if (c < 0x20 || c >= 0x7F || punctuation) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    } else {
      out += ch;
    }
  }
  return out;
}

std::string SettingController::FeedbackAddress() const {
  return "mailto:" + contactMail + "?subject=" + MyEscapeURL("Feedback for " + titleApp + " Gplay") +
         "&body=" + MyEscapeURL("Your Message:");
}

void SettingController::Start() {
  Show(creditObj, false);
  Show(settingObj, false);
  musicManager_ = Ref<GameObject>(GameObject::Find(names::object::MusicManager));
  AudioSource* music = MusicSource(musicManager_.get());
  SetMusicLabel(music && music->isPlaying() ? "On" : "Off");
  if (MusicManager* keeper = Keeper()) musicChoice_ = keeper->musicStatus;
}

void SettingController::OnEnable() {
  MessageBus::AddListener(msg::PARENTGATERETURN, Listener::Of(this, &SettingController::OnParentGateReturn), true);
}

void SettingController::OnDisable() {
  MessageBus::RemoveListener(msg::PARENTGATERETURN, Listener::Of(this, &SettingController::OnParentGateReturn),
                             true);
  StoreMusicChoice();
}

void SettingController::OnApplicationQuit() { StoreMusicChoice(); }

void SettingController::BtnTapped(const std::string& btnName) {
  MessageBus::Send(this, msg::PopButton, 1);
  for (const LinkButton& b : kLinkButtons) {
    if (b.button == btnName) {
      MessageBus::Send(this, msg::PARENTGATE, std::string(b.code));
      return;
    }
  }
  if (btnName == "music") {
    ToggleMusic();
  } else if (btnName == "closeSettings") {
    Show(settingObj, false);
  } else if (btnName == "credits") {
    Show(creditObj, true);
    Show(settingObj, false);
  } else if (btnName == "closeCredits") {
    Show(creditObj, false);
    Show(settingObj, true);
  } else if (btnName == "settingOpen") {
    Show(settingObj, true);
  }
}

void SettingController::OnParentGateReturn(const Message& message) {
  Log::Info("fired PGreturn");
  std::string kind = message.AsString();
  if (!ParentLock::IsApproving(message.sender)) {
    Log::Warning("Not opening " + kind + ": the answer did not come from the parent gate");
    return;
  }
  namespace k = msg::linkkind;
  if (kind == k::likeus) OpenUrl(likeusLink);
  else if (kind == k::moregames) OpenUrl(moregamesLink);
  else if (kind == k::privacy) OpenUrl(privacyLink);
  else if (kind == k::wxsite) OpenUrl(wxsiteLink);
  else if (kind == k::rateme) OpenUrl(ratemeLink + GplayBundleId);
  else if (kind == k::contactus) OpenUrl(FeedbackAddress());
}

MusicManager* SettingController::Keeper() const {
  return musicManager_ ? musicManager_->GetComponent<MusicManager>() : nullptr;
}

void SettingController::ToggleMusic() {
  AudioSource* music = MusicSource(musicManager_.get());
  bool playing = music && music->isPlaying();
  if (playing) {
    SetMusicLabel("Off");
    music->Stop();
  } else {
    SetMusicLabel("On");
    if (music) music->Play();
  }
  musicChoice_ = !playing;
  if (MusicManager* keeper = Keeper()) keeper->musicStatus = !playing;
  // Stored now: a phone ends an app in the background without a quit or a scene's end.
  StoreMusicChoice();
}

void SettingController::StoreMusicChoice() {
  // The keeper may already be gone when the whole app is torn down; its last word is kept here.
  if (MusicManager* keeper = Keeper()) musicChoice_ = keeper->musicStatus;
  if (!musicChoice_) return;  // no music in this app's scenes: nothing to remember
  int value = *musicChoice_ ? names::save::musicOn : names::save::musicOff;
  if (SaveStore::LoadInt(names::save::musicCheck, 0) != value) SaveStore::SaveInt(names::save::musicCheck, value);
}

void SettingController::SetMusicLabel(const char* text) {
  GameObject* go = musicText.get();
  ui::Text* label = go ? go->GetComponent<ui::Text>() : nullptr;
  if (!label && go) label = go->GetComponentInChildren<ui::Text>(true);
  if (label) label->set_text(text);
}

// SettingController: the settings panel and its credits page, the background-music switch, and
// the app's external links. Every link waits behind the parent gate (ParentLock.h): a link button
// only sends "PARENTGATE" with a target code, and the link opens when the gate answers
// "PARENTGATERETURN" with its kind, while this controller is enabled.
//
// BtnTapped(name), bound to every button of the panel with the button's own name, first sends
// "PopButton" 1, then (exact names):
//   "likeus" "moregames" "privacy" "contactus" "moreApps" "rateme"
//       -> "PARENTGATE" "LIKEUS" "MOREGAMES" "PRIVACY" "CONTACTUS" "WXSITE" "RATING"
//   "music"         the music source playing: label "Off", stop it; else label "On", play it
//   "settingOpen"   show the settings panel        "closeSettings"  hide it
//   "credits"       credits shown, settings hidden "closeCredits"   credits hidden, settings shown
//   anything else   only the click.
//
// OnParentGateReturn ("PARENTGATERETURN") logs "fired PGreturn" and, when the parent gate sent it
// (ParentLock::IsApproving; an answer from anyone else is refused with a warning), opens, through
// engine::OpenUrl: "likeus" "moregames" "privacy" "wxsite" -> that address; "rateme" ->
// ratemeLink + GplayBundleId (nothing escaped); "contactus" -> "mailto:" + contactMail +
// "?subject=" + MyEscapeURL("Feedback for " + titleApp + " Gplay") + "&body=" +
// MyEscapeURL("Your Message:"). Other kinds open nothing.
//
// The music: the switch acts on the "MusicManager" object's source at once, and the music
// keeper's musicStatus follows it, so whoever asks the keeper (the ad scheduler, after a
// full-screen ad) hears what the grown-up chose. The choice is stored as "musicCheck" (1 on,
// 2 off, from musicStatus) at once when the switch is pressed, since a phone may end an app in
// the background without a quit or a scene's end, and again when the controller is disabled
// (the panel's scene ends) and when the app quits.
//
// Start: hides both pages, finds "MusicManager", labels the switch "On" when its source plays.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/MessageBus.h"
#include "platform/Object.h"

class MusicManager;

class SettingController : public engine::Component {
 public:
  engine::Ref<engine::GameObject> settingObj;
  engine::Ref<engine::GameObject> creditObj;
  engine::Ref<engine::GameObject> musicText;  // carries the switch's text label
  std::string titleApp;
  std::string GplayBundleId;

  // The addresses by link kind (deployment settings; empty opens nothing).
  std::string likeusLink, moregamesLink, privacyLink, wxsiteLink;
  std::string ratemeLink;   // the store's app-details address, ending in "?id="
  std::string contactMail;  // the support mailbox

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnApplicationQuit() override;

  void BtnTapped(const std::string& btnName);
  void OnParentGateReturn(const engine::Message& message);

  // The address opened for "contactus".
  std::string FeedbackAddress() const;
  static std::string MyEscapeURL(std::string_view text);

 private:
  void SetMusicLabel(const char* text);
  void ToggleMusic();
  void StoreMusicChoice();
  MusicManager* Keeper() const;

  engine::Ref<engine::GameObject> musicManager_;
  std::optional<bool> musicChoice_;  // the keeper's musicStatus, as last seen
};

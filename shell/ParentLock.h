// ParentLock: the parent gate. Nothing leaves the app (a web page, the store, the mail client,
// another app's store page) until an adult has typed a birth year within oldestYear..validYear.
//
// Requesters never call the gate; they send "PARENTGATE" with a target code and listen for the
// answer. On approval the gate sends, within the confirm press:
//
//   "WXSITE" -> "PARENTGATERETURN" "wxsite"          "LIKEUS"    -> ... "likeus"    ("opening likeus")
//   "RATING" -> "PARENTGATERETURN" "rateme"          "CONTACTUS" -> ... "contactus" ("opening contactus")
//   "PRIVACY" -> "PARENTGATERETURN" "privacy"        "MOREGAMES" -> ... "moregames" ("opening moregames")
//     ("opening rating", "opening privacy")          "CROSSPROMO" -> "OnGoToLink" 0
//   "PHOTOS" -> ... "photos" ("opening photos": the grown-up's photos panel, nothing leaves the app)
//   "CORNER" -> ... "corner" ("opening the parents' corner")   "REST" -> ... "rest" ("ending the rest")
//   any other code (compared exactly) -> nothing.
//
// Listens while enabled: "PARENTGATE" (OnShowParentGate: clears the field, remembers the code,
// shows popUpPanel; with AndroidParentGate off it approves at once), "PARENTGATEHIDE" (hides the
// panel) and "OnShakeParent" (logs "shake", shakes the panel for ShakeTime, then hides it; in
// calm motion, shell/Comfort.h, the panel keeps still for that time).
//
// checkYearBirth() (the confirm button): the field's text is an answer only when it reads as a
// base-10 32-bit integer (white space around it and a leading sign allowed, and counted) and is
// exactly 4 characters long. Not an answer: "OnShakeParent". Out of range: "OnShakeParent" and
// the log line "Year Entered Wrong". Either way the text stays in the field. In range (both ends
// accepted): approval, then the field is cleared. closeTapped() plays the component's own audio
// source and hides the panel.
//
// One answer, one request: a request lives from its "PARENTGATE" until it is approved, answered
// wrongly, closed or hidden. A confirm press with no request open (during the shake after a
// wrong answer, after a close) approves nothing, so a year typed after a failed try can never
// send a link that the failed try had asked for.
//
// Only the gate may answer: any component can send on the bus, so a listener of the answers
// acts only when ParentLock::IsApproving(message.sender) holds, which is true only for a gate
// inside its own approval, while it sends that answer.
//
// The year bounds default to the clock: 100 years back and 18 years back from this year.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Audio.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/MessageBus.h"
#include "platform/Object.h"
#include "platform/ui/InputField.h"

class ParentLock : public engine::Component {
 public:
  engine::Ref<engine::GameObject> popUpPanel;
  engine::Ref<engine::ui::InputField> textInput;
  int32_t oldestYear = YearsBack(100);
  int32_t validYear = YearsBack(18);
  bool AndroidParentGate = true;
  float ShakeTime = 0.5f;
  int32_t vibration = 100;
  engine::Vector3 positionVibrate{1, 0, 0};

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

  void OnShowParentGate(const engine::Message& message);
  void OnHideParentGate(const engine::Message& message);
  void OnShakeParent(const engine::Message& message);

  void checkYearBirth();
  void closeTapped();
  void parentGateApproved();
  void closeParent();

  // The target code of the last request.
  const std::string& goingTo() const { return goingTo_; }
  // Whether a request waits for its answer.
  bool asking() const { return asking_; }

  // The year the field's text stands for, if it is an answer (see above).
  static std::optional<int32_t> ReadYear(std::string_view text);
  // Whether `sender` is a gate sending its answer to an approved request right now.
  static bool IsApproving(const void* sender);
  // This calendar year (UTC) minus `years`.
  static int32_t YearsBack(int years);

 private:
  void Hide();

  std::string goingTo_;
  bool asking_ = false;
  engine::Ref<engine::AudioSource> audioPlayer_;
};

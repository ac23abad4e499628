// ParentsCorner: the parents' corner, a grown-up page behind the parent gate: which pictures were
// finished at which piece counts (with their stickers), the time played today and in the last
// seven days, and the gentle break's setting (RestTime.h). Everything shown is read from the
// records (PlayRecord.h) when the page opens.
//
//   corner::OfferCornerInSettings();   // once at start: the settings panel's "Corner" row
//
// The row ("Parents' corner", the trophy) asks the gate ("PARENTGATE" "CORNER"); the gate's own
// answer "corner" opens the page on a canvas of its own ("ParentsCorner", order 150, over the
// settings panel, which shows again when the page closes). Named controls, for the runner and
// tests: "PlayedToday", "PlayedWeek" (texts), "RestAfter" (the break: its label "RestAfter/Label"
// reads "Off" or "10 minutes" ...; each press takes the next choice and starts the count from
// now), "FinishedN" (picture N of the list, from 1: its "Sticker", faded until finished, and its
// "Counts", the piece counts it was finished at, smallest first: "4 · 9"), "closeCorner".
#pragma once

#include <string>
#include <string_view>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/MessageBus.h"
#include "platform/Object.h"
#include "platform/ui/Text.h"

namespace corner {

void OfferCornerInSettings();
// "0 min", "12 min", "1 h 5 min".
std::string PlayTimeText(int seconds);
// "Off", "10 minutes".
std::string RestChoiceText(int minutes);
// "4 · 9 · 15" for the counts a picture was finished at.
std::string CountsText(std::string_view puzzle);

class ParentsCorner : public engine::Component {
 public:
  // The page's host in the scene now loaded (made on first use).
  static ParentsCorner* InScene();

  void OnEnable() override;
  void OnDisable() override;
  void OnParentGateReturn(const engine::Message& message);
  void Ask();
  void Open();
  void Close();
  void NextRestChoice();

 private:
  engine::Ref<engine::GameObject> page_;
  engine::Ref<engine::ui::Text> restLabel_;
};

}  // namespace corner

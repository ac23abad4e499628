// GrownUpsMirror: the grown-ups' screen that is up, in words, for a screen reader (the browser's
// page mirrors it with labelled elements: app/main/web_main.cpp), and a press on any of its
// controls, as a tap on it.
//
//   app::GrownUpsView view = app::DescribeGrownUps();   // panel "" when none is up
//   app::PressGrownUp(view.items[3]);
//
// The screen is the topmost one up: the number pad ("NumericKeypad", titled "Number pad"), the
// parent gate ("GatePanel"), the parents' corner ("CornerPanel", corner/ParentsCorner.h), the
// rate-us popup ("RatePanel"), the credits ("CreditsPanel") or the settings ("SettingsPanel"),
// titled by its heading. Its items, in the order they were built
// (top to bottom): its words, its buttons (labelled by their words; "music" as "Music: On";
// icon buttons by what they do: "Close", "1 star" .. "5 stars" with the state "chosen" on the
// stars that show filled, the pad's "Delete" and its backdrop "Done", the settings' pager
// "Previous page" and "Next page" beside "Page 2 / 3"), and the year field
// (labelled by its placeholder, its state the digits typed). A press clicks a button and starts
// editing the field, as a finger's tap does.
#pragma once

#include <string>
#include <vector>

#include "platform/Object.h"
#include "platform/ui/Control.h"

namespace app {

struct GrownUpsView {
  struct Item {
    enum class Kind { Text, Button, Field };
    Kind kind = Kind::Text;
    std::string label, state;
    engine::Ref<engine::ui::Control> control;  // buttons and the field
    bool operator==(const Item& o) const { return kind == o.kind && label == o.label && state == o.state; }
  };
  std::string panel, title;
  std::vector<Item> items;
  bool operator==(const GrownUpsView& o) const { return panel == o.panel && title == o.title && items == o.items; }
};

GrownUpsView DescribeGrownUps();
// False when the item's control is gone, hidden or cannot be pressed now.
bool PressGrownUp(const GrownUpsView::Item& item);

}  // namespace app

// SettingsExtras: more grown-up rows for the settings panel, registered by the features they
// belong to ("show the guide again"), so the panel never carries a button that does nothing.
//
//   app::SettingsExtras::Add({"Guide", "play", "Show the guide", [] { ... }});
//
// The settings panel of every scene built afterwards shows one button per entry, in the order
// added, below its own rows: the button is named `name` (the runner taps it by that name), shows
// `icon` (a file of assets/ui/icons/, may be empty) and `label`, clicks like the panel's other
// buttons and then calls `action`. Adding a name again replaces that entry; Relabel changes its
// label and icon, on the row too where a panel is up (a switch whose label follows its state).
// The list is empty unless a feature adds to it. The panel holds any number: rows that do not fit on the screen at
// a grown-up's finger size go to further pages, turned with "SettingsNext" and "SettingsBack"
// (a test or runner script that presses a later row turns the page first; which page a row is
// on depends on the screen's shape). Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace app {

struct SettingsExtra {
  std::string name;
  std::string icon;
  std::string label;
  std::function<void()> action;
};

namespace SettingsExtras {
void Add(SettingsExtra extra);
void Remove(const std::string& name);
// For a switch whose label follows its state, after it acted: the entry and the row on the
// screen (if any) change at once.
void Relabel(const std::string& name, const std::string& icon, const std::string& label);
const std::vector<SettingsExtra>& All();
}  // namespace SettingsExtras

}  // namespace app

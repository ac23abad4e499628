// PressControl: presses the control NAME as a person would, through the real input path: a tap,
// or, on a press-and-hold control (the grown-ups' gear), a press held until it acts. ShowSettingsRow
// turns the settings panel's pages to a row.
#pragma once

#include <string>

#include "automation/Automation.h"
#include "platform/headless/World.h"

namespace test {

// False when NAME is not on the screen.
inline bool PressControl(engine::World& world, const std::string& name) {
  auto at = app::automation::WhereIs(name);
  if (!at) return false;
  float hold = app::automation::HoldSecondsOf(name).value_or(0);
  if (hold > 0) world.Hold(*at, hold);
  else world.Tap(*at);
  return true;
}

// Turns the settings panel's pages ("SettingsNext") until the row NAME shows (which page holds a
// row depends on the screen's shape and on how many rows the features add); false when none does.
inline bool ShowSettingsRow(engine::World& world, const std::string& name) {
  for (int turns = 0; turns < 8 && !app::automation::WhereIs(name); ++turns) {
    if (!PressControl(world, "SettingsNext")) return false;
    world.Step(2);
  }
  return app::automation::WhereIs(name).has_value();
}

}  // namespace test

// PressControl: presses the control NAME as a person would, through the real input path: a tap,
// or, on a press-and-hold control (the grown-ups' gear), a press held until it acts. TurnToRow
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

// Turns the settings panel's pages ("SettingsNext") until the row NAME is on the screen, as a
// grown-up looking for it would; false when no page shows it.
inline bool TurnToRow(engine::World& world, const std::string& name) {
  for (int page = 0; page < 20 && !app::automation::WhereIs(name); ++page) {
    auto next = app::automation::WhereIs("SettingsNext");
    if (!next) return false;
    world.Tap(*next);
    world.Step(2);
  }
  return bool(app::automation::WhereIs(name));
}

}  // namespace test

// PressControl: presses the control NAME as a person would, through the real input path: a tap,
// or, on a press-and-hold control (the grown-ups' gear), a press held until it acts.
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

// Turns the open settings panel's pages until its row NAME shows (the first page first): which
// page a row is on depends on the screen's shape. False when no page has it.
inline bool ShowSettingsRow(engine::World& world, const std::string& name) {
  namespace a = app::automation;
  for (int i = 0; i < 50 && a::WhereIs("SettingsBack"); ++i) world.Tap(*a::WhereIs("SettingsBack"));
  for (int i = 0; i < 50 && !a::WhereIs(name) && a::WhereIs("SettingsNext"); ++i) world.Tap(*a::WhereIs("SettingsNext"));
  world.Step();
  return a::WhereIs(name).has_value();
}

}  // namespace test

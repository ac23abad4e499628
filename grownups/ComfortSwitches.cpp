#include "grownups/ComfortSwitches.h"

#include <string>

#include "grownups/SettingsExtras.h"
#include "shell/Comfort.h"

namespace app {

namespace {

std::string CalmLabel(bool on) { return on ? "Calm motion: on" : "Calm motion: off"; }
const char* CalmIcon(bool on) { return on ? "pause" : "play"; }
std::string ContrastLabel(bool on) { return on ? "Strong outlines: on" : "Strong outlines: off"; }

void FlipCalm() {
  bool on = !CalmMode();
  SetCalmMode(on);
  SettingsExtras::Relabel("Calm", CalmIcon(on), CalmLabel(on));
}

void FlipContrast() {
  bool on = !HighContrast();
  SetHighContrast(on);
  SettingsExtras::Relabel("Contrast", "puzzle", ContrastLabel(on));
}

}  // namespace

void OfferComfortInSettings() {
  SettingsExtras::Add({"Calm", CalmIcon(CalmMode()), CalmLabel(CalmMode()), FlipCalm});
  SettingsExtras::Add({"Contrast", "puzzle", ContrastLabel(HighContrast()), FlipContrast});
}

}  // namespace app

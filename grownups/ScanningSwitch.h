// ScanningSwitch: one-switch scanning for the grown-ups, a row of the settings panel
// ("Scanning"), reading "Switch scanning: off", or "Switch scanning: 1 s" (1.5 s, 2 s) while on
// with that step.
//
// Each press moves on through off, 1 s, 1.5 s, 2 s and back to off, storing
// names::prefs::SwitchScanning (1 on, 0 off) and names::prefs::ScanSeconds; the puzzle screen's
// KeyPlay reads them every frame, so the change holds at once and after a restart. The row's label
// follows at once, and later panels are built with the new state.
#pragma once

#include <string>

namespace app {

// The row's label for the stored state.
std::string ScanningLabel();
// Adds (or renews) the "Scanning" row of the settings panel.
void OfferScanningInSettings();

}  // namespace app

// ComfortSwitches: the settings panel's rows for calm motion and high contrast (shell/Comfort.h),
// each a switch whose label follows its state: "Calm motion: on" / "Calm motion: off" (row
// "Calm"), "Strong outlines: on" / "Strong outlines: off" (row "Contrast"). A press flips and
// stores the choice; the puzzle screen already up follows at once (its looks ask every frame).
#pragma once

namespace app {

// Adds (or renews) the two rows.
void OfferComfortInSettings();

}  // namespace app

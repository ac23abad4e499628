// BiggerPuzzlesSwitch: the larger piece counts on/off for the grown-ups, a row of the settings
// panel ("BiggerPuzzles", reading "Bigger puzzles: on" or "Bigger puzzles: off", with the
// picture of the largest grid or of the fifth count's).
//
// A press flips the stored choice (PieceCounts.h); the puzzle screen's chooser follows at once
// (its grids and slider read it every frame), and the row's label and icon follow at once.
#pragma once

namespace app {

// Adds (or renews) the "BiggerPuzzles" row of the settings panel.
void OfferBiggerPuzzlesInSettings();

}  // namespace app

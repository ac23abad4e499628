#include "grownups/BiggerPuzzlesSwitch.h"

#include "grownups/SettingsExtras.h"
#include "shell/PieceCounts.h"

namespace app {

namespace {

const char* Label(bool on) { return on ? "Bigger puzzles: on" : "Bigger puzzles: off"; }
const char* IconName(bool on) { return on ? "grid_8x6" : "grid_3x5"; }

void Flip() {
  bool on = !LargerCountsOn();
  SetLargerCounts(on);
  SettingsExtras::Relabel("BiggerPuzzles", IconName(on), Label(on));
}

}  // namespace

void OfferBiggerPuzzlesInSettings() {
  bool on = LargerCountsOn();
  SettingsExtras::Add({"BiggerPuzzles", IconName(on), Label(on), Flip});
}

}  // namespace app

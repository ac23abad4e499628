#include "shell/PieceCounts.h"

#include <algorithm>

#include "catalogue/Names.h"
#include "platform/Prefs.h"
#include "shell/OnPuzzleStart.h"

using namespace engine;

namespace app {

bool LargerCountsOn() { return Prefs::GetInt(names::prefs::LargerCounts, 0) == 1; }

void SetLargerCounts(bool on) { Prefs::SetInt(names::prefs::LargerCounts, on ? 1 : 0); }

int HighestStep() { return LargerCountsOn() ? OnPuzzleStart::StepCount() : OnPuzzleStart::kFirstSteps; }

int OfferedStep(int piecesNumber) { return std::clamp(piecesNumber, 1, HighestStep()); }

}  // namespace app

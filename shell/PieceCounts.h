// PieceCounts: which piece counts a child can choose on the puzzle screen.
//
// The five first counts always (slider positions 1..5, OnPuzzleStart's table); the larger ones
// after them (positions 6..OnPuzzleStart::StepCount()) only when a grown-up added them: the
// stored "LargerCounts" (1 on; off when absent), so the choice survives a restart. A step chosen
// while they were on and taken back later falls to the largest step still offered.
#pragma once

namespace app {

bool LargerCountsOn();
void SetLargerCounts(bool on);
// The highest slider position offered now: 5, or every count with the larger ones.
int HighestStep();
// The step the puzzle screen lays out for the keeper's PiecesNumber: within 1..HighestStep()
// (0, before any choice, is the first).
int OfferedStep(int piecesNumber);

}  // namespace app

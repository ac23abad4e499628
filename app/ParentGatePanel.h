// ParentGatePanel: the parent gate's question, built into the scene being made.
//
// Makes the object "ParentGate" with its ParentLock and the panel it shows on a canvas of its own
// above every other panel of the scene (the number pad still opens above it): a dimmed backdrop
// that takes every press, a cream card "GatePanel" with the lock, the question for the grown-up's
// year of birth, the year field "GateYear" (digits only, at most 4, typed on the number pad), the
// confirm button "GateOK" and the close button "GateClose". Hidden until a "PARENTGATE" request.
// The year bounds are the gate's own (from the clock).
#pragma once

class ParentLock;

namespace app {

ParentLock* BuildParentGate();

}  // namespace app

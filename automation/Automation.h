// Automation: what a script or a test needs to know to drive the game through its real input:
// where a control is on the screen, which pieces are still loose and where their homes are.
// Everything here only reads the scene; input goes in through the normal input path (World,
// the window, the browser).
//
// Screen points are pixels with (0, 0) at the bottom-left (as Input reports them).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/Math.h"

namespace app::automation {

// The centre of the active UI object named `name` (its last path component; "Canvas/Start" or
// "Start"), if it is on the screen and nothing else would take a press there; else the centre of
// the world sprite of that name (a sticker), if it is on the screen.
std::optional<engine::Vector2> WhereIs(const std::string& name);
// How long a press must stay on the control NAME before it acts: 0 for a tap, the hold time of
// a press-and-hold control (the grown-ups' gear), nothing when NAME is not on the screen.
std::optional<float> HoldSecondsOf(const std::string& name);
// Whether an active object with this name exists ("Panel/Title" paths narrow it down).
bool IsActive(const std::string& name);
// The text of the active text label NAME, if there is one.
std::optional<std::string> TextOf(const std::string& name);

struct LoosePiece {
  int index;                 // in the puzzle's piece array
  engine::Vector2 grab;      // a screen point that picks this piece up now
  engine::Vector2 drop;      // where the pointer must be released to bring it home
};

// The running puzzle's loose pieces that rest (a gliding piece is left out until it stops), in the
// order the game picks them up: the first entry can always be dragged home at once. Empty when no
// puzzle runs, or when every loose piece is still gliding (PuzzleSolved tells the two apart).
std::vector<LoosePiece> LoosePieces();
// Whether a puzzle runs and every piece is home.
bool PuzzleSolved();
int PieceCount();
// Whether the game controller is playing the picture's win tune now.
bool WinTunePlaying();

}  // namespace app::automation

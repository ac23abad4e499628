// EventRouter: hands the primary pointer to UI controls and world objects.
//
// Install() (idempotent; every Canvas, Control and PointerTarget calls it when constructed)
// registers, once per process: the router as a Runtime input hook (frame step 3, before Start and
// Update), the canvas overlay render pass, and a reset hook that forgets any held press.
//
// Each frame the router reads the primary pointer (Input mouse button 0; the first touch acts as
// it) and:
//   1. on the frame it goes down, hit-tests the UI at the pointer: the topmost raycast-target
//      graphic (later canvases, later siblings, children over parents first; clipped regions and
//      inactive objects excluded). The nearest Control (or UI PointerTarget) on that graphic's
//      object or its parents takes the press; a non-interactable control, or a graphic with no
//      control above it, takes it without acting (the press is simply blocked). With no UI under
//      the pointer, the topmost world PointerTarget takes it (see PointerEvents.h);
//   2. on every later frame while it stays down, the holder gets its drag call; a control inside
//      a ScrollRect hands the press to the scroll view once it has moved past a small threshold;
//   3. on the frame it comes up, the holder gets its release; a button clicks only when it is
//      still the topmost control under the pointer.
// A press and release within one frame does all three in that frame.
//
// Tap-through guard: a click that hides its own control (a close button hiding its panel, a
// tap-anywhere layer going away) swallows the next presses on that spot, its rectangle grown by
// kTapGuardPad of its shorter side each way, for kTapGuardSeconds of unscaled time (panels and
// ads stop game time): a child's second tap on a close button does not reach the gear or the
// button that lay under it. Such a press goes to nothing (no control, no world target;
// IsPointerOverUI() is true while it is held). A press elsewhere ends the guard. A control that
// is destroyed by its click (a scene change) leaves no guard: the new scene is not under it.
//
// The raw Input state is never changed: components that read Input directly (the game
// controller does) still see presses that a UI control took. Game code that must ignore those
// asks IsPointerOverUI(): true while the current press is held by the UI (or blocked by it), or,
// with no press, while the pointer is over a raycast-target UI element. The game's own puzzle
// input does not ask, so screens keep their buttons away from the puzzle area.
#pragma once

#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Math.h"

namespace engine::ui {

class Graphic;
class Control;

// Half a second: small children's repeated taps come 100 to 300 ms apart (longer than the
// usual 300 ms double-tap window allows for a slow second tap), while a tap meant for the screen
// that appears comes later, once the child has seen it.
inline constexpr float kTapGuardSeconds = 0.5f;
inline constexpr float kTapGuardPad = 0.25f;

void Install();
bool IsPointerOverUI();

// The topmost raycast-target graphic at a screen point (pixels, y up) for the current Screen,
// or nullptr.
Graphic* RaycastUI(Vector2 screen);
// The control that a press at `screen` would go to, or nullptr (nothing, or blocked).
Control* ControlAt(Vector2 screen);

// Touch-target check for a screen of the given size: every active, interactable control
// (buttons, toggles, sliders, input fields) whose on-screen rectangle is smaller than
// `minPixels` in width or height. Pass the phone's screen in CSS pixels and 48 for the common
// 48 CSS px rule (the canvas scales uniformly, so CSS or device pixels give the same answer when
// both numbers use the same unit).
struct SmallTarget {
  std::string path;  // "Canvas/Panel/Start"
  float width, height;
};
std::vector<SmallTarget> FindSmallTouchTargets(int screenWidth, int screenHeight, float minPixels);

// "Root/Child/Object" names from the root down (for messages and tests).
std::string PathOf(const GameObject& go);

}  // namespace engine::ui

// LayoutReport: where things are on the screen right now, for tests and for people tuning the
// puzzle screen's layout (`layout FILE` in the headless runner writes it as JSON).
//
//   {"screen": {"width": W, "height": H},
//    "board": RECT,                                   // the assembled picture's place (absent
//                                                     // on screens without a puzzle)
//    "controls": [{"name": "Canvas/TopLeft/Home", RECT}, ...],
//    "pieces": [{"index": 0, "state": "loose", RECT, "home": RECT, "highlighted": false}, ...],
//    "focused": "Canvas/Start"}                       // the control the keyboard's highlight
//                                                     // is on (absent when none)
//
// RECT is "x", "y", "width", "height" in screen pixels from the top-left. `controls` lists every
// visible UI control that takes a tap (active, interactable, on the screen, not scrolled content);
// `pieces` lists the running puzzle's pieces with their drawn rectangle, their rectangle at home
// and their state: "held" (the one under the finger), "lifted" (by a tap), "placed" (home, off
// the moved list) or "loose"; "highlighted" marks the one the keyboard's highlight is on.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/Math.h"

namespace app::layout {

// A rectangle in screen pixels, from the top-left.
struct ScreenBox {
  float x = 0, y = 0, width = 0, height = 0;
  float right() const { return x + width; }
  float bottom() const { return y + height; }
  bool Overlaps(const ScreenBox& o, float slack = 0.5f) const;
  bool Inside(const ScreenBox& o, float slack = 0.5f) const;
};

struct NamedBox {
  std::string name;
  ScreenBox box;
};

struct PieceBox {
  int index = -1;
  std::string state;  // "loose", "held", "lifted" or "placed"
  ScreenBox box;
  ScreenBox home;            // where it lies once placed
  bool highlighted = false;  // the keyboard's highlight is on it
};

struct Report {
  int width = 0, height = 0;
  std::optional<ScreenBox> board;
  std::vector<NamedBox> controls;
  std::vector<PieceBox> pieces;
  std::string focused;  // the control the keyboard's highlight is on ("" when none)
};

Report Take();
std::string ToJson(const Report& r);
// A world-space box (min, max corners) on the screen through the main camera.
ScreenBox FromWorld(engine::Vector3 min, engine::Vector3 max);

}  // namespace app::layout

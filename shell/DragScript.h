// DragScript: lets the player drag a sticker, any object with a pointer-hit area (a sprite, or the
// PointerTarget box), freely across the screen.
//
// Press: offset = the object's world position − the main camera's world point of the pointer at
// depth 0. Every frame of the drag: world position = that point for the current pointer + offset,
// so the grab point stays under the finger and, under the orthographic camera, the sticker keeps
// its own depth. Release: the log line "sticker placed"; the sticker stays where it is. No bounds
// apply. It is independent of the puzzle's own piece dragging.
//
// `onPicked` and `onPlaced`, when set, run after the press and after the release (the sticker
// board brings the sticker to the front and saves the board there).
#pragma once

#include <functional>

#include "platform/Math.h"
#include "platform/ui/PointerEvents.h"

class DragScript : public engine::PointerTarget {
 public:
  engine::Vector3 offset;
  std::function<void()> onPicked;
  std::function<void()> onPlaced;

  void OnPointerDown(const engine::PointerEvent& e) override;
  void OnPointerDrag(const engine::PointerEvent& e) override;
  void OnPointerUp(const engine::PointerEvent& e) override;
};

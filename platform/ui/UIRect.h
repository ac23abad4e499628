// UIRect: where a UI object sits inside its parent's rectangle.
//
// Every object under a Canvas (see Canvas.h) carries a UIRect; the Transform parent chain is the
// UI hierarchy. Units are canvas units (the canvas's reference resolution, see Canvas.h), x right,
// y up, (0, 0) at the bottom-left of the parent's rectangle.
//
//   anchorMin, anchorMax  normalised points of the parent's rectangle (0..1). Equal anchors pin
//                         the object to one point (a corner, the centre); different anchors
//                         stretch it with the parent.
//   sizeDelta             the object's size minus the size of its anchor box (for pinned anchors
//                         this is simply the size).
//   pivot                 the normalised point of the object's own rectangle that is placed, and
//                         about which it scales.
//   anchored position     THE TRANSFORM'S localPosition x and y: the pivot's offset from the
//                         anchor reference point (the anchor box at `pivot`). A tween of the
//                         object's local x therefore slides the UI object sideways.
//   localScale (x, y)     of the transform scales the object and its children about the pivot;
//                         x scale -1 mirrors it (images are drawn mirrored; text stays readable).
// Rotation and localPosition.z are ignored by the UI.
//
// An object without a UIRect inside the hierarchy passes its parent's rectangle on unchanged.
// Interactive controls and graphics add a UIRect to their object when they wake if it has none.
//
// Screen rectangles (ScreenRect) are in screen pixels, y up, as Input reports them, for the
// current Screen size; ScreenRectAt() takes another screen size. An object that is not under a
// Canvas is laid out as if its root were a canvas of scale 1 covering the screen.
//
// RectClip on an object clips the drawing and hit testing of its descendants to its rectangle
// (scroll views use it on their viewport).
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

namespace engine::ui {

// Common anchor presets: the pinned point (for Stretch, the whole parent).
enum class Anchor { BottomLeft, Bottom, BottomRight, Left, Center, Right, TopLeft, Top, TopRight, Stretch };

// A laid-out rectangle: `rect` in the object's own canvas units relative to its pivot, mapped to
// screen pixels by screen = origin + scale * p (scale per axis; negative when mirrored).
struct Frame {
  Vector2 origin{0, 0};
  Vector2 scale{1, 1};
  Rect rect;
  Vector2 Map(Vector2 p) const { return {origin.x + scale.x * p.x, origin.y + scale.y * p.y}; }
  Vector2 Unmap(Vector2 s) const {
    return {scale.x != 0 ? (s.x - origin.x) / scale.x : 0, scale.y != 0 ? (s.y - origin.y) / scale.y : 0};
  }
  // The rectangle in screen pixels (y up), corners ordered whatever the mirroring.
  Rect screenRect() const;
};

class UIRect : public Component {
 public:
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 sizeDelta{100, 100};

  Vector2 anchoredPosition() const;  // transform().localPosition() x, y
  void set_anchoredPosition(Vector2 p);

  // Pins the object to `a` of its parent (anchors and pivot at that point), offset by
  // `offset` canvas units from it, with the given size. For Stretch: anchors 0..1, pivot at the
  // centre, `size` is the sizeDelta (0, 0 fills the parent; negative values inset it).
  // With `pivotAtCentre` the object lands in the same place but its pivot is its centre, so
  // scaling and mirroring (x scale -1) happen in place.
  void Place(Anchor a, Vector2 offset, Vector2 size, bool pivotAtCentre = false);
  // Anchors 0..1, no offset, no size delta: exactly the parent's rectangle.
  void StretchToParent();

  // The rectangle in the parent's canvas units (bottom-left x, y; width, height).
  Rect rectInParent(int screenWidth, int screenHeight) const;
  // The rectangle's size in canvas units.
  Vector2 size() const;
  Rect ScreenRect() const;
  Rect ScreenRectAt(int screenWidth, int screenHeight) const;
  Frame FrameAt(int screenWidth, int screenHeight) const;
  // The anchored position that puts this object's pivot on the screen point (pixels, y up), for
  // the current Screen. A dragged UI object follows the pointer with
  //   set_anchoredPosition(ScreenToAnchoredPosition(p) + grabOffset).
  Vector2 ScreenToAnchoredPosition(Vector2 screen) const;
};

class RectClip : public Component {};

// ---- layout core, shared by drawing, hit testing and the controls ----

// The frame of `go` inside the parent frame (one step down the hierarchy).
Frame ChildFrame(const Frame& parent, const GameObject& go);
// The frame of `go` for a screen of the given size, composed from its canvas down.
Frame FrameOf(const GameObject& go, int screenWidth, int screenHeight);
// The frame of `go`'s parent (the canvas frame when `go` is a canvas's direct child).
Frame ParentFrameOf(const GameObject& go, int screenWidth, int screenHeight);
// Intersection of two rectangles (empty when they do not overlap).
Rect Intersect(const Rect& a, const Rect& b);
inline bool IsEmpty(const Rect& r) { return r.width <= 0 || r.height <= 0; }

}  // namespace engine::ui

// Camera: the orthographic camera that looks at the world along +z.
//
// orthographicSize is the half-height of the view in world units; the half-width is
// orthographicSize × aspect, aspect = Screen::width / Screen::height. The camera's position is
// its transform's world position; rotation is not supported (the game never turns its camera).
//
// Screen points are pixels with (0, 0) at the bottom-left (as Input reports them):
//   ScreenToWorldPoint((sx, sy, z)) = (cam.x + (sx / W - 0.5)·2·size·aspect,
//                                      cam.y + (sy / H - 0.5)·2·size, cam.z + z)
// WorldToScreenPoint is its inverse (z = distance in front of the camera).
//
// Camera::main() is the first enabled camera on an active object whose tag is "MainCamera"
// (isMain), or else the first enabled camera found; nullptr when there is none.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

namespace engine {

class Camera : public Component {
 public:
  bool orthographic = true;
  float orthographicSize = 5.0f;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
  bool isMain = true;

  static Camera* main();
  float aspect() const;
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  Vector3 WorldToScreenPoint(Vector3 world) const;
};

}  // namespace engine

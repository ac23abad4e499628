/*
 * Picks the main camera and converts points between world units and pixels, reading the transform,
 * orthographicSize and screen size on each call, so a round trip holds only while those stay
 * unchanged.
 */
#include "platform/Camera.h"

#include "platform/GameObject.h"
#include "platform/Screen.h"
#include "platform/Transform.h"

namespace engine {

Camera* Camera::main() {
  Camera* fallback = nullptr;
  for (Camera* c : GameObject::FindObjectsOfType<Camera>()) {
    if (!c->enabled()) continue;
    if (c->isMain) return c;
    if (!fallback) fallback = c;
  }
  return fallback;
}

float Camera::aspect() const { return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height()); }

Vector3 Camera::ScreenToWorldPoint(Vector3 s) const {
  Vector3 p = transform().position();
  float h = orthographicSize, w = orthographicSize * aspect();
  // With size 5 on an 800 × 400 screen, w is 10, so s.x = 600 lands (0.75 - 0.5) · 20 = 5 units
  // right of the camera.
  return {p.x + (s.x / Screen::width() - 0.5f) * 2.0f * w, p.y + (s.y / Screen::height() - 0.5f) * 2.0f * h, p.z + s.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  Vector3 p = transform().position();
  float h = orthographicSize, w = orthographicSize * aspect();
  return {((world.x - p.x) / (2.0f * w) + 0.5f) * Screen::width(), ((world.y - p.y) / (2.0f * h) + 0.5f) * Screen::height(),
          world.z - p.z};
}

}  // namespace engine

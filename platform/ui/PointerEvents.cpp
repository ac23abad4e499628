#include "platform/ui/PointerEvents.h"

#include <cmath>

#include "platform/GameObject.h"
#include "platform/SpriteRenderer.h"
#include "platform/ui/EventRouter.h"

namespace engine {

PointerTarget::PointerTarget() { ui::Install(); }

bool PointerTarget::HitTest(Vector3 world) const {
  const SpriteRenderer* r = GetComponent<SpriteRenderer>();
  if (!useBox && r && r->sprite) {
    Bounds b = r->bounds();
    Vector3 mn = b.min(), mx = b.max();
    return world.x >= mn.x && world.x <= mx.x && world.y >= mn.y && world.y <= mx.y;
  }
  // The box lies in the object's own plane: bring the point into local space at the object's depth.
  Vector3 local = transform().InverseTransformPoint({world.x, world.y, transform().position().z});
  return std::fabs(local.x - boxCenter.x) <= boxSize.x * 0.5f && std::fabs(local.y - boxCenter.y) <= boxSize.y * 0.5f;
}

int PointerTarget::effectiveSortingOrder() const {
  const SpriteRenderer* r = GetComponent<SpriteRenderer>();
  return r ? r->sortingOrder : sortingOrder;
}

}  // namespace engine

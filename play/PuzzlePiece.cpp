#include "play/PuzzlePiece.h"

#include <algorithm>

#include "platform/Sprite.h"
#include "platform/Texture.h"
#include "platform/Time.h"

using namespace engine;

PuzzlePiece::PuzzlePiece(Transform& _transform, MaterialPtr _materialAssembled)
    : startPosition(_transform.localPosition()),
      startRotation(_transform.localRotation()),
      renderer(_transform.gameObject().GetComponent<SpriteRenderer>()),
      velocity(0, 0, 0),
      materialAssembled(std::move(_materialAssembled)),
      object_(&_transform.gameObject()) {}

Bounds PuzzlePiece::OpaqueBounds() const {
  SpriteRenderer* r = renderer.get();
  Transform* t = transform();
  if (!r || !t) return {};
  Bounds b = r->bounds();
  const Sprite* s = r->sprite.get();
  const Texture* tex = s ? s->texture.get() : nullptr;
  if (!opaque_) {
    LocalBox box;
    if (tex && tex->data()) {
      const int x0 = static_cast<int>(s->rect.x), y0 = static_cast<int>(s->rect.y);
      const int w = static_cast<int>(s->rect.width), h = static_cast<int>(s->rect.height);
      int lx = w, ly = h, hx = -1, hy = -1;
      for (int y = std::max(0, -y0); y < h && y0 + y < tex->height(); ++y) {
        const Rgba8* row = tex->data() + static_cast<size_t>(y0 + y) * static_cast<size_t>(tex->width());
        for (int x = std::max(0, -x0); x < w && x0 + x < tex->width(); ++x)
          if (row[x0 + x].a >= 128) lx = std::min(lx, x), hx = std::max(hx, x), ly = std::min(ly, y), hy = std::max(hy, y);
      }
      if (hx >= 0) {
        const Vector2 origin = s->localMin();
        box = {true, origin + Vector2{lx / s->pixelsPerUnit, ly / s->pixelsPerUnit},
               origin + Vector2{(hx + 1) / s->pixelsPerUnit, (hy + 1) / s->pixelsPerUnit}};
      }
    }
    opaque_ = box;
  }
  if (!opaque_->found) return b;
  // Pieces are not turned in this game's play: the two corners make the box.
  Vector3 a = t->TransformPoint({opaque_->min.x, opaque_->min.y, 0}), z = t->TransformPoint({opaque_->max.x, opaque_->max.y, 0});
  b.SetMinMax({std::min(a.x, z.x), std::min(a.y, z.y), b.center.z}, {std::max(a.x, z.x), std::max(a.y, z.y), b.center.z});
  return b;
}

void PuzzlePiece::StartMovement(Vector3 _targetPosition, bool _inLocalSpace, float _movementTime) {
  targetPosition = _targetPosition;
  useLocalSpace = _inLocalSpace;
  movementTime = _movementTime;
}

Vector3 PuzzlePiece::SmoothStep(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime,
                                float deltaTime) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  Vector3 d = current - target;
  Vector3 t = (velocity + d * omega) * deltaTime;
  velocity = (velocity - t * omega) * k;
  Vector3 result = target + (d + t) * k;
  // Landing beyond the target means the step passed it: stop on it instead.
  if (Vector3::Dot(target - current, result - target) > 0) {
    result = target;
    velocity = Vector3::zero();
  }
  return result;
}

bool PuzzlePiece::Move() {
  Transform* t = transform();
  if (!t) return false;
  Vector3 current = useLocalSpace ? t->localPosition() : t->position();
  Vector3 next = SmoothStep(current, targetPosition, velocity, movementTime, Time::deltaTime());
  if (useLocalSpace) t->set_localPosition(next);
  else t->set_position(next);
  if (next != targetPosition) return true;

  Vector3 local = t->localPosition();
  if (Vector2::Distance(local.xy(), startPosition.xy()) < 0.1f) TakeHomeLook();
  return false;
}

void PuzzlePiece::TakeHomeLook() {
  Transform* t = transform();
  if (!t) return;
  // Home: sink behind the loose pieces so they are drawn over placed ones.
  t->set_position(t->position() + Vector3(0, 0, 0.1f));
  if (t->childCount() > 0) t->GetChild(0)->gameObject().SetActive(false);
  if (SpriteRenderer* r = renderer.get()) r->set_material(materialAssembled);
}

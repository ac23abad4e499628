// PuzzlePiece: the puzzle controller's record of one piece — where it belongs, where it is
// gliding to, and how fast.
//
// A plain object, not a component. PuzzleController::Prepare makes one per child of the puzzle
// object; the child's local position and rotation at that moment are the piece's home and never
// change afterwards. MovePiece sets a glide target (StartMovement), and the controller calls Move()
// once per frame while the piece is on its moving list, until Move() reports arrival.
//
// Arriving within 0.1 (x, y) of home gives the piece its assembled look: it sinks 0.1 behind the
// loose pieces, its first child (the shadow) is hidden and its material becomes the puzzle's
// assembled material. A glide that ends elsewhere ends without a change of look.
//
// The piece object belongs to the scene: the record only refers to it, and a record whose object
// has been destroyed does nothing.
#pragma once

#include <optional>

#include "platform/GameObject.h"
#include "platform/Material.h"
#include "platform/Math.h"
#include "platform/SpriteRenderer.h"
#include "platform/Transform.h"

class PuzzlePiece {
 public:
  PuzzlePiece(engine::Transform& _transform, engine::MaterialPtr _materialAssembled);

  // The piece object's transform; nullptr once the object is gone.
  engine::Transform* transform() const { return object_ ? &object_->transform() : nullptr; }

  engine::Vector3 startPosition;      // local position at creation: home
  engine::Quaternion startRotation;   // local rotation at creation: home turn
  engine::Vector3 targetPosition;     // where the current glide ends
  engine::Ref<engine::SpriteRenderer> renderer;
  float movementTime = 0;             // smoothing time of the current glide, seconds
  engine::Vector3 velocity;           // carried from frame to frame
  bool useLocalSpace = false;         // targetPosition is in the puzzle object's space
  engine::MaterialPtr materialAssembled;

  // Stores the target, its space and the smoothing time; the velocity is kept, so a redirected
  // glide continues smoothly.
  void StartMovement(engine::Vector3 _targetPosition, bool _inLocalSpace, float _movementTime);
  // One frame of the glide. True while still on the way, false on the frame of arrival.
  bool Move();
  // The assembled look, as on arriving home: sunk 0.1 behind the loose pieces, shadow hidden,
  // the assembled material.
  void TakeHomeLook();

  // The world box of the piece's opaque part (alpha above a half) where it lies now: the cut
  // sprites carry a wide clear margin for their tabs, which the renderer's bounds include. Measured
  // from the sprite once, then cached; the renderer's bounds when there is no readable sprite.
  engine::Bounds OpaqueBounds() const;

  // One step of critically damped smoothing from `current` toward `target` over `smoothTime`
  // seconds, with no speed limit. A step that would pass the target lands on it and stops.
  static engine::Vector3 SmoothStep(engine::Vector3 current, engine::Vector3 target, engine::Vector3& velocity,
                                    float smoothTime, float deltaTime);

 private:
  engine::Ref<engine::GameObject> object_;
  struct LocalBox {
    bool found = false;
    engine::Vector2 min, max;
  };
  mutable std::optional<LocalBox> opaque_;  // in the sprite's local space
};

// Rotation: a turn-left / turn-right control for its own object. On the sticker board every
// sticker carries one, and the board's two turn buttons call it on the sticker last touched.
//
// Start keeps the component's own transform in `cTransform`; RotateLeft turns it by
// `rotationSpeed` degrees about its own forward axis (counter-clockwise on screen), RotateRight by
// −`rotationSpeed`. Called before Start, they turn the own transform all the same.
#pragma once

#include "platform/Component.h"
#include "platform/Transform.h"

class Rotation : public engine::Component {
 public:
  float rotationSpeed = 10;
  engine::Transform* cTransform = nullptr;  // always this component's own transform

  void Start() override;
  void RotateLeft();
  void RotateRight();
};

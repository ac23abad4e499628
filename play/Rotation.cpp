#include "play/Rotation.h"

void Rotation::Start() { cTransform = &transform(); }

void Rotation::RotateLeft() { (cTransform ? *cTransform : transform()).Rotate(0, 0, rotationSpeed); }

void Rotation::RotateRight() { (cTransform ? *cTransform : transform()).Rotate(0, 0, -rotationSpeed); }

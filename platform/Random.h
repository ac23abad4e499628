// Random: the engine's seedable uniform random generator (xorshift128).
//
// One generator for the whole game. InitState(seed) makes the sequence that follows repeatable.
//   Range(a, b) with floats: uniform in the closed range [a, b] (either order).
//   Range(a, b) with ints: uniform in [a, b), or a when b <= a.
//   value(): uniform in [0, 1].
//   rotationUniform(): a uniformly distributed unit quaternion.
#pragma once

#include <cstdint>

#include "platform/Math.h"

namespace engine {

namespace Random {
void InitState(int32_t seed);
float value();
float Range(float a, float b);
int Range(int a, int b);
Quaternion rotationUniform();
}  // namespace Random

}  // namespace engine

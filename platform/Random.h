// Random: the engine's seedable uniform random generator (xorshift128).
//
// One generator for the whole game. InitState(seed) makes the sequence that follows repeatable.
//   Range(a, b) with floats: uniform in the closed range [a, b] (either order).
//   Range(a, b) with ints: uniform in [a, b), or a when b <= a.
//   value(): uniform in [0, 1].
//   rotationUniform(): a uniformly distributed unit quaternion.
//
// Fresh seeds come from one source: NewSeed(). Whatever starts a new random layout (the cut of a
// picture, the scatter of its pieces) reseeds with InitState(NewSeed()), never from a clock of
// its own. By default NewSeed() is the millisecond (0..999) of the wall clock; PinSeed(n) makes
// it n until UnpinSeed(), so every layout repeats. The headless World pins 1 for its life: tests
// and the headless runner see the same cut and scatter on every run.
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

int32_t NewSeed();
void PinSeed(int32_t seed);
void UnpinSeed();
}  // namespace Random

}  // namespace engine

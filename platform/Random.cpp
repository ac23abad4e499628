#include "platform/Random.h"

#include <chrono>
#include <cmath>
#include <optional>

namespace engine {

namespace {
struct State {
  uint32_t x = 123456789, y = 362436069, z = 521288629, w = 88675123;
};
State& S() {
  static State s;
  return s;
}
std::optional<int32_t>& Pinned() {
  static std::optional<int32_t> pinned;
  return pinned;
}
uint32_t Next() {
  State& s = S();
  uint32_t t = s.x ^ (s.x << 11);
  s.x = s.y;
  s.y = s.z;
  s.z = s.w;
  s.w = s.w ^ (s.w >> 19) ^ t ^ (t >> 8);
  return s.w;
}
}  // namespace

void Random::InitState(int32_t seed) {
  // Spread the seed over the four words (a linear congruential expansion) so nearby seeds differ.
  State& s = S();
  uint32_t v = static_cast<uint32_t>(seed);
  s.x = v;
  s.y = s.x * 1812433253u + 1;
  s.z = s.y * 1812433253u + 1;
  s.w = s.z * 1812433253u + 1;
  if ((s.x | s.y | s.z | s.w) == 0) s.w = 1;
  for (int i = 0; i < 8; ++i) Next();
}

float Random::value() {
  // 24 random bits over 2^24 - 1, so both ends can come out.
  return static_cast<float>(Next() >> 8) / 16777215.0f;
}

float Random::Range(float a, float b) { return a + (b - a) * value(); }

int Random::Range(int a, int b) {
  if (b <= a) return a;
  uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(b) - a);
  return static_cast<int>(a + static_cast<int64_t>(Next() % span));
}

Quaternion Random::rotationUniform() {
  // Shoemake's method.
  float u1 = value(), u2 = value() * 2 * Mathf::PI, u3 = value() * 2 * Mathf::PI;
  float s1 = std::sqrt(1 - u1), s2 = std::sqrt(u1);
  return {s1 * std::sin(u2), s1 * std::cos(u2), s2 * std::sin(u3), s2 * std::cos(u3)};
}

int32_t Random::NewSeed() {
  if (Pinned()) return *Pinned();
  // The millisecond part of the wall clock; every time zone in use is offset by whole minutes,
  // so this is the local time's millisecond as well.
  auto now = std::chrono::system_clock::now().time_since_epoch();
  return static_cast<int32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count() % 1000);
}

void Random::PinSeed(int32_t seed) { Pinned() = seed; }
void Random::UnpinSeed() { Pinned().reset(); }

}  // namespace engine

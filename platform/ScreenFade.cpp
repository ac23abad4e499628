/*
 * Reduces a fade to an opaque colour and an 8-bit level, and blends it over a finished frame on
 * the CPU. The serial moves only when the result would look different.
 */
#include "platform/ScreenFade.h"

#include <cmath>

#include "platform/Runtime.h"

namespace engine::ScreenFade {

namespace {
struct State {
  Rgba8 colour{0, 0, 0, 255};
  uint8_t level = 0;
  uint64_t serial = 0;
};
State& S() {
  static State s;
  return s;
}
void EnsureInstalled() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  Runtime::Get().resetHooks.push_back([] { Clear(); });
}
}  // namespace

void Set(const Color& colour, float amount) {
  EnsureInstalled();
  // Negated so that NaN, which fails the comparison, also becomes 0.
  if (!(amount > 0)) amount = 0;
  if (amount > 1) amount = 1;
  Rgba8 c = ToRgba8(colour);
  c.a = 255;
  const auto level = static_cast<uint8_t>(std::lround(amount * 255.0f));
  State& s = S();
  // At level 0 the colour is invisible, so a new colour alone is not stored.
  if (level == s.level && (level == 0 || c == s.colour)) return;
  s.colour = c;
  s.level = level;
  ++s.serial;
}

void Clear() {
  State& s = S();
  if (s.level == 0) return;
  s.level = 0;
  ++s.serial;
}

uint8_t level() { return S().level; }
Rgba8 colour() { return S().colour; }
bool active() { return S().level > 0; }
uint64_t serial() { return S().serial; }

void Apply(Framebuffer& fb) {
  const State& s = S();
  if (s.level == 0) return;
  const unsigned l = s.level, k = 255 - l;
  // The 127 rounds to nearest: channel 100 under black at level 128 gives (12700 + 127) / 255 =
  // 50, not 49.
  const unsigned r = s.colour.r * l + 127, g = s.colour.g * l + 127, b = s.colour.b * l + 127;
  Rgba8* p = fb.data();
  const size_t n = static_cast<size_t>(fb.width()) * static_cast<size_t>(fb.height());
  for (size_t i = 0; i < n; ++i) {
    p[i].r = static_cast<uint8_t>((p[i].r * k + r) / 255);
    p[i].g = static_cast<uint8_t>((p[i].g * k + g) / 255);
    p[i].b = static_cast<uint8_t>((p[i].b * k + b) / 255);
  }
}

}  // namespace engine::ScreenFade

// CopyWithAlpha: n pixels copied with their alpha replaced, the inner loop of cutting pieces out
// of a picture (where a mask is wholly opaque or wholly clear along a run).
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "platform/Texture.h"

// Rgba8 is r, g, b, a in memory, so on a little-endian target (x86-64, WebAssembly) alpha is the
// top byte of each 32-bit word; four pixels go at once.
inline void CopyWithAlpha(const engine::Rgba8* src, engine::Rgba8* dst, int n, uint8_t alpha) {
  static_assert(sizeof(engine::Rgba8) == 4, "Rgba8 must be four packed bytes");
  if constexpr (std::endian::native == std::endian::little) {
    typedef uint32_t Words __attribute__((vector_size(16)));
    const uint32_t a = static_cast<uint32_t>(alpha) << 24;
    const Words keep = {0x00FFFFFFu, 0x00FFFFFFu, 0x00FFFFFFu, 0x00FFFFFFu};
    const Words put = {a, a, a, a};
    int i = 0;
    for (; i + 4 <= n; i += 4) {
      Words v;
      std::memcpy(&v, static_cast<const void*>(src + i), sizeof v);
      v = (v & keep) | put;
      std::memcpy(static_cast<void*>(dst + i), &v, sizeof v);
    }
    for (; i < n; ++i) {
      uint32_t v;
      std::memcpy(&v, static_cast<const void*>(src + i), 4);
      v = (v & 0x00FFFFFFu) | a;
      std::memcpy(static_cast<void*>(dst + i), &v, 4);
    }
  } else {
    for (int i = 0; i < n; ++i) dst[i] = {src[i].r, src[i].g, src[i].b, alpha};
  }
}

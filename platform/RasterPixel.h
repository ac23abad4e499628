// RasterPixel: the pixel arithmetic shared by the framebuffer primitives (Framebuffer.cpp and
// RasterTexture.cpp) and the software renderer; not for use outside them.
//
// A pixel is handled as one 32-bit word r | g << 8 | b << 16 | a << 24 and, for arithmetic,
// spread into four 16-bit lanes of a 64-bit word (r, b, g, a from the low end) so that one
// multiply scales all four channels. Every lane stays below 65536 at every step, so lanes never
// carry into each other.
//
// Alpha travels as a "fine" value in units of 1 / 65280 (= 1 / (255 · 256)): a bilinear sum of
// 8-bit alphas with weights summing to 256 is exactly that, and blending onto a translucent
// target needs more than 8 bits when both alphas are small. Put() is source-over with straight
// alpha; over an opaque pixel it rounds the alpha to 8 bits first.
//
// JIGSAW_RASTER_SSE2 is 1 where the SSE2 intrinsics exist: x86-64, and the web build compiled
// with -msimd128 -msse2 (Emscripten maps them onto WebAssembly SIMD).
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/Texture.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#define JIGSAW_RASTER_SSE2 1
#else
#define JIGSAW_RASTER_SSE2 0
#endif

namespace engine::raster {

static_assert(sizeof(Rgba8) == 4, "Rgba8 must be four packed bytes");
#if defined(__BYTE_ORDER__)
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the pixel loops assume little-endian words");
#endif

constexpr uint64_t kLanes = 0x00FF00FF00FF00FFull;
constexpr uint64_t kLaneHalf = 0x0080008000800080ull;
constexpr uint32_t kAlpha = 0xFF000000u;
constexpr uint32_t kFineOpaque = 65280;

inline uint32_t Load(const Rgba8* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
inline void Store(Rgba8* p, uint32_t v) { std::memcpy(static_cast<void*>(p), &v, 4); }
inline uint32_t Word(Rgba8 c) { return c.r | (c.g << 8) | (c.b << 16) | (static_cast<uint32_t>(c.a) << 24); }

inline uint64_t Spread(uint32_t c) {
  uint64_t x = c;
  return (x | (x << 24)) & kLanes;
}
inline uint32_t Pack(uint64_t lanes) { return static_cast<uint32_t>(lanes | (lanes >> 24)); }
// Rounded division by 255 of every lane (each lane at most 255 · 255).
inline uint64_t Div255(uint64_t x) {
  x += kLaneHalf;
  return ((x + ((x >> 8) & kLanes)) >> 8) & kLanes;
}

// Source-over of colour s with alpha a (1..254) onto an opaque pixel d.
inline uint32_t OverOpaque(uint32_t s, uint32_t d, uint32_t a) {
  return Pack(Div255(Spread(s) * a + Spread(d) * (255 - a))) | kAlpha;
}

inline uint32_t FineAlpha(float a) {
  if (!(a > 0)) return 0;
  return a >= 1 ? kFineOpaque : static_cast<uint32_t>(a * kFineOpaque + 0.5f);
}

// Source-over onto a pixel of any alpha (straight alpha); aFine in 1..65279.
inline uint32_t OverAny(uint32_t s, uint32_t d, uint32_t aFine) {
  uint64_t da = d >> 24;
  uint64_t wd = da * (kFineOpaque - aFine);  // destination weight, units 1 / (255 · 65280)
  uint64_t ws = uint64_t{aFine} * 255;       // source weight, same units
  uint64_t oa = ws + wd;                     // > 0 because aFine > 0
  auto channel = [&](int shift) {
    uint64_t sc = (s >> shift) & 255, dc = (d >> shift) & 255;
    return static_cast<uint32_t>((sc * ws + dc * wd + oa / 2) / oa);
  };
  uint32_t outA = static_cast<uint32_t>((oa + kFineOpaque / 2) / kFineOpaque);
  return channel(0) | (channel(8) << 8) | (channel(16) << 16) | (outA << 24);
}

// Writes colour s (its own alpha ignored) with alpha aFine onto d.
inline void Put(Rgba8* d, uint32_t s, uint32_t aFine) {
  if (aFine == 0) return;
  if (aFine >= kFineOpaque) {
    Store(d, (s & 0x00FFFFFFu) | kAlpha);
    return;
  }
  uint32_t dw = Load(d);
  if ((dw >> 24) == 255) {
    uint32_t a = (aFine + 128) >> 8;
    if (a) Store(d, OverOpaque(s, dw, a));
  } else {
    Store(d, OverAny(s, dw, aFine));
  }
}

// Black at alpha aFine (a shadow's pixel).
inline void PutBlack(Rgba8* d, uint32_t aFine) {
  if (aFine == 0) return;
  if (aFine >= kFineOpaque) {
    Store(d, kAlpha);
    return;
  }
  uint32_t dw = Load(d);
  if ((dw >> 24) == 255) {
    uint32_t a = (aFine + 128) >> 8;
    if (a) Store(d, Pack(Div255(Spread(dw) * (255 - a))) | kAlpha);
  } else {
    Store(d, OverAny(0, dw, aFine));
  }
}

// Fills n pixels with the word w.
inline void FillWords(Rgba8* d, size_t n, uint32_t w) {
  size_t i = 0;
#if JIGSAW_RASTER_SSE2
  const __m128i v = _mm_set1_epi32(static_cast<int>(w));
  for (; i + 4 <= n; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), v);
#endif
  for (; i < n; ++i) Store(d + i, w);
}

// Copies n pixels to d, bypassing the cache where it can (d is written once and read much later,
// so reading its old contents in first, as ordinary stores do, would only cost memory traffic).
inline void StreamWords(Rgba8* d, const Rgba8* s, size_t n) {
  size_t i = 0;
#if JIGSAW_RASTER_SSE2
  while (i < n && (reinterpret_cast<uintptr_t>(d + i) & 15) != 0) {
    d[i] = s[i];
    ++i;
  }
  for (; i + 4 <= n; i += 4)
    _mm_stream_si128(reinterpret_cast<__m128i*>(d + i), _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)));
#endif
  for (; i < n; ++i) d[i] = s[i];
}
// After the last StreamWords of a frame: the streamed pixels are in place before anyone reads them.
inline void StreamDone() {
#if JIGSAW_RASTER_SSE2
  _mm_sfence();
#endif
}

}  // namespace engine::raster

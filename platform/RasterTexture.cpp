// DrawTexturedParallelogram (declared in Framebuffer.h) and TexturedQuadRaster: the span finder,
// the per-pixel form used at texture borders and where no vector unit exists, and the vector
// kernels.
#include "platform/RasterTexture.h"

#include "platform/DrawRecording.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/Framebuffer.h"
#include "platform/RasterPixel.h"

namespace engine {

namespace {

using namespace raster;

// The coverage rule, computed exactly as the straightforward per-pixel form does it, so that the
// fast span finder below agrees with it to the last pixel: pixel centre (x + 0.5, y + 0.5) is
// inside when its parallelogram coordinates (s, t) both lie in [0, 1).
struct Coverage {
  float ox, oy, i00, i01, i10, i11;
  bool Inside(int x, int y) const {
    float px = x + 0.5f - ox, py = y + 0.5f - oy;
    float s = i00 * px + i01 * py, t = i10 * px + i11 * py;
    return !(s < 0 || s >= 1 || t < 0 || t >= 1);
  }
};

// Integer x range [lo, hi) where a + b·x lies in [0, 1), before rounding corrections.
void SolveUnitInterval(double a, double b, double& lo, double& hi) {
  constexpr double kFar = 1e9;
  if (b > 0) {
    lo = std::ceil(-a / b);
    hi = std::ceil((1 - a) / b);
  } else if (b < 0) {
    lo = std::floor((1 - a) / b) + 1;
    hi = std::floor(-a / b) + 1;
  } else if (a >= 0 && a < 1) {
    lo = -kFar;
    hi = kFar;
  } else {
    lo = hi = 0;
  }
  lo = std::max(-kFar, std::min(kFar, lo));
  hi = std::max(-kFar, std::min(kFar, hi));
}

enum class Shade { Plain, Tinted, AlphaOnly };

struct Sampler {
  const Rgba8* texels;
  int w, h;
  uint32_t tint[4];  // per channel, 256 = unchanged (may exceed 256 for colours above 1)
  bool vector;       // the vector path applies (no tint factor above 1)
};

#if !JIGSAW_RASTER_SSE2
inline uint32_t TintWord(uint32_t c, const uint32_t t[4]) {
  uint32_t r = std::min<uint32_t>(255, ((c & 255) * t[0] + 128) >> 8);
  uint32_t g = std::min<uint32_t>(255, (((c >> 8) & 255) * t[1] + 128) >> 8);
  uint32_t b = std::min<uint32_t>(255, (((c >> 16) & 255) * t[2] + 128) >> 8);
  uint32_t a = std::min<uint32_t>(255, ((c >> 24) * t[3] + 128) >> 8);
  return r | (g << 8) | (b << 16) | (a << 24);
}
#endif

// Weight 0..256 of a 32.32 coordinate's fraction, rounded to 8 bits.
inline uint32_t Weight(int64_t v) { return ((static_cast<uint32_t>(v >> 23) & 511) + 1) >> 1; }

// Weight 0..65536 of a 32.32 coordinate's fraction, rounded to 16 bits (the per-pixel form).
inline uint32_t FineWeight(int64_t v) { return ((static_cast<uint32_t>(v >> 15) & 0x1FFFF) + 1) >> 1; }

// One sample from its four texels and 16-bit weights, per channel in 64 bits: a tint above 1
// multiplies the sample's error too, which 8-bit weights would let grow past a step.
template <Shade kShade>
inline void ShadeTexels(Rgba8* d, const Rgba8* p00, const Rgba8* p10, const Rgba8* p01, const Rgba8* p11, uint32_t wx,
                        uint32_t wy, const Sampler& S) {
  const uint64_t w11 = uint64_t{wx} * wy, w10 = uint64_t{wx} * (65536 - wy);
  const uint64_t w01 = uint64_t{65536 - wx} * wy, w00 = uint64_t{65536 - wx} * (65536 - wy);  // sum 2^32
  auto sum = [&](uint8_t Rgba8::*c) { return p00->*c * w00 + p10->*c * w10 + p01->*c * w01 + p11->*c * w11; };
  const uint64_t a = sum(&Rgba8::a);  // alpha · 2^32
  if (a == 0) return;  // fully transparent here
  if constexpr (kShade == Shade::AlphaOnly) {
    Put(d, 0, static_cast<uint32_t>(std::min<uint64_t>(kFineOpaque, (a * S.tint[3] + (uint64_t{1} << 31)) >> 32)));
  } else if constexpr (kShade == Shade::Tinted) {
    auto ch = [&](uint8_t Rgba8::*c, uint32_t t) {
      return static_cast<uint32_t>(std::min<uint64_t>(255, (sum(c) * t + (uint64_t{1} << 39)) >> 40));
    };
    uint32_t word = ch(&Rgba8::r, S.tint[0]) | (ch(&Rgba8::g, S.tint[1]) << 8) | (ch(&Rgba8::b, S.tint[2]) << 16);
    Put(d, word, static_cast<uint32_t>(std::min<uint64_t>(kFineOpaque, (a * S.tint[3] + (uint64_t{1} << 31)) >> 32)));
  } else {
    auto ch = [&](uint8_t Rgba8::*c) { return static_cast<uint32_t>((sum(c) + (uint64_t{1} << 31)) >> 32); };
    uint32_t word = ch(&Rgba8::r) | (ch(&Rgba8::g) << 8) | (ch(&Rgba8::b) << 16);
    Put(d, word, static_cast<uint32_t>((a + (uint64_t{1} << 23)) >> 24));
  }
}

// One sample at texel coordinates (32.32 fixed point, texel centres on whole numbers), clamped
// at the texture's borders.
template <Shade kShade>
inline void ShadeOne(Rgba8* d, int64_t fx, int64_t fy, const Sampler& S) {
  int ix = static_cast<int>(fx >> 32), iy = static_cast<int>(fy >> 32);
  int x0 = std::clamp(ix, 0, S.w - 1), x1 = std::clamp(ix + 1, 0, S.w - 1);
  int y0 = std::clamp(iy, 0, S.h - 1), y1 = std::clamp(iy + 1, 0, S.h - 1);
  const Rgba8* r0 = S.texels + static_cast<size_t>(y0) * S.w;
  const Rgba8* r1 = S.texels + static_cast<size_t>(y1) * S.w;
  ShadeTexels<kShade>(d, r0 + x0, r0 + x1, r1 + x0, r1 + x1, FineWeight(fx), FineWeight(fy), S);
}

// Samples whose four texels all lie inside the texture: no clamping.
template <Shade kShade>
void ShadeInteriorScalar(Rgba8* d, int n, int64_t fx, int64_t dfx, int64_t fy, int64_t dfy, const Sampler& S) {
  const size_t W = static_cast<size_t>(S.w);
  for (int i = 0; i < n; ++i) {
    const Rgba8* p = S.texels + static_cast<size_t>(fy >> 32) * W + static_cast<size_t>(fx >> 32);
    ShadeTexels<kShade>(d + i, p, p + 1, p + W, p + W + 1, FineWeight(fx), FineWeight(fy), S);
    fx += dfx;
    fy += dfy;
  }
}

// Interior samples of a shadow (only the texture's alpha matters). Along a row that follows the
// texture's x axis at most two texels per pixel, the two texel rows are blended once per texel
// first.
void ShadowInterior(Rgba8* d, int n, int64_t fx, int64_t dfx, int64_t fy, int64_t dfy, const Sampler& S) {
  const size_t W = static_cast<size_t>(S.w);
  const uint32_t ta = S.tint[3];
  constexpr int64_t kTwo = int64_t{2} << 32;
  if (dfy == 0 && dfx <= kTwo && dfx >= -kTwo) {
    constexpr int kChunk = 256, kMaxTexels = 2 * kChunk + 4;
    uint32_t column[kMaxTexels];
    const Rgba8* top = S.texels + static_cast<size_t>(fy >> 32) * W;
    const Rgba8* bot = top + W;
    const uint32_t wy = Weight(fy), wt = 256 - wy;
    while (n > 0) {
      int m = std::min(n, kChunk);
      int64_t last = fx + dfx * (m - 1);
      int t0 = static_cast<int>(std::min(fx, last) >> 32), t1 = static_cast<int>(std::max(fx, last) >> 32) + 1;
      for (int t = t0; t <= t1; ++t) column[t - t0] = top[t].a * wt + bot[t].a * wy;
      int64_t x = fx - (static_cast<int64_t>(t0) << 32);
      for (int i = 0; i < m; ++i, x += dfx) {
        const uint32_t* c = column + (x >> 32);
        uint32_t wx = Weight(x);
        uint32_t a = (c[0] * (256 - wx) + c[1] * wx + 128) >> 8;
        PutBlack(d + i, std::min(kFineOpaque, (a * ta + 128) >> 8));
      }
      d += m;
      n -= m;
      fx += dfx * m;
    }
    return;
  }
  for (int i = 0; i < n; ++i) {
    const Rgba8* p = S.texels + static_cast<size_t>(fy >> 32) * W + static_cast<size_t>(fx >> 32);
    uint32_t wx = Weight(fx), wy = Weight(fy);
    uint32_t w11 = (wx * wy + 128) >> 8, w10 = wx - w11, w01 = wy - w11, w00 = 256 - wx - wy + w11;
    uint32_t a = p[0].a * w00 + p[1].a * w10 + p[W].a * w01 + p[W + 1].a * w11;
    PutBlack(d + i, std::min(kFineOpaque, (a * ta + 128) >> 8));
    fx += dfx;
    fy += dfy;
  }
}

inline int64_t FloorDiv(int64_t a, int64_t b) {  // b > 0
  int64_t q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
}
inline int64_t CeilDiv(int64_t a, int64_t b) { return -FloorDiv(-a, b); }  // b > 0

// The indices i in [0, n) with 0 <= v + i·dv < limit, as [lo, hi); one interval, the
// coordinate being linear in i.
void FixedRange(int64_t v, int64_t dv, int64_t limit, int n, int& lo, int& hi) {
  int64_t L = limit - 1, a, b;
  if (limit <= 0) {
    a = b = 0;
  } else if (dv > 0) {
    a = CeilDiv(-v, dv);
    b = FloorDiv(L - v, dv) + 1;
  } else if (dv < 0) {
    a = CeilDiv(v - L, -dv);
    b = FloorDiv(v, -dv) + 1;
  } else {
    bool in = v >= 0 && v <= L;
    a = 0;
    b = in ? n : 0;
  }
  lo = static_cast<int>(std::clamp<int64_t>(a, 0, n));
  hi = static_cast<int>(std::clamp<int64_t>(b, 0, n));
  if (hi < lo) hi = lo;
}


#if JIGSAW_RASTER_SSE2
// ---- vector kernels (SSE2; WebAssembly SIMD in the web build) ----------------------------------
//
// A sample is four 16-bit lanes r, g, b, a (in memory order), each the channel · 256 before
// rounding; its alpha lane is the fine alpha. Two samples fill one register. The producers
// below (the separable rows of axis-aligned quads, the per-pixel sampler of turned ones) hand
// such registers to one blender.

inline __m128i LoadPair(const void* p) { return _mm_loadl_epi64(static_cast<const __m128i*>(p)); }

// Per-weight multipliers, index k = 9-bit fraction, weight w = (k + 1) >> 1 in 0..256:
// horizontal[k] = [256 - w] × 4 | [w] × 4 (for a 16-bit multiply of two neighbouring texels),
// vertical[k] the same · 256 for a high multiply (65536 stands as 65535: an error of 1 / 65536).
// For alphas: alphaX[k] = (256 - w, w) twice and alphaY[k] = (256 - w, w) as 16-bit pairs.
struct WeightTables {
  __m128i horizontal[512], vertical[512];
  uint64_t alphaX[512];
  uint32_t alphaY[512];
  WeightTables() {
    for (int k = 0; k < 512; ++k) {
      int w = (k + 1) >> 1;
      alphaY[k] = static_cast<uint32_t>(256 - w) | (static_cast<uint32_t>(w) << 16);
      alphaX[k] = alphaY[k] | (uint64_t{alphaY[k]} << 32);
      auto s = [](int v) { return static_cast<short>(static_cast<uint16_t>(std::min(v, 65535))); };
      horizontal[k] = _mm_setr_epi16(s(256 - w), s(256 - w), s(256 - w), s(256 - w), s(w), s(w), s(w), s(w));
      int a = (256 - w) << 8, b = w << 8;
      vertical[k] = _mm_setr_epi16(s(a), s(a), s(a), s(a), s(b), s(b), s(b), s(b));
    }
  }
};
const WeightTables& Weights() {
  static const WeightTables tables;
  return tables;
}

// Blends samples onto the framebuffer, four pixels at a time: fully transparent groups are
// skipped, fully opaque ones stored, the rest blended over opaque pixels in the vector unit (or
// one by one where the target itself is translucent).
class ColourBlender {
 public:
  ColourBlender(const Sampler& S, bool tinted) : tinted_(tinted) {
    auto mul = [&](int k) { return static_cast<short>(std::min<uint32_t>(65535, S.tint[k] * 256)); };
    auto keep = [&](int k) { return static_cast<short>(S.tint[k] >= 256 ? -1 : 0); };
    tint_ = _mm_setr_epi16(mul(0), mul(1), mul(2), mul(3), mul(0), mul(1), mul(2), mul(3));
    keep_ = _mm_setr_epi16(keep(0), keep(1), keep(2), keep(3), keep(0), keep(1), keep(2), keep(3));
  }

  // Pixels d[0..3]; v01 holds the samples of pixels 0 and 1, v23 those of 2 and 3.
  [[gnu::always_inline]] inline void Blend4(Rgba8* d, __m128i v01, __m128i v23) const {
    const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(128);
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(kAlpha));
    if (tinted_) {
      v01 = _mm_or_si128(_mm_and_si128(keep_, v01), _mm_andnot_si128(keep_, _mm_mulhi_epu16(v01, tint_)));
      v23 = _mm_or_si128(_mm_and_si128(keep_, v23), _mm_andnot_si128(keep_, _mm_mulhi_epu16(v23, tint_)));
    }
    __m128i c = _mm_packus_epi16(_mm_srli_epi16(_mm_add_epi16(v01, half), 8), _mm_srli_epi16(_mm_add_epi16(v23, half), 8));
    __m128i ca = _mm_and_si128(c, alpha);
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(ca, alpha)) == 0xFFFF) {  // all four opaque
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d), c);
      return;
    }
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(ca, zero)) == 0xFFFF) return;  // all four transparent
    __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(dst, alpha), alpha)) == 0xFFFF) {
      // Over opaque pixels: (colour · a + dst · (255 - a)) / 255 in every lane; a = 0 keeps the
      // pixel and a = 255 replaces it exactly.
      const __m128i c255 = _mm_set1_epi16(255);
      auto over = [&](__m128i s, __m128i t) {
        __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
        __m128i x = _mm_add_epi16(_mm_mullo_epi16(s, a), _mm_mullo_epi16(t, _mm_sub_epi16(c255, a)));
        x = _mm_add_epi16(x, half);
        return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
      };
      __m128i lo = over(_mm_unpacklo_epi8(c, zero), _mm_unpacklo_epi8(dst, zero));
      __m128i hi = over(_mm_unpackhi_epi8(c, zero), _mm_unpackhi_epi8(dst, zero));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_or_si128(_mm_packus_epi16(lo, hi), alpha));
      return;
    }
    alignas(16) uint16_t lanes[16];
    alignas(16) uint32_t words[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), v01);
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes + 8), v23);
    _mm_store_si128(reinterpret_cast<__m128i*>(words), c);
    for (int k = 0; k < 4; ++k) Put(d + k, words[k], lanes[4 * k + 3]);
  }

  // Unscaled and untinted on texel centres: the texels themselves, copied where all four of a
  // group are opaque.
  void Copy(Rgba8* d, int n, const Rgba8* texels) const {
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(kAlpha)), zero = _mm_setzero_si128();
    int i = 0;
    for (; i + 4 <= n; i += 4) {
      __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(texels + i));
      if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(t, alpha), alpha)) == 0xFFFF)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), t);
      else
        Blend4(d + i, _mm_unpacklo_epi8(zero, t), _mm_unpackhi_epi8(zero, t));
    }
    if (i < n) Run(d + i, n - i, [&](int k) { return _mm_unpacklo_epi8(zero, LoadPair(texels + i + k)); });
  }

  // n pixels (any n >= 0) from a source giving the samples of pixels i and i + 1 as one register
  // (it may be asked for up to three samples past n).
  template <class Source>
  [[gnu::always_inline]] inline void Run(Rgba8* d, int n, const Source& pair) const {
    int i = 0;
    for (; i + 4 <= n; i += 4) Blend4(d + i, pair(i), pair(i + 2));
    if (i < n) {  // the last one to three pixels, through a copy (missing samples are transparent)
      int m = n - i;
      alignas(16) uint64_t tail[4] = {0, 0, 0, 0};
      _mm_storeu_si128(reinterpret_cast<__m128i*>(tail), pair(i));
      if (m > 2) _mm_storeu_si128(reinterpret_cast<__m128i*>(tail + 2), pair(i + 2));
      for (int k = m; k < 4; ++k) tail[k] = 0;
      Rgba8 px[4] = {{0, 0, 0, 255}, {0, 0, 0, 255}, {0, 0, 0, 255}, {0, 0, 0, 255}};
      std::memcpy(static_cast<void*>(px), d + i, sizeof(Rgba8) * m);
      Blend4(px, _mm_load_si128(reinterpret_cast<const __m128i*>(tail)),
             _mm_load_si128(reinterpret_cast<const __m128i*>(tail + 2)));
      std::memcpy(static_cast<void*>(d + i), px, sizeof(Rgba8) * m);
    }
  }

 bool tinted() const { return tinted_; }

 private:
  bool tinted_;
  __m128i tint_, keep_;
};

// Black over the framebuffer with 8 fine alphas at a time (the tint's alpha applied here).
class ShadowBlender {
 public:
  explicit ShadowBlender(uint32_t tintAlpha)
      : scale_(tintAlpha < 256), mul_(_mm_set1_epi16(static_cast<short>(tintAlpha * 256))) {}

  [[gnu::always_inline]] inline void Blend8(Rgba8* d, __m128i fine) const {
    const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(128), c255 = _mm_set1_epi16(255);
    if (scale_) fine = _mm_mulhi_epu16(fine, mul_);
    __m128i a = _mm_srli_epi16(_mm_add_epi16(fine, half), 8);  // 8-bit alphas
    int none = _mm_movemask_epi8(_mm_cmpeq_epi16(a, zero));
    if (none == 0xFFFF) return;
    __m128i inv = _mm_sub_epi16(c255, a);
    Group(d, _mm_unpacklo_epi16(inv, inv), none & 0xFF, fine, 0);
    Group(d + 4, _mm_unpackhi_epi16(inv, inv), none >> 8, fine, 4);
  }

  template <class Source>
  [[gnu::always_inline]] inline void Run(Rgba8* d, int n, const Source& eight) const {
    int i = 0;
    for (; i + 8 <= n; i += 8) Blend8(d + i, eight(i));
    if (i < n) {
      int m = n - i;
      alignas(16) uint16_t tail[8];
      _mm_store_si128(reinterpret_cast<__m128i*>(tail), eight(i));
      for (int k = m; k < 8; ++k) tail[k] = 0;
      Rgba8 px[8];
      std::fill(px, px + 8, Rgba8{0, 0, 0, 255});
      std::memcpy(static_cast<void*>(px), d + i, sizeof(Rgba8) * m);
      Blend8(px, _mm_load_si128(reinterpret_cast<const __m128i*>(tail)));
      std::memcpy(static_cast<void*>(d + i), px, sizeof(Rgba8) * m);
    }
  }

 private:
  // Four pixels; inv2 = the inverse alphas of pixels 0, 0, 1, 1, 2, 2, 3, 3.
  [[gnu::always_inline]] inline void Group(Rgba8* d, __m128i inv2, int none, __m128i fine, int first) const {
    if (none == 0xFF) return;
    const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(128);
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(kAlpha));
    __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(dst, alpha), alpha)) == 0xFFFF) {
      auto scale = [&](__m128i t, __m128i m) {
        __m128i x = _mm_add_epi16(_mm_mullo_epi16(t, m), half);
        return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
      };
      __m128i lo = scale(_mm_unpacklo_epi8(dst, zero), _mm_unpacklo_epi32(inv2, inv2));
      __m128i hi = scale(_mm_unpackhi_epi8(dst, zero), _mm_unpackhi_epi32(inv2, inv2));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_or_si128(_mm_packus_epi16(lo, hi), alpha));
      return;
    }
    alignas(16) uint16_t f[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(f), fine);
    for (int k = 0; k < 4; ++k) PutBlack(d + k, f[first + k]);
  }

  bool scale_;
  __m128i mul_;
};

// Where a clamped coordinate samples: texels i0, i1 (equal at the borders) and the weight 0..256
// of i1, from a texel coordinate f (texel centres on whole numbers).
struct Tap {
  int i0, i1;
  uint32_t w;
};
inline Tap TapAt(double f, int size) {
  if (!(f > 0)) return {0, 0, 0};  // also NaN
  if (f >= size - 1) return {size - 1, size - 1, 0};
  int64_t q = std::llround(f * 256.0);
  int i = static_cast<int>(q >> 8);
  uint32_t w = static_cast<uint32_t>(q & 255);
  if (i >= size - 1) return {size - 1, size - 1, 0};
  return {i, i + 1, w};
}

// Axis-aligned quads (texel x follows the pixel column only, texel y the row only): every texel
// row is first filtered along x into an intermediate row of the quad's width, kept for the next
// framebuffer row (which mostly needs the same texel rows), and each pixel then blends two
// intermediate rows with the row's weight. Clamping is folded into the column and row taps.
class SeparableRows {
 public:
  // Columns [cx0, cx0 + n), n > 0, with texel x coordinates colX(x); needs a texture at least
  // two texels wide.
  template <class ColX>
  void Prepare(const Sampler& S, bool alphaOnly, int cx0, int n, const ColX& colX) {
    S_ = S;
    alpha_ = alphaOnly;
    cx0_ = cx0;
    // Columns rounded up to whole registers (8 for alphas); the padding repeats the last column.
    padded_ = (n + 7) & ~7;
    left_.resize(static_cast<size_t>(padded_));
    if (alpha_)
      pairs_.resize(static_cast<size_t>(padded_));
    else
      weights_.resize(static_cast<size_t>(padded_) * 8);
    for (int i = 0; i < padded_; ++i) {
      Tap t = TapAt(colX(cx0 + std::min(i, n - 1)), S.w);
      // Two neighbouring texels per column: the border ones put their whole weight on one.
      int left = t.i0;
      uint32_t w = t.w;
      if (t.i0 == t.i1) {
        if (t.i0 < S.w - 1) {
          w = 0;
        } else {
          left = S.w - 2;
          w = 256;
        }
      }
      left_[i] = left;
      if (alpha_) {
        pairs_[i] = (256 - w) | (w << 16);
      } else {
        for (int k = 0; k < 4; ++k) {
          weights_[8 * i + k] = static_cast<uint16_t>(256 - w);
          weights_[8 * i + 4 + k] = static_cast<uint16_t>(w);
        }
      }
    }
    // Unscaled columns on texel centres (weights all zero, texels consecutive) need no filtering
    // along x: rows then read the texels themselves.
    // The longest run of such columns is kept: the quad's box may reach a column past its edge,
    // which samples the border texel again.
    idLo_ = idHi_ = 0;
    if (!alpha_) {
      auto whole = [&](int i) { return weights_[8 * i + 4] == 0 || weights_[8 * i + 4] == 256; };
      auto texelOf = [&](int i) { return left_[i] + (weights_[8 * i + 4] == 256 ? 1 : 0); };
      for (int i = 0; i < n;) {
        if (!whole(i)) {
          ++i;
          continue;
        }
        int j = i + 1;
        while (j < n && whole(j) && texelOf(j) == texelOf(j - 1) + 1) ++j;
        if (j - i > idHi_ - idLo_) {
          idLo_ = i;
          idHi_ = j;
          first_ = texelOf(i);
        }
        i = j;
      }
    }
    for (Slot& slot : slots_) {
      slot.row = -1;
      slot.data.resize(static_cast<size_t>(padded_ + 4) * (alpha_ ? 1 : 4) + 8);
    }
  }

  // Framebuffer row span [xa, xa + count) at texel row coordinate fy.
  void Row(Rgba8* d, int xa, int count, double fy, const ColourBlender& colour, const ShadowBlender& shadow) {
    Tap t = TapAt(fy, S_.h);
    const int off = xa - cx0_;
    const bool single = t.w == 0 || t.i0 == t.i1;
    const size_t W = static_cast<size_t>(S_.w);
    const int texel0 = first_ + off - idLo_;  // the texel of the span's first pixel, on the identity run
    if (off >= idLo_ && off + count <= idHi_ && static_cast<size_t>(t.i1) * W + texel0 + count + 3 <= W * S_.h) {
      // Texel bytes into the high halves of the lanes: channel · 256, as the filtered rows hold.
      const Rgba8* a = S_.texels + static_cast<size_t>(t.i0) * W + texel0;
      const Rgba8* b = S_.texels + static_cast<size_t>(t.i1) * W + texel0;
      const __m128i zero = _mm_setzero_si128();
      if (single && !colour.tinted()) {
        colour.Copy(d, count, a);
      } else if (single) {
        colour.Run(d, count, [&](int i) { return _mm_unpacklo_epi8(zero, LoadPair(a + i)); });
      } else {
        const __m128i w0 = _mm_set1_epi16(static_cast<short>((256 - t.w) << 8));
        const __m128i w1 = _mm_set1_epi16(static_cast<short>(t.w << 8));
        colour.Run(d, count, [&](int i) {
          return _mm_add_epi16(_mm_mulhi_epu16(_mm_unpacklo_epi8(zero, LoadPair(a + i)), w0),
                               _mm_mulhi_epu16(_mm_unpacklo_epi8(zero, LoadPair(b + i)), w1));
        });
      }
      return;
    }
    const uint16_t* top = Filtered(t.i0, single ? -1 : t.i1);
    const uint16_t* bot = single ? top : Filtered(t.i1, t.i0);
    const __m128i w0 = _mm_set1_epi16(static_cast<short>((256 - t.w) << 8));
    const __m128i w1 = _mm_set1_epi16(static_cast<short>(t.w << 8));
    auto lerp = [&](const uint16_t* a, const uint16_t* b) {
      if (single) return _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
      return _mm_add_epi16(_mm_mulhi_epu16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a)), w0),
                           _mm_mulhi_epu16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(b)), w1));
    };
    if (alpha_) {
      top += off;
      bot += off;
      shadow.Run(d, count, [&](int i) { return lerp(top + i, bot + i); });
    } else {
      top += 4 * off;
      bot += 4 * off;
      colour.Run(d, count, [&](int i) { return lerp(top + 4 * i, bot + 4 * i); });
    }
  }

 private:
  struct Slot {
    int row = -1;
    std::vector<uint16_t> data;
  };

  // Texel row r filtered along x (cached; `keep` is the other row in use, never evicted).
  const uint16_t* Filtered(int r, int keep) {
    for (Slot& s : slots_)
      if (s.row == r) return s.data.data();
    Slot& s = slots_[0].row == keep ? slots_[1] : slots_[0];
    s.row = r;
    const Rgba8* row = S_.texels + static_cast<size_t>(r) * S_.w;
    uint16_t* out = s.data.data();
    const int* left = left_.data();
    if (alpha_) {
      const __m128i bias = _mm_set1_epi32(32768), flip = _mm_set1_epi16(static_cast<short>(0x8000));
      auto four = [&](int i) {
        __m128i u = _mm_unpacklo_epi64(LoadPair(row + left[i]), LoadPair(row + left[i + 1]));
        __m128i v = _mm_unpacklo_epi64(LoadPair(row + left[i + 2]), LoadPair(row + left[i + 3]));
        __m128i a = _mm_packs_epi32(_mm_srli_epi32(u, 24), _mm_srli_epi32(v, 24));
        __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pairs_.data() + i));
        return _mm_sub_epi32(_mm_madd_epi16(a, w), bias);  // alpha · 256 - 32768, for a signed pack
      };
      for (int i = 0; i < padded_; i += 8)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_xor_si128(_mm_packs_epi32(four(i), four(i + 4)), flip));
    } else {
      const __m128i zero = _mm_setzero_si128();
      const __m128i* w = reinterpret_cast<const __m128i*>(weights_.data());
      for (int i = 0; i < padded_; i += 2) {
        __m128i a = _mm_mullo_epi16(_mm_unpacklo_epi8(LoadPair(row + left[i]), zero), _mm_loadu_si128(w + i));
        __m128i b = _mm_mullo_epi16(_mm_unpacklo_epi8(LoadPair(row + left[i + 1]), zero), _mm_loadu_si128(w + i + 1));
        __m128i h = _mm_add_epi16(_mm_unpacklo_epi64(a, b), _mm_unpackhi_epi64(a, b));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * i), h);
      }
    }
    return s.data.data();
  }

  Sampler S_{};
  bool alpha_ = false;
  int cx0_ = 0, padded_ = 0;
  int idLo_ = 0, idHi_ = 0, first_ = 0;  // columns [idLo_, idHi_) read texels first_, first_ + 1, ...
  std::vector<int> left_;
  std::vector<uint32_t> pairs_;    // alphas: (256 - w) | w << 16 per column
  std::vector<uint16_t> weights_;  // colours: the horizontal multipliers, 8 lanes per column
  Slot slots_[2];
};


// Texel offsets and weight indices of four pixels at a time, in 16.16 lanes taken afresh from
// the exact 32.32 coordinates for every group (so no error builds up along a span); the texel
// indices are clamped into the interior, which the exact coordinates lie in anyway.
class Stepper {
 public:
  Stepper(const Sampler& S, int64_t dfx, int64_t dfy) {
    auto lanes = [](int64_t d) {
      int32_t s = static_cast<int32_t>(d >> 16);
      return _mm_setr_epi32(0, s, 2 * s, 3 * s);
    };
    stepX_ = lanes(dfx);
    stepY_ = lanes(dfy);
    limit_ = _mm_set1_epi32((S.w - 2) | ((S.h - 2) << 16));
    stride_ = _mm_set1_epi32(1 | (S.w << 16));
  }
  // off: texel index of each pixel's top-left texel; kx, ky: 9-bit weight indices.
  [[gnu::always_inline]] inline void Group(int64_t fx, int64_t fy, int32_t* off, int32_t* kx, int32_t* ky) const {
    const __m128i low = _mm_set1_epi32(0xFFFF), zero = _mm_setzero_si128();
    __m128i x = _mm_add_epi32(_mm_set1_epi32(static_cast<int32_t>(fx >> 16)), stepX_);
    __m128i y = _mm_add_epi32(_mm_set1_epi32(static_cast<int32_t>(fy >> 16)), stepY_);
    __m128i xy = _mm_or_si128(_mm_and_si128(_mm_srai_epi32(x, 16), low), _mm_andnot_si128(low, y));  // ix | iy << 16
    xy = _mm_min_epi16(_mm_max_epi16(xy, zero), limit_);
    _mm_store_si128(reinterpret_cast<__m128i*>(off), _mm_madd_epi16(xy, stride_));
    _mm_store_si128(reinterpret_cast<__m128i*>(kx), _mm_srli_epi32(_mm_and_si128(x, low), 7));
    _mm_store_si128(reinterpret_cast<__m128i*>(ky), _mm_srli_epi32(_mm_and_si128(y, low), 7));
  }

 private:
  __m128i stepX_, stepY_, limit_, stride_;
};

// Samples of n pixels whose four texels all lie inside the texture, along a span of any
// direction (32.32 texel coordinates).
void SampleColours(const Sampler& S, int64_t fx, int64_t dfx, int64_t fy, int64_t dfy, int n, uint64_t* out) {
  const WeightTables& T = Weights();
  const __m128i zero = _mm_setzero_si128();
  const size_t W = static_cast<size_t>(S.w);
  auto sample = [&](__m128i t, __m128i b, const __m128i& wx, const __m128i& wy) {
    __m128i top = _mm_mullo_epi16(_mm_unpacklo_epi8(t, zero), wx);
    __m128i bot = _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), wx);
    __m128i s = _mm_add_epi16(_mm_unpacklo_epi64(top, bot), _mm_unpackhi_epi64(top, bot));  // [top | bottom]
    return _mm_mulhi_epu16(s, wy);
  };
  auto fold = [](__m128i a, __m128i b) { return _mm_add_epi16(_mm_unpacklo_epi64(a, b), _mm_unpackhi_epi64(a, b)); };
  const __m128i alpha = _mm_set1_epi32(static_cast<int>(kAlpha));
  const Stepper step(S, dfx, dfy);
  alignas(16) int32_t off[4], kx[4], ky[4];
  int i = 0;
  for (; i + 4 <= n; i += 4, fx += 4 * dfx, fy += 4 * dfy) {
    step.Group(fx, fy, off, kx, ky);
    const Rgba8 *p0 = S.texels + off[0], *p1 = S.texels + off[1], *p2 = S.texels + off[2], *p3 = S.texels + off[3];
    __m128i t0 = LoadPair(p0), b0 = LoadPair(p0 + W), t1 = LoadPair(p1), b1 = LoadPair(p1 + W);
    __m128i t2 = LoadPair(p2), b2 = LoadPair(p2 + W), t3 = LoadPair(p3), b3 = LoadPair(p3 + W);
    // All sixteen texels transparent (the margins around a piece): nothing to sample.
    __m128i any = _mm_or_si128(_mm_or_si128(_mm_or_si128(t0, b0), _mm_or_si128(t1, b1)),
                               _mm_or_si128(_mm_or_si128(t2, b2), _mm_or_si128(t3, b3)));
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(any, alpha), zero)) == 0xFFFF) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), zero);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 2), zero);
      continue;
    }
    __m128i a = sample(t0, b0, T.horizontal[kx[0]], T.vertical[ky[0]]);
    __m128i b = sample(t1, b1, T.horizontal[kx[1]], T.vertical[ky[1]]);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), fold(a, b));
    a = sample(t2, b2, T.horizontal[kx[2]], T.vertical[ky[2]]);
    b = sample(t3, b3, T.horizontal[kx[3]], T.vertical[ky[3]]);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 2), fold(a, b));
  }
  for (; i < n; ++i, fx += dfx, fy += dfy) {
    const Rgba8* p = S.texels + static_cast<size_t>(fy >> 32) * W + static_cast<size_t>(fx >> 32);
    __m128i a = sample(LoadPair(p), LoadPair(p + W), T.horizontal[static_cast<uint32_t>(fx >> 23) & 511], T.vertical[static_cast<uint32_t>(fy >> 23) & 511]);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_add_epi16(a, _mm_unpackhi_epi64(a, a)));
  }
}

// Fine alphas of n interior samples (only the texture's alpha matters), eight at a time: per
// pixel the four alphas side by side, a multiply-add along x, one along y.
void SampleAlphas(const Sampler& S, int64_t fx, int64_t dfx, int64_t fy, int64_t dfy, int n, uint16_t* out) {
  const WeightTables& T = Weights();
  const size_t W = static_cast<size_t>(S.w);
  const Rgba8* texels = S.texels;
  const Stepper step(S, dfx, dfy);
  alignas(16) int32_t off[4], kx[4], ky[4];
  auto wx = [&](int k) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(T.alphaX + kx[k])); };
  const __m128i zero = _mm_setzero_si128(), ones = _mm_set1_epi32(-1);
  const __m128i opaque = _mm_set1_epi32(kFineOpaque * 128), none = _mm_setzero_si128();
  auto quad = [&](int64_t x, int64_t y) {  // four pixels from (x, y): fine alphas · 128 as 32-bit lanes
    step.Group(x, y, off, kx, ky);
    const Rgba8 *p0 = texels + off[0], *p1 = texels + off[1], *p2 = texels + off[2], *p3 = texels + off[3];
    __m128i q0 = _mm_unpacklo_epi64(LoadPair(p0), LoadPair(p0 + W)), q1 = _mm_unpacklo_epi64(LoadPair(p1), LoadPair(p1 + W));
    __m128i q2 = _mm_unpacklo_epi64(LoadPair(p2), LoadPair(p2 + W)), q3 = _mm_unpacklo_epi64(LoadPair(p3), LoadPair(p3 + W));
    // All sixteen alphas 0 (outside the piece) or all 255 (inside it): no filtering needed.
    __m128i all = _mm_srli_epi32(_mm_and_si128(_mm_and_si128(q0, q1), _mm_and_si128(q2, q3)), 24);
    __m128i any = _mm_srli_epi32(_mm_or_si128(_mm_or_si128(q0, q1), _mm_or_si128(q2, q3)), 24);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(any, zero)) == 0xFFFF) return none;
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(all, _mm_srli_epi32(ones, 24))) == 0xFFFF) return opaque;
    __m128i a01 = _mm_packs_epi32(_mm_srli_epi32(q0, 24), _mm_srli_epi32(q1, 24));  // a00 a10 a01 a11 per pixel
    __m128i a23 = _mm_packs_epi32(_mm_srli_epi32(q2, 24), _mm_srli_epi32(q3, 24));
    __m128i w01 = _mm_unpacklo_epi64(wx(0), wx(1)), w23 = _mm_unpacklo_epi64(wx(2), wx(3));
    // Along x: top and bottom of each pixel (alpha · 256, halved to stay in signed 16 bits).
    __m128i h = _mm_packs_epi32(_mm_srli_epi32(_mm_madd_epi16(a01, w01), 1), _mm_srli_epi32(_mm_madd_epi16(a23, w23), 1));
    __m128i v = _mm_setr_epi32(static_cast<int>(T.alphaY[ky[0]]), static_cast<int>(T.alphaY[ky[1]]),
                               static_cast<int>(T.alphaY[ky[2]]), static_cast<int>(T.alphaY[ky[3]]));
    return _mm_madd_epi16(h, v);  // fine alpha · 128
  };
  const __m128i bias = _mm_set1_epi32(32768), flip = _mm_set1_epi16(static_cast<short>(0x8000)), round = _mm_set1_epi32(64);
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    __m128i lo = _mm_sub_epi32(_mm_srli_epi32(_mm_add_epi32(quad(fx, fy), round), 7), bias);
    __m128i hi = _mm_sub_epi32(_mm_srli_epi32(_mm_add_epi32(quad(fx + 4 * dfx, fy + 4 * dfy), round), 7), bias);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_xor_si128(_mm_packs_epi32(lo, hi), flip));
    fx += 8 * dfx;
    fy += 8 * dfy;
  }
  const size_t W4 = W * 4;
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(texels) + 3;
  for (; i < n; ++i) {
    const uint8_t* p = bytes + static_cast<size_t>(fy >> 32) * W4 + static_cast<size_t>(fx >> 32) * 4;
    int wx = static_cast<int>(Weight(fx)), wy = static_cast<int>(Weight(fy));
    int top = p[0] * 256 + (p[4] - p[0]) * wx;
    int bot = p[W4] * 256 + (p[W4 + 4] - p[W4]) * wx;
    out[i] = static_cast<uint16_t>((top * 256 + (bot - top) * wy + 128) >> 8);
    fx += dfx;
    fy += dfy;
  }
}

template <Shade kShade>
void ShadeInterior(Rgba8* d, int n, int64_t fx, int64_t dfx, int64_t fy, int64_t dfy, const Sampler& S) {
  constexpr int kChunk = 256;
  if constexpr (kShade == Shade::AlphaOnly) {
    alignas(16) uint16_t fine[kChunk + 8];
    ShadowBlender blender(S.tint[3]);
    while (n > 0) {
      int m = std::min(n, kChunk);
      SampleAlphas(S, fx, dfx, fy, dfy, m, fine);
      blender.Run(d, m, [&](int i) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(fine + i)); });
      d += m;
      n -= m;
      fx += dfx * m;
      fy += dfy * m;
    }
  } else {
    alignas(16) uint64_t sums[kChunk + 4];
    ColourBlender blender(S, kShade == Shade::Tinted);
    while (n > 0) {
      int m = std::min(n, kChunk);
      SampleColours(S, fx, dfx, fy, dfy, m, sums);
      blender.Run(d, m, [&](int i) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(sums + i)); });
      d += m;
      n -= m;
      fx += dfx * m;
      fy += dfy * m;
    }
  }
}
#endif

template <Shade kShade>
void ShadeSpan(Rgba8* d, int n, int64_t fx, int64_t dfx, int64_t fy, int64_t dfy, const Sampler& S) {
#if !JIGSAW_RASTER_SSE2
  // Unscaled, axis-aligned rows whose samples fall on texel centres are plain copies: the
  // bilinear weights are zero along the whole row (checked at both ends; the coordinates are
  // linear, so the middle follows).
  constexpr int64_t kOne = int64_t{1} << 32, kWeightStep = int64_t{1} << 23;  // below it the weight rounds to 0
  if (kShade != Shade::AlphaOnly && n > 1 && std::llabs(dfx - kOne) < kWeightStep && std::llabs(dfy) < kWeightStep) {
    int64_t ex = fx + dfx * (n - 1), ey = fy + dfy * (n - 1);
    auto frac = [](int64_t v) { return v & (kOne - 1); };
    if (frac(fx) < kWeightStep && frac(ex) < kWeightStep && (ex >> 32) - (fx >> 32) == n - 1 && frac(fy) < kWeightStep &&
        frac(ey) < kWeightStep && (ey >> 32) == (fy >> 32)) {
      int ix = static_cast<int>(fx >> 32);
      int iy = std::clamp(static_cast<int>(fy >> 32), 0, S.h - 1);
      const Rgba8* row = S.texels + static_cast<size_t>(iy) * S.w;
      for (int i = 0; i < n; ++i) {
        uint32_t c = Load(row + std::clamp(ix + i, 0, S.w - 1));
        uint32_t aFine = (c >> 24) << 8;
        if constexpr (kShade == Shade::Tinted) {
          aFine = std::min(kFineOpaque, (c >> 24) * S.tint[3]);
          c = TintWord(c, S.tint);
        }
        Put(d + i, c, aFine);
      }
      return;
    }
  }
#endif
  // Where all four texels of every sample lie inside the texture (away from its border texels)
  // no clamping is needed: the span's middle takes the fast paths, its ends the per-pixel one.
  int xa, xb, ya, yb;
  FixedRange(fx, dfx, static_cast<int64_t>(S.w - 1) << 32, n, xa, xb);
  FixedRange(fy, dfy, static_cast<int64_t>(S.h - 1) << 32, n, ya, yb);
  int a = std::max(xa, ya), b = std::min(xb, yb);
  if (b - a >= 8) {
    for (int i = 0; i < a; ++i) ShadeOne<kShade>(d + i, fx + dfx * i, fy + dfy * i, S);
    int64_t ifx = fx + dfx * a, ify = fy + dfy * a;
#if JIGSAW_RASTER_SSE2
    if (S.vector)
      ShadeInterior<kShade>(d + a, b - a, ifx, dfx, ify, dfy, S);
    else
#endif
    if (kShade == Shade::AlphaOnly && S.tint[3] <= 256)
      ShadowInterior(d + a, b - a, ifx, dfx, ify, dfy, S);
    else
      ShadeInteriorScalar<kShade>(d + a, b - a, ifx, dfx, ify, dfy, S);
    for (int i = b; i < n; ++i) ShadeOne<kShade>(d + i, fx + dfx * i, fy + dfy * i, S);
    return;
  }
  for (int i = 0; i < n; ++i) {
    ShadeOne<kShade>(d + i, fx, fy, S);
    fx += dfx;
    fy += dfy;
  }
}

template <Shade kShade>
void ShadeSlowSpan(Rgba8* d, int n, double fx, double dfx, double fy, double dfy, const Sampler& S) {
  // Rows whose texel coordinates leave the fixed-point range: clamp each sample instead.
  for (int i = 0; i < n; ++i) {
    double x = std::clamp(fx + dfx * i, -2.0, S.w + 1.0), y = std::clamp(fy + dfy * i, -2.0, S.h + 1.0);
    ShadeOne<kShade>(d + i, static_cast<int64_t>(std::floor(x * 4294967296.0)),
                     static_cast<int64_t>(std::floor(y * 4294967296.0)), S);
  }
}

// The covered pixels of row y as [xa, xb): the span solved from the edge equations, its ends
// settled with the exact per-pixel rule (rounding may move an edge by a pixel). False when the
// row has none.
struct SpanFinder {
  const Coverage& cov;
  double ox, oy, i00, i01, i10, i11;
  int x0, x1;
  bool Find(int y, int& outA, int& outB) const {
    const double py = y + 0.5 - oy;
    double sLo, sHi, tLo, tHi;
    SolveUnitInterval(i00 * (0.5 - ox) + i01 * py, i00, sLo, sHi);
    SolveUnitInterval(i10 * (0.5 - ox) + i11 * py, i10, tLo, tHi);
    int xa = static_cast<int>(std::max({sLo, tLo, static_cast<double>(x0)}));
    int xb = static_cast<int>(std::min({sHi, tHi, static_cast<double>(x1) + 1}));
    if (xa >= xb) {
      int c = std::clamp(std::min(xa, xb), x0, x1), found = -1;
      for (int k = std::max(x0, c - 1); k <= std::min(x1, c + 1); ++k)
        if (cov.Inside(k, y)) {
          found = k;
          break;
        }
      if (found < 0) return false;
      xa = found;
      xb = found + 1;
    }
    for (int k = 0; k < 3 && xa > x0 && cov.Inside(xa - 1, y); ++k) --xa;
    for (int k = 0; k < 3 && xa < xb && !cov.Inside(xa, y); ++k) ++xa;
    for (int k = 0; k < 3 && xb <= x1 && cov.Inside(xb, y); ++k) ++xb;
    for (int k = 0; k < 3 && xb > xa && !cov.Inside(xb - 1, y); ++k) --xb;
    outA = xa;
    outB = xb;
    return xb > xa;
  }
};

bool Finite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

uint32_t TintFactor(float c) {
  if (!(c > 0)) return 0;
  return static_cast<uint32_t>(std::lround(std::min(c, 255.0f) * 256.0f));
}

}  // namespace

struct TexturedQuadRaster::State {
  bool ready = false;
  Shade shade = Shade::Plain;
  Sampler S{};
  Coverage cov{};
  double ox = 0, oy = 0;
  // Texel coordinates (texel centres on whole numbers) as affine functions of the pixel centre
  // (px, py) relative to the origin: fx = fx0 + ax·px + bx·py, fy = fy0 + ay·px + by·py.
  double fx0 = 0, fy0 = 0, ax = 0, bx = 0, ay = 0, by = 0;
  int x0 = 0, x1 = -1, y0 = 0, y1 = -1;
  bool separable = false;
  std::vector<Rgba8> clipped;  // a clipped span's whole row
#if JIGSAW_RASTER_SSE2
  SeparableRows separableRows;
#endif

  // Rows [ya, yb) into `rows`, where framebuffer row y is rows + (y - rowsY) · stride.
  template <Shade kShade>
  void Draw(Rgba8* rows, size_t stride, int rowsY, int ya, int yb, int ca, int cb) {
    auto at = [&](int x, int y) { return rows + static_cast<size_t>(y - rowsY) * stride + x; };
    const SpanFinder spans{cov, ox, oy, cov.i00, cov.i01, cov.i10, cov.i11, x0, x1};
#if JIGSAW_RASTER_SSE2
    if (separable) {
      ColourBlender colour(S, kShade == Shade::Tinted);
      ShadowBlender shadow(S.tint[3]);
      for (int y = ya; y < yb; ++y) {
        int xa, xb;
        if (!spans.Find(y, xa, xb)) continue;
        xa = std::max(xa, ca);
        xb = std::min(xb, cb);
        if (xa >= xb) continue;
        separableRows.Row(at(xa, y), xa, xb - xa, fy0 + by * (y + 0.5 - oy), colour, shadow);
      }
      return;
    }
#endif
    constexpr double kFixed = 4294967296.0, kLimit = 1073741824.0;
    for (int y = ya; y < yb; ++y) {
      int xa, xb;
      if (!spans.Find(y, xa, xb)) continue;
      const int n = xb - xa;
      const int first = std::max(xa, ca) - xa, count = std::min(xb, cb) - xa - first;
      if (count <= 0) continue;
      const double px = xa + 0.5 - ox, py = y + 0.5 - oy;
      const double fx = fx0 + ax * px + bx * py, fy = fy0 + ay * px + by * py;
      const double ex = fx + ax * (n - 1), ey = fy + ay * (n - 1);
      // The kernels group pixels from the span's start, and a pixel's value depends a little on
      // its group: a clipped span is drawn whole into a copy of its row and only the clipped part
      // copied back, so every pixel gets the value it gets unclipped.
      Rgba8* d = at(xa, y);
      if (count < n) {
        clipped.resize(static_cast<size_t>(n));
        std::memcpy(static_cast<void*>(clipped.data() + first), d + first, static_cast<size_t>(count) * sizeof(Rgba8));
        d = clipped.data();
      }
      if (std::fabs(fx) < kLimit && std::fabs(ex) < kLimit && std::fabs(fy) < kLimit && std::fabs(ey) < kLimit &&
          std::fabs(ax) < kLimit && std::fabs(ay) < kLimit) {
        ShadeSpan<kShade>(d, n, std::llround(fx * kFixed), std::llround(ax * kFixed), std::llround(fy * kFixed),
                          std::llround(ay * kFixed), S);
      } else {
        ShadeSlowSpan<kShade>(d, n, fx, ax, fy, ay, S);
      }
      if (count < n)
        std::memcpy(static_cast<void*>(at(xa + first, y)), clipped.data() + first, static_cast<size_t>(count) * sizeof(Rgba8));
    }
  }
};

TexturedQuadRaster::TexturedQuadRaster() = default;
TexturedQuadRaster::~TexturedQuadRaster() = default;
TexturedQuadRaster::TexturedQuadRaster(TexturedQuadRaster&&) noexcept = default;
TexturedQuadRaster& TexturedQuadRaster::operator=(TexturedQuadRaster&&) noexcept = default;

int TexturedQuadRaster::firstRow() const { return state_ && state_->ready ? state_->y0 : 0; }
int TexturedQuadRaster::lastRow() const { return state_ && state_->ready ? state_->y1 : -1; }
int TexturedQuadRaster::firstColumn() const { return state_ && state_->ready ? state_->x0 : 0; }
int TexturedQuadRaster::lastColumn() const { return state_ && state_->ready ? state_->x1 : -1; }

bool TexturedQuadRaster::Prepare(const Framebuffer& fb, const TexturedParallelogram& q) {
  if (!state_) state_ = std::make_unique<State>();
  State& s = *state_;
  s.ready = false;
  const Texture* tex = q.texture;
  if (!tex || tex->width() == 0 || tex->height() == 0 || fb.width() == 0 || fb.height() == 0) return false;
  if (!Finite(q.origin) || !Finite(q.axisU) || !Finite(q.axisV) || !Finite(q.uv0) || !Finite(q.uvU) || !Finite(q.uvV))
    return false;
  // Inverse of [axisU axisV]: screen offset -> (s, t) in 0..1 across the parallelogram.
  float det = q.axisU.x * q.axisV.y - q.axisU.y * q.axisV.x;
  if (!(std::fabs(det) >= 1e-6f)) return false;
  s.cov = Coverage{q.origin.x, q.origin.y, q.axisV.y / det, -q.axisV.x / det, -q.axisU.y / det, q.axisU.x / det};

  Vector2 corners[4] = {q.origin, q.origin + q.axisU, q.origin + q.axisV, q.origin + q.axisU + q.axisV};
  float minx = corners[0].x, maxx = minx, miny = corners[0].y, maxy = miny;
  for (auto& c : corners) {
    minx = std::min(minx, c.x); maxx = std::max(maxx, c.x);
    miny = std::min(miny, c.y); maxy = std::max(maxy, c.y);
  }
  auto clampToInt = [](double v, int lo, int hi) { return static_cast<int>(std::clamp(v, double(lo), double(hi))); };
  s.x0 = clampToInt(std::floor(minx), 0, fb.width());
  s.x1 = clampToInt(std::ceil(maxx), -1, fb.width() - 1);
  s.y0 = clampToInt(std::floor(miny), 0, fb.height());
  s.y1 = clampToInt(std::ceil(maxy), -1, fb.height() - 1);
  if (s.x0 > s.x1 || s.y0 > s.y1) return false;

  Sampler& S = s.S;
  S = Sampler{tex->data(), tex->width(), tex->height(),
              {TintFactor(q.tint.r), TintFactor(q.tint.g), TintFactor(q.tint.b), TintFactor(q.tint.a)}, false};
  // The vector kernels take tints up to 1 and texel indices that fit in 16 bits.
  S.vector = std::max({S.tint[0], S.tint[1], S.tint[2], S.tint[3]}) <= 256 && S.w < 32768 && S.h < 32768;
  if (S.tint[3] == 0) return false;
  if (S.tint[0] == 256 && S.tint[1] == 256 && S.tint[2] == 256 && S.tint[3] == 256)
    s.shade = Shade::Plain;
  else if (S.tint[0] == 0 && S.tint[1] == 0 && S.tint[2] == 0)
    s.shade = Shade::AlphaOnly;
  else
    s.shade = Shade::Tinted;

  s.ox = q.origin.x;
  s.oy = q.origin.y;
  const double W = S.w, H = S.h;
  const double dsx = (q.uvU.x - q.uv0.x) * W, dtx = (q.uvV.x - q.uv0.x) * W;
  const double dsy = (q.uvU.y - q.uv0.y) * H, dty = (q.uvV.y - q.uv0.y) * H;
  s.fx0 = q.uv0.x * W - 0.5;
  s.fy0 = q.uv0.y * H - 0.5;
  s.ax = dsx * s.cov.i00 + dtx * s.cov.i10;
  s.bx = dsx * s.cov.i01 + dtx * s.cov.i11;
  s.ay = dsy * s.cov.i00 + dty * s.cov.i10;
  s.by = dsy * s.cov.i01 + dty * s.cov.i11;

  s.separable = false;
#if JIGSAW_RASTER_SSE2
  if (S.vector && s.ay == 0 && s.bx == 0 && S.w >= 2) {
    s.separable = true;
    const double fx0 = s.fx0, ax = s.ax, ox = s.ox;
    s.separableRows.Prepare(S, s.shade == Shade::AlphaOnly, s.x0, s.x1 - s.x0 + 1,
                   [&](int x) { return fx0 + ax * (x + 0.5 - ox); });
  }
#endif
  s.ready = true;
  return true;
}

void TexturedQuadRaster::DrawRows(Framebuffer& fb, int ya, int yb) {
  DrawRows(fb.data(), static_cast<size_t>(fb.width()), 0, ya, yb);
}

void TexturedQuadRaster::DrawRows(Rgba8* rows, size_t stride, int rowsY, int ya, int yb) {
  DrawRows(rows, stride, rowsY, ya, yb, 0, 1 << 30);
}

void TexturedQuadRaster::DrawRows(Rgba8* rows, size_t stride, int rowsY, int ya, int yb, int xa, int xb) {
  if (!state_ || !state_->ready) return;
  State& s = *state_;
  ya = std::max(ya, s.y0);
  yb = std::min(yb, s.y1 + 1);
  xa = std::max(xa, s.x0);
  xb = std::min(xb, s.x1 + 1);
  if (ya >= yb || xa >= xb) return;
  switch (s.shade) {
    case Shade::Plain: s.Draw<Shade::Plain>(rows, stride, rowsY, ya, yb, xa, xb); break;
    case Shade::Tinted: s.Draw<Shade::Tinted>(rows, stride, rowsY, ya, yb, xa, xb); break;
    case Shade::AlphaOnly: s.Draw<Shade::AlphaOnly>(rows, stride, rowsY, ya, yb, xa, xb); break;
  }
}

void DrawTexturedParallelogram(Framebuffer& fb, const TexturedParallelogram& q) {
  if (fb.recorder()) return fb.recorder()->AddQuad(q, fb.width(), fb.height());
  static thread_local TexturedQuadRaster raster;  // its buffers are reused from call to call
  const PixelRect& clip = fb.clip();
  if (clip.empty()) return;
  if (raster.Prepare(fb, q))
    raster.DrawRows(fb.data(), static_cast<size_t>(fb.width()), 0, clip.y0, clip.y1, clip.x0, clip.x1);
}

}  // namespace engine

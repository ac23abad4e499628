#include "platform/Framebuffer.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#define JIGSAW_FRAMEBUFFER_SSE2 1
#endif

#include "platform/Log.h"

// The pixel loops below work on whole 32-bit words: a pixel is loaded as r | g << 8 | b << 16 |
// a << 24 and, for arithmetic, spread into four 16-bit lanes of a 64-bit word (r, b, g, a from the
// low end) so that one multiply scales all four channels. Every lane stays below 65536 at every
// step, so lanes never carry into each other.

namespace engine {

static_assert(sizeof(Rgba8) == 4, "Rgba8 must be four packed bytes");
#if defined(__BYTE_ORDER__)
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the pixel loops assume little-endian words");
#endif

void Framebuffer::Resize(int width, int height) {
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  pixels_.assign(static_cast<size_t>(width_) * height_, Rgba8{0, 0, 0, 255});
}

void Framebuffer::Clear(Rgba8 color) { std::fill(pixels_.begin(), pixels_.end(), color); }

namespace {

constexpr uint64_t kLanes = 0x00FF00FF00FF00FFull;
constexpr uint64_t kLaneHalf = 0x0080008000800080ull;
constexpr uint32_t kAlpha = 0xFF000000u;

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

// Alpha travels as a fine value in units of 1 / 65280 (= 1 / (255 · 256)): a bilinear sum of
// 8-bit alphas with weights summing to 256 is exactly that, and the translucent-target blend
// below needs more than 8 bits when both alphas are small.
constexpr uint32_t kFineOpaque = 65280;
inline uint32_t FineAlpha(float a) {
  if (!(a > 0)) return 0;
  return a >= 1 ? kFineOpaque : static_cast<uint32_t>(a * kFineOpaque + 0.5f);
}

// Source-over onto a pixel of any alpha (straight alpha); aFine in 1..65279.
uint32_t OverAny(uint32_t s, uint32_t d, uint32_t aFine) {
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

// A colour blended many times: its bytes, alpha, and the source term of the opaque blend.
struct Paint {
  uint32_t word;
  uint32_t fine;   // alpha, 1 / 65280 units
  uint32_t alpha;  // alpha, 8 bits
  uint64_t srcTerm;  // Spread(word) · alpha
  explicit Paint(Color c, float alphaScale = 1.0f) {
    Rgba8 b = ToRgba8(c);
    word = Word(b) & 0x00FFFFFFu;
    fine = FineAlpha(c.a * alphaScale);
    alpha = (fine + 128) >> 8;
    srcTerm = Spread(word) * alpha;
  }
  void Blend(Rgba8* d) const {
    if (fine == 0) return;
    if (fine >= kFineOpaque) {
      Store(d, word | kAlpha);
      return;
    }
    uint32_t dw = Load(d);
    if ((dw >> 24) == 255) {
      if (alpha) Store(d, Pack(Div255(srcTerm + Spread(dw) * (255 - alpha))) | kAlpha);
    } else {
      Store(d, OverAny(word, dw, fine));
    }
  }
  void BlendRow(Rgba8* d, int n) const {
    if (fine == 0 || n <= 0) return;
    if (fine >= kFineOpaque) {
      std::fill(d, d + n, Rgba8{static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8),
                                static_cast<uint8_t>(word >> 16), 255});
      return;
    }
    for (int i = 0; i < n; ++i) Blend(d + i);
  }
};

// ---- textured parallelograms ---------------------------------------------------------------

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

inline uint32_t TintWord(uint32_t c, const uint32_t t[4]) {
  uint32_t r = std::min<uint32_t>(255, ((c & 255) * t[0] + 128) >> 8);
  uint32_t g = std::min<uint32_t>(255, (((c >> 8) & 255) * t[1] + 128) >> 8);
  uint32_t b = std::min<uint32_t>(255, (((c >> 16) & 255) * t[2] + 128) >> 8);
  uint32_t a = std::min<uint32_t>(255, ((c >> 24) * t[3] + 128) >> 8);
  return r | (g << 8) | (b << 16) | (a << 24);
}

// Weight 0..256 of a 32.32 coordinate's fraction, rounded to 8 bits.
inline uint32_t Weight(int64_t v) { return ((static_cast<uint32_t>(v >> 23) & 511) + 1) >> 1; }

// The tint applied to an unrounded bilinear sum (16-bit lanes: channel · 256), rounding once.
inline uint32_t TintSum(uint64_t sum, const uint32_t t[4]) {
  auto ch = [&](int lane, uint32_t f) {
    uint32_t v = static_cast<uint32_t>(sum >> (16 * lane)) & 0xFFFF;
    return std::min<uint32_t>(255, (v * f + 32768) >> 16);
  };
  return ch(0, t[0]) | (ch(2, t[1]) << 8) | (ch(1, t[2]) << 16);
}

// One sample from its four texels (r0 + x0 .. r1 + x1) and weights.
template <Shade kShade>
inline void ShadeTexels(Rgba8* d, const Rgba8* p00, const Rgba8* p10, const Rgba8* p01, const Rgba8* p11, uint32_t wx,
                        uint32_t wy, const Sampler& S) {
  uint32_t w11 = (wx * wy + 128) >> 8, w10 = wx - w11, w01 = wy - w11, w00 = 256 - wx - wy + w11;
  if constexpr (kShade == Shade::AlphaOnly) {
    uint32_t a = p00->a * w00 + p10->a * w10 + p01->a * w01 + p11->a * w11;
    if (a == 0) return;
    Put(d, 0, std::min(kFineOpaque, (a * S.tint[3] + 128) >> 8));  // the tint's colour is black
  } else {
    uint32_t c00 = Load(p00), c10 = Load(p10), c01 = Load(p01), c11 = Load(p11);
    if (((c00 | c10 | c01 | c11) >> 24) == 0) return;  // fully transparent here
    uint64_t sum = Spread(c00) * w00 + Spread(c10) * w10 + Spread(c01) * w01 + Spread(c11) * w11;
    uint32_t aFine = static_cast<uint32_t>(sum >> 48);
    if constexpr (kShade == Shade::Tinted) {
      Put(d, TintSum(sum, S.tint), std::min(kFineOpaque, (aFine * S.tint[3] + 128) >> 8));
    } else {
      Put(d, Pack(((sum + kLaneHalf) >> 8) & kLanes), aFine);
    }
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
  ShadeTexels<kShade>(d, r0 + x0, r0 + x1, r1 + x0, r1 + x1, Weight(fx), Weight(fy), S);
}

// Samples whose four texels all lie inside the texture: no clamping.
template <Shade kShade>
void ShadeInteriorScalar(Rgba8* d, int n, int64_t fx, int64_t dfx, int64_t fy, int64_t dfy, const Sampler& S) {
  const size_t W = static_cast<size_t>(S.w);
  for (int i = 0; i < n; ++i) {
    const Rgba8* p = S.texels + static_cast<size_t>(fy >> 32) * W + static_cast<size_t>(fx >> 32);
    ShadeTexels<kShade>(d + i, p, p + 1, p + W, p + W + 1, Weight(fx), Weight(fy), S);
    fx += dfx;
    fy += dfy;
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

#if JIGSAW_FRAMEBUFFER_SSE2
// Bilinear sums of n samples whose four texels all lie inside the texture, so no clamping is
// needed and each pair of neighbours is one 8-byte load: per pixel four 16-bit lanes r, g, b, a,
// each the channel · 256 before rounding.
template <bool kRowConst>
void SampleInterior(const Sampler& S, int64_t fx, int64_t dfx, int64_t fy, int64_t dfy, int n, uint64_t* out) {
  const __m128i zero = _mm_setzero_si128();
  const size_t W = static_cast<size_t>(S.w);
  const Rgba8* constRow = S.texels + static_cast<size_t>(fy >> 32) * W;
  const uint32_t constWy = Weight(fy);
  for (int i = 0; i < n; ++i) {
    uint32_t wx = Weight(fx), wy = kRowConst ? constWy : Weight(fy);
    const Rgba8* row = kRowConst ? constRow : S.texels + static_cast<size_t>(fy >> 32) * W;
    const Rgba8* p = row + static_cast<size_t>(fx >> 32);
    __m128i top = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), zero);
    __m128i bot = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + W)), zero);
    uint32_t w11 = (wx * wy + 128) >> 8, w10 = wx - w11, w01 = wy - w11, w00 = 256 - wx - wy + w11;
    __m128i w = _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(w00 | (w10 << 16))),
                                   _mm_cvtsi32_si128(static_cast<int>(w01 | (w11 << 16))));
    w = _mm_unpacklo_epi16(w, w);  // w00 w00 w10 w10 w01 w01 w11 w11
    __m128i sum = _mm_add_epi16(_mm_mullo_epi16(top, _mm_unpacklo_epi32(w, w)), _mm_mullo_epi16(bot, _mm_unpackhi_epi32(w, w)));
    sum = _mm_add_epi16(sum, _mm_srli_si128(sum, 8));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), sum);
    fx += dfx;
    fy += dfy;
  }
}

// The same sums for a row that runs along the texture's x axis (one pair of texel rows, one
// vertical weight) at most two texels per pixel: the two texel rows are blended once per texel
// (7 extra bits kept), then each pixel blends two neighbours of that row.
bool SampleRowSeparable(const Sampler& S, int64_t fx, int64_t dfx, int64_t fy, int n, uint64_t* out) {
  constexpr int kMaxTexels = 2 * 256 + 4;
  int64_t last = fx + dfx * (n - 1);
  int t0 = static_cast<int>(std::min(fx, last) >> 32), t1 = static_cast<int>(std::max(fx, last) >> 32) + 1;
  if (t1 - t0 + 1 > kMaxTexels) return false;
  alignas(16) uint64_t rowBuf[kMaxTexels + 1];
  const size_t W = static_cast<size_t>(S.w);
  const Rgba8* top = S.texels + static_cast<size_t>(fy >> 32) * W;
  const Rgba8* bot = top + W;
  const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1);
  const int wy = static_cast<int>(Weight(fy));
  const __m128i wTop = _mm_set1_epi16(static_cast<short>(256 - wy)), wBot = _mm_set1_epi16(static_cast<short>(wy));
  int t = t0, k = 0;
  for (; t + 1 <= t1; t += 2, k += 2) {  // two texels per step, both within the row
    __m128i a = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(top + t)), zero);
    __m128i b = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(bot + t)), zero);
    __m128i v = _mm_add_epi16(_mm_mullo_epi16(a, wTop), _mm_mullo_epi16(b, wBot));
    _mm_store_si128(reinterpret_cast<__m128i*>(rowBuf + k), _mm_srli_epi16(_mm_add_epi16(v, one), 1));
  }
  if (t == t1) {
    __m128i a = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(Load(top + t))), zero);
    __m128i b = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(Load(bot + t))), zero);
    __m128i v = _mm_add_epi16(_mm_mullo_epi16(a, wTop), _mm_mullo_epi16(b, wBot));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(rowBuf + k), _mm_srli_epi16(_mm_add_epi16(v, one), 1));
  }
  // Each pixel: (left · (256 - wx) + right · wx) over the blended row, back to channel · 256.
  const __m128i round = _mm_set1_epi32(64), bias = _mm_set1_epi32(32768), flip = _mm_set1_epi16(static_cast<short>(0x8000));
  fx -= static_cast<int64_t>(t0) << 32;
  auto pixel = [&](int64_t x) {
    uint32_t wx = Weight(x);
    __m128i pair = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rowBuf + (x >> 32)));
    __m128i lanes = _mm_unpacklo_epi16(pair, _mm_srli_si128(pair, 8));  // r0 r1 g0 g1 b0 b1 a0 a1
    __m128i w = _mm_shuffle_epi32(_mm_cvtsi32_si128(static_cast<int>((256 - wx) | (wx << 16))), 0);
    __m128i m = _mm_srli_epi32(_mm_add_epi32(_mm_madd_epi16(lanes, w), round), 7);
    return _mm_sub_epi32(m, bias);  // ready for a signed pack
  };
  int i = 0;
  for (; i + 2 <= n; i += 2) {
    __m128i a = pixel(fx), b = pixel(fx + dfx);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_xor_si128(_mm_packs_epi32(a, b), flip));
    fx += 2 * dfx;
  }
  if (i < n) {
    __m128i a = pixel(fx);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_xor_si128(_mm_packs_epi32(a, a), flip));
  }
  return true;
}

// Tints, rounds and blends n bilinear sums onto the framebuffer, two pixels at a time.
template <Shade kShade>
void BlendSums(Rgba8* d, const uint64_t* sums, int n, const Sampler& S) {
  const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(128), c255 = _mm_set1_epi16(255);
  const __m128i alphaByte = _mm_set1_epi32(static_cast<int>(kAlpha));
  // Tint factors as 16-bit multipliers (x · t >> 16); a factor of exactly 1 keeps the lane as is.
  auto mul = [&](int k) { return static_cast<short>(std::min<uint32_t>(65535, S.tint[k] * 256)); };
  auto keep = [&](int k) { return static_cast<short>(S.tint[k] == 256 ? -1 : 0); };
  const __m128i tint = _mm_setr_epi16(mul(0), mul(1), mul(2), mul(3), mul(0), mul(1), mul(2), mul(3));
  const __m128i keepLanes = _mm_setr_epi16(keep(0), keep(1), keep(2), keep(3), keep(0), keep(1), keep(2), keep(3));
  int i = 0;
  for (; i + 2 <= n; i += 2) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sums + i));
    if constexpr (kShade != Shade::Plain)
      v = _mm_or_si128(_mm_and_si128(keepLanes, v), _mm_andnot_si128(keepLanes, _mm_mulhi_epu16(v, tint)));
    uint32_t a0 = static_cast<uint32_t>(_mm_extract_epi16(v, 3)), a1 = static_cast<uint32_t>(_mm_extract_epi16(v, 7));
    if ((a0 | a1) == 0) continue;
    __m128i c = _mm_srli_epi16(_mm_add_epi16(v, half), 8);
    if (a0 >= kFineOpaque && a1 >= kFineOpaque) {
      _mm_storel_epi64(reinterpret_cast<__m128i*>(d + i), _mm_or_si128(_mm_packus_epi16(c, c), alphaByte));
      continue;
    }
    __m128i dst = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(d + i));
    uint32_t d0 = static_cast<uint32_t>(_mm_cvtsi128_si32(dst));
    uint32_t d1 = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_epi64(dst, 32)));
    if ((d0 >> 24) == 255 && (d1 >> 24) == 255) {
      // Over opaque pixels: (colour · a + dst · (255 - a)) / 255 in every lane.
      __m128i A = _mm_shufflehi_epi16(_mm_shufflelo_epi16(c, 0xFF), 0xFF);
      __m128i D = _mm_unpacklo_epi8(dst, zero);
      __m128i x = _mm_add_epi16(_mm_mullo_epi16(c, A), _mm_mullo_epi16(D, _mm_sub_epi16(c255, A)));
      x = _mm_add_epi16(x, half);
      x = _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
      _mm_storel_epi64(reinterpret_cast<__m128i*>(d + i), _mm_or_si128(_mm_packus_epi16(x, x), alphaByte));
    } else {
      __m128i packed = _mm_packus_epi16(c, c);
      Put(d + i, static_cast<uint32_t>(_mm_cvtsi128_si32(packed)), a0);
      Put(d + i + 1, static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_epi64(packed, 32))), a1);
    }
  }
  if (i < n) {
    __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(sums + i));
    if constexpr (kShade != Shade::Plain)
      v = _mm_or_si128(_mm_and_si128(keepLanes, v), _mm_andnot_si128(keepLanes, _mm_mulhi_epu16(v, tint)));
    uint32_t a = static_cast<uint32_t>(_mm_extract_epi16(v, 3));
    __m128i c = _mm_srli_epi16(_mm_add_epi16(v, half), 8);
    Put(d + i, static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(c, c))), a);
  }
}

template <Shade kShade>
void ShadeInterior(Rgba8* d, int n, int64_t fx, int64_t dfx, int64_t fy, int64_t dfy, const Sampler& S) {
  constexpr int kChunk = 256;
  uint64_t sums[kChunk];
  while (n > 0) {
    int m = std::min(n, kChunk);
    if (dfy != 0)
      SampleInterior<false>(S, fx, dfx, fy, dfy, m, sums);
    else if (!SampleRowSeparable(S, fx, dfx, fy, m, sums))
      SampleInterior<true>(S, fx, dfx, fy, dfy, m, sums);
    BlendSums<kShade>(d, sums, m, S);
    d += m;
    n -= m;
    fx += dfx * m;
    fy += dfy * m;
  }
}
#endif

template <Shade kShade>
void ShadeSpan(Rgba8* d, int n, int64_t fx, int64_t dfx, int64_t fy, int64_t dfy, const Sampler& S) {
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
  // Where all four texels of every sample lie inside the texture (away from its border texels)
  // no clamping is needed: the span's middle takes the fast paths, its ends the per-pixel one.
  int xa, xb, ya, yb;
  FixedRange(fx, dfx, static_cast<int64_t>(S.w - 1) << 32, n, xa, xb);
  FixedRange(fy, dfy, static_cast<int64_t>(S.h - 1) << 32, n, ya, yb);
  int a = std::max(xa, ya), b = std::min(xb, yb);
  if (b - a >= 8) {
    for (int i = 0; i < a; ++i) ShadeOne<kShade>(d + i, fx + dfx * i, fy + dfy * i, S);
    int64_t ifx = fx + dfx * a, ify = fy + dfy * a;
#if JIGSAW_FRAMEBUFFER_SSE2
    if (S.vector)
      ShadeInterior<kShade>(d + a, b - a, ifx, dfx, ify, dfy, S);
    else
#endif
    if constexpr (kShade == Shade::AlphaOnly)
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

template <Shade kShade>
void Rasterize(Framebuffer& fb, const TexturedParallelogram& q, const Coverage& cov, int x0, int x1, int y0, int y1,
               const Sampler& S) {
  const double ox = q.origin.x, oy = q.origin.y;
  const double i00 = cov.i00, i01 = cov.i01, i10 = cov.i10, i11 = cov.i11;
  // Texel coordinates (texel centres on whole numbers) as affine functions of the pixel centre.
  const double W = S.w, H = S.h;
  const double dsx = (q.uvU.x - q.uv0.x) * W, dtx = (q.uvV.x - q.uv0.x) * W;
  const double dsy = (q.uvU.y - q.uv0.y) * H, dty = (q.uvV.y - q.uv0.y) * H;
  const double fx0 = q.uv0.x * W - 0.5, fy0 = q.uv0.y * H - 0.5;
  const double ax = dsx * i00 + dtx * i10, bx = dsx * i01 + dtx * i11;
  const double ay = dsy * i00 + dty * i10, by = dsy * i01 + dty * i11;
  constexpr double kFixed = 4294967296.0, kLimit = 1073741824.0;

  for (int y = y0; y <= y1; ++y) {
    const double py = y + 0.5 - oy;
    // Span of pixel centres with s in [0, 1) and t in [0, 1): s = i00·(x + 0.5 - ox) + i01·py.
    double sLo, sHi, tLo, tHi;
    SolveUnitInterval(i00 * (0.5 - ox) + i01 * py, i00, sLo, sHi);
    SolveUnitInterval(i10 * (0.5 - ox) + i11 * py, i10, tLo, tHi);
    int xa = static_cast<int>(std::max({sLo, tLo, static_cast<double>(x0)}));
    int xb = static_cast<int>(std::min({sHi, tHi, static_cast<double>(x1) + 1}));
    // Settle the ends with the exact per-pixel rule (rounding may move an edge by a pixel).
    if (xa >= xb) {
      int c = std::clamp(std::min(xa, xb), x0, x1), found = -1;
      for (int k = std::max(x0, c - 1); k <= std::min(x1, c + 1); ++k)
        if (cov.Inside(k, y)) {
          found = k;
          break;
        }
      if (found < 0) continue;
      xa = found;
      xb = found + 1;
    }
    for (int k = 0; k < 3 && xa > x0 && cov.Inside(xa - 1, y); ++k) --xa;
    for (int k = 0; k < 3 && xa < xb && !cov.Inside(xa, y); ++k) ++xa;
    for (int k = 0; k < 3 && xb <= x1 && cov.Inside(xb, y); ++k) ++xb;
    for (int k = 0; k < 3 && xb > xa && !cov.Inside(xb - 1, y); ++k) --xb;
    int n = xb - xa;
    if (n <= 0) continue;

    const double px = xa + 0.5 - ox;
    const double fx = fx0 + ax * px + bx * py, fy = fy0 + ay * px + by * py;
    const double ex = fx + ax * (n - 1), ey = fy + ay * (n - 1);
    Rgba8* d = &fb.at(xa, y);
    if (std::fabs(fx) < kLimit && std::fabs(ex) < kLimit && std::fabs(fy) < kLimit && std::fabs(ey) < kLimit &&
        std::fabs(ax) < kLimit && std::fabs(ay) < kLimit) {
      ShadeSpan<kShade>(d, n, std::llround(fx * kFixed), std::llround(ax * kFixed), std::llround(fy * kFixed),
                        std::llround(ay * kFixed), S);
    } else {
      ShadeSlowSpan<kShade>(d, n, fx, ax, fy, ay, S);
    }
  }
}

bool Finite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

uint32_t TintFactor(float c) {
  if (!(c > 0)) return 0;
  return static_cast<uint32_t>(std::lround(std::min(c, 255.0f) * 256.0f));
}

}  // namespace

void DrawTexturedParallelogram(Framebuffer& fb, const TexturedParallelogram& q) {
  const Texture* tex = q.texture;
  if (!tex || tex->width() == 0 || tex->height() == 0 || fb.width() == 0 || fb.height() == 0) return;
  if (!Finite(q.origin) || !Finite(q.axisU) || !Finite(q.axisV) || !Finite(q.uv0) || !Finite(q.uvU) || !Finite(q.uvV))
    return;
  // Inverse of [axisU axisV]: screen offset -> (s, t) in 0..1 across the parallelogram.
  float det = q.axisU.x * q.axisV.y - q.axisU.y * q.axisV.x;
  if (!(std::fabs(det) >= 1e-6f)) return;
  Coverage cov{q.origin.x, q.origin.y, q.axisV.y / det, -q.axisV.x / det, -q.axisU.y / det, q.axisU.x / det};

  Vector2 corners[4] = {q.origin, q.origin + q.axisU, q.origin + q.axisV, q.origin + q.axisU + q.axisV};
  float minx = corners[0].x, maxx = minx, miny = corners[0].y, maxy = miny;
  for (auto& c : corners) {
    minx = std::min(minx, c.x); maxx = std::max(maxx, c.x);
    miny = std::min(miny, c.y); maxy = std::max(maxy, c.y);
  }
  auto clampToInt = [](double v, int lo, int hi) { return static_cast<int>(std::clamp(v, double(lo), double(hi))); };
  int x0 = clampToInt(std::floor(minx), 0, fb.width()), x1 = clampToInt(std::ceil(maxx), -1, fb.width() - 1);
  int y0 = clampToInt(std::floor(miny), 0, fb.height()), y1 = clampToInt(std::ceil(maxy), -1, fb.height() - 1);
  if (x0 > x1 || y0 > y1) return;

  Sampler S{tex->data(), tex->width(), tex->height(),
            {TintFactor(q.tint.r), TintFactor(q.tint.g), TintFactor(q.tint.b), TintFactor(q.tint.a)}, false};
  S.vector = std::max({S.tint[0], S.tint[1], S.tint[2], S.tint[3]}) <= 256;
  if (S.tint[3] == 0) return;
  if (S.tint[0] == 256 && S.tint[1] == 256 && S.tint[2] == 256 && S.tint[3] == 256)
    Rasterize<Shade::Plain>(fb, q, cov, x0, x1, y0, y1, S);
  else if (S.tint[0] == 0 && S.tint[1] == 0 && S.tint[2] == 0)
    Rasterize<Shade::AlphaOnly>(fb, q, cov, x0, x1, y0, y1, S);
  else
    Rasterize<Shade::Tinted>(fb, q, cov, x0, x1, y0, y1, S);
}

// ---- solid shapes ---------------------------------------------------------------------------

void FillRect(Framebuffer& fb, Rect r, Color c) {
  if (!std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.width) || !std::isfinite(r.height)) return;
  auto round = [](float v, int lo, int hi) {
    double d = std::round(static_cast<double>(v));  // halves away from zero, as lround
    return static_cast<int>(std::clamp(d, double(lo), double(hi)));
  };
  int x0 = round(r.x, 0, fb.width()), y0 = round(r.y, 0, fb.height());
  int x1 = round(r.x + r.width, 0, fb.width()), y1 = round(r.y + r.height, 0, fb.height());
  if (x0 >= x1 || y0 >= y1) return;
  Paint p(c);
  for (int y = y0; y < y1; ++y) p.BlendRow(&fb.at(x0, y), x1 - x0);
}

void FillRoundedRect(Framebuffer& fb, Rect r, float radius, Color c) {
  if (!std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.width) || !std::isfinite(r.height) ||
      !std::isfinite(radius))
    return;
  radius = std::max(0.0f, std::min(radius, std::min(r.width, r.height) * 0.5f));
  auto clampToInt = [](double v, int lo, int hi) { return static_cast<int>(std::clamp(v, double(lo), double(hi))); };
  int x0 = clampToInt(std::floor(r.x), 0, fb.width());
  int y0 = clampToInt(std::floor(r.y), 0, fb.height());
  int x1 = clampToInt(std::ceil(r.x + r.width), 0, fb.width());
  int y1 = clampToInt(std::ceil(r.y + r.height), 0, fb.height());
  if (x0 >= x1 || y0 >= y1 || !(c.a > 0)) return;

  const float cx = r.x + r.width * 0.5f, cy = r.y + r.height * 0.5f;
  const float hx = r.width * 0.5f - radius, hy = r.height * 0.5f - radius;
  // Coverage of one pixel: its centre's distance outside the rounded box (negative inside), with
  // one pixel of anti-aliasing. Only the rows' ends and the corner bands need it; the rest of a
  // row is fully covered.
  auto cover = [&](int x, float qy) {
    float px = x + 0.5f;
    float qx = std::fabs(px - cx) - hx;
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    float d = std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
    return Mathf::Clamp01(0.5f - d);
  };
  Paint full(c);
  auto edgePixel = [&](int x, int y, float qy) {
    float k = cover(x, qy);
    if (k > 0) Paint(c, k).Blend(&fb.at(x, y));
  };
  for (int y = y0; y < y1; ++y) {
    float py = y + 0.5f;
    float qy = std::fabs(py - cy) - hy;
    // Candidate fully covered span, from |px - cx| <= hx + sqrt((radius - 0.5)² - max(qy, 0)²).
    int xa = x1, xb = x1;
    double inner = static_cast<double>(radius) - 0.5;
    if (qy <= inner) {
      double oy = std::max(0.0f, qy);
      double half = hx + std::sqrt(std::max(0.0, inner * inner - oy * oy));
      if (qy <= 0) half = hx + inner;
      xa = clampToInt(std::ceil(cx - half - 0.5), x0, x1);
      xb = clampToInt(std::floor(cx + half - 0.5) + 1, x0, x1);
      if (xa >= xb) xa = xb = x1;
    }
    if (xa < xb) {
      for (int k = 0; k < 3 && xa > x0 && cover(xa - 1, qy) >= 1.0f; ++k) --xa;
      for (int k = 0; k < 3 && xa < xb && cover(xa, qy) < 1.0f; ++k) ++xa;
      for (int k = 0; k < 3 && xb < x1 && cover(xb, qy) >= 1.0f; ++k) ++xb;
      for (int k = 0; k < 3 && xb > xa && cover(xb - 1, qy) < 1.0f; ++k) --xb;
    }
    if (xa >= xb) {
      for (int x = x0; x < x1; ++x) edgePixel(x, y, qy);
      continue;
    }
    for (int x = x0; x < xa; ++x) edgePixel(x, y, qy);
    full.BlendRow(&fb.at(xa, y), xb - xa);
    for (int x = xb; x < x1; ++x) edgePixel(x, y, qy);
  }
}

void BlendCoverage(Framebuffer& fb, int x, int y, const uint8_t* mask, int w, int h, Color c) {
  if (!mask || w <= 0 || h <= 0 || !(c.a > 0)) return;
  int i0 = std::max(0, -x), i1 = std::min(w, fb.width() - x);
  int j0 = std::max(0, -y), j1 = std::min(h, fb.height() - y);
  if (i0 >= i1 || j0 >= j1) return;
  // The alpha of every coverage value, computed once.
  Rgba8 b = ToRgba8(c);
  uint32_t word = Word(b) & 0x00FFFFFFu;
  uint16_t alphaOf[256];
  for (int m = 0; m < 256; ++m) alphaOf[m] = static_cast<uint16_t>(FineAlpha(c.a * (m / 255.0f)));
  for (int j = j0; j < j1; ++j) {
    const uint8_t* row = mask + static_cast<size_t>(j) * w;
    Rgba8* d = &fb.at(x, y + j);
    for (int i = i0; i < i1; ++i) {
      uint8_t m = row[i];
      if (m) Put(d + i, word, alphaOf[m]);
    }
  }
}

bool WritePng(const Framebuffer& fb, const std::string& path) {
  if (fb.width() == 0 || fb.height() == 0) return false;
  if (!stbi_write_png(path.c_str(), fb.width(), fb.height(), 4, fb.data(), fb.width() * 4)) {
    Log::Warning("Cannot write the screenshot " + path);
    return false;
  }
  return true;
}

}  // namespace engine

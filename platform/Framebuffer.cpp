/*
 * Blends solid rectangles, rounded rectangles and coverage masks into an RGBA8 pixel array, and
 * clears, compares and saves that array. The shapes share one order of steps: unusable input is
 * refused, the bounds are cut to the framebuffer, an attached recorder takes the call and ends it,
 * and otherwise the bounds are cut to the clip and the pixels blended. Rectangles and rounded
 * rectangles blend through Paint, which works out a colour's terms once for many pixels; masks
 * look their alpha up in a table.
 */
#include "platform/Framebuffer.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "platform/DrawRecording.h"
#include "platform/Log.h"
#include "platform/RasterPixel.h"

// The solid primitives and the framebuffer itself; the textured one lives in RasterTexture.cpp.

namespace engine {

using namespace raster;

// Numbers start at 1, so the 0 a FrameRecorder begins with matches no framebuffer. Relaxed order
// is enough because only uniqueness matters.
uint64_t Framebuffer::Serial::Next() {
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

// Takes a new serial even when the size stays the same, since the old pixels are replaced by
// opaque black. Negative sizes count as 0.
void Framebuffer::Resize(int width, int height) {
  serial_.value = Serial::Next();
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  pixels_.assign(static_cast<size_t>(width_) * height_, Rgba8{0, 0, 0, 255});
  reset_clip();
}

void Framebuffer::Clear(Rgba8 color) {
  // With the clip at full size the rows are contiguous, so a single fill covers them.
  if (clip_ == PixelRect{0, 0, width_, height_}) {
    FillWords(pixels_.data(), pixels_.size(), Word(color));
    return;
  }
  for (int y = clip_.y0; y < clip_.y1; ++y) FillWords(&at(clip_.x0, y), static_cast<size_t>(clip_.x1 - clip_.x0), Word(color));
}

namespace {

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
    // Rounds to 8 bits: 32640, half of 65280, gives (32640 + 128) >> 8 = 128, while a fine alpha
    // of 127 or less gives 0.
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
    // An opaque destination stays opaque, so the 8-bit blend with the precomputed source term will
    // do; any other goes to OverAny with the finer alpha.
    if ((dw >> 24) == 255) {
      if (alpha) Store(d, Pack(Div255(srcTerm + Spread(dw) * (255 - alpha))) | kAlpha);
    } else {
      Store(d, OverAny(word, dw, fine));
    }
  }
  void BlendRow(Rgba8* d, int n) const {
    if (fine == 0 || n <= 0) return;
    if (fine >= kFineOpaque) {
      FillWords(d, static_cast<size_t>(n), word | kAlpha);
      return;
    }
    int i = 0;
#if JIGSAW_RASTER_SSE2
    // An alpha rounded to 0 leaves opaque pixels unchanged, so the scalar loop below then takes
    // the whole row and Blend still handles the translucent ones.
    if (alpha) {
      // Four pixels at a time where all four are opaque (as a finished frame is).
      const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(128);
      const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(kAlpha));
      // The product can reach 255 · 255 = 65025; the cast to short keeps its 16 bits, and the
      // later steps treat them as unsigned.
      auto term = [&](int shift) { return static_cast<short>(((word >> shift) & 255) * alpha); };
      const __m128i src = _mm_setr_epi16(term(0), term(8), term(16), 0, term(0), term(8), term(16), 0);
      const __m128i inv = _mm_set1_epi16(static_cast<short>(255 - alpha));
      for (; i + 4 <= n; i += 4) {
        __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        // The mask zeroes the colour bytes on both sides, so they compare equal and only the four
        // alphas decide.
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(dst, alphaMask), alphaMask)) != 0xFFFF) {
          for (int k = 0; k < 4; ++k) Blend(d + i + k);
          continue;
        }
        auto over = [&](__m128i t) {  // (colour · a + dst · (255 - a)) / 255, rounded
          // The weights add up to 255, so the sum is at most 65025 + 128 and fits 16 bits even
          // after x >> 8 is added. White at alpha 128 over black: 32640 + 128 = 32768, plus 128,
          // shifted right by 8, is 128.
          __m128i x = _mm_add_epi16(_mm_add_epi16(src, _mm_mullo_epi16(t, inv)), half);
          return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
        };
        __m128i lo = over(_mm_unpacklo_epi8(dst, zero)), hi = over(_mm_unpackhi_epi8(dst, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_or_si128(_mm_packus_epi16(lo, hi), alphaMask));
      }
    }
#endif
    for (; i < n; ++i) Blend(d + i);
  }
};

}  // namespace

// ---- solid shapes ---------------------------------------------------------------------------

void FillRect(Framebuffer& fb, Rect r, Color c) {
  // A NaN would pass through clamp, and converting it to int is undefined.
  if (!std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.width) || !std::isfinite(r.height)) return;
  auto round = [](float v, int lo, int hi) {
    double d = std::round(static_cast<double>(v));  // halves away from zero, as lround
    return static_cast<int>(std::clamp(d, double(lo), double(hi)));
  };
  int x0 = round(r.x, 0, fb.width()), y0 = round(r.y, 0, fb.height());
  // The far edge is rounded by itself, not the width, so rectangles that share an edge neither
  // overlap nor leave a gap: x = 10.4 with width 5.2 covers columns 10 to 15, and a neighbour
  // starting at 15.6 begins at 16.
  int x1 = round(r.x + r.width, 0, fb.width()), y1 = round(r.y + r.height, 0, fb.height());
  if (x0 >= x1 || y0 >= y1) return;
  // The recorded bounds are cut to the framebuffer but not to the clip.
  if (fb.recorder()) return fb.recorder()->AddRect(r, c, {x0, y0, x1, y1});
  const PixelRect& clip = fb.clip();
  x0 = std::max(x0, clip.x0), x1 = std::min(x1, clip.x1), y0 = std::max(y0, clip.y0), y1 = std::min(y1, clip.y1);
  if (x0 >= x1 || y0 >= y1) return;
  Paint p(c);
  for (int y = y0; y < y1; ++y) p.BlendRow(&fb.at(x0, y), x1 - x0);
}

void FillRoundedRect(Framebuffer& fb, Rect r, float radius, Color c) {
  if (!std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.width) || !std::isfinite(r.height) ||
      !std::isfinite(radius))
    return;
  // Beyond half the shorter side the corner arcs would cross, so the radius stops there.
  radius = std::max(0.0f, std::min(radius, std::min(r.width, r.height) * 0.5f));
  auto clampToInt = [](double v, int lo, int hi) { return static_cast<int>(std::clamp(v, double(lo), double(hi))); };
  int x0 = clampToInt(std::floor(r.x), 0, fb.width());
  int y0 = clampToInt(std::floor(r.y), 0, fb.height());
  int x1 = clampToInt(std::ceil(r.x + r.width), 0, fb.width());
  int y1 = clampToInt(std::ceil(r.y + r.height), 0, fb.height());
  if (x0 >= x1 || y0 >= y1 || !(c.a > 0)) return;
  if (fb.recorder()) return fb.recorder()->AddRoundedRect(r, radius, c, {x0, y0, x1, y1});
  // The spans are settled over the whole shape, then cut to the clip, so a clipped pixel gets
  // the value it gets unclipped.
  const PixelRect& clip = fb.clip();
  const int clipX0 = std::max(x0, clip.x0), clipX1 = std::min(x1, clip.x1);
  if (clipX0 >= clipX1) return;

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
    // Coverage is 1 from half a pixel inside the edge, 0.5 on it and 0 from half a pixel outside.
    // With a straight left edge at 10.25, pixel 10 has its centre 0.25 inside and gets 0.75.
    return Mathf::Clamp01(0.5f - d);
  };
  Paint full(c);
  auto edgePixel = [&](int x, int y, float qy) {
    float k = cover(x, qy);
    if (k > 0) Paint(c, k).Blend(&fb.at(x, y));
  };
  for (int y = std::max(y0, clip.y0); y < std::min(y1, clip.y1); ++y) {
    float py = y + 0.5f;
    float qy = std::fabs(py - cy) - hy;
    // Candidate fully covered span, from |px - cx| <= hx + sqrt((radius - 0.5)² - max(qy, 0)²).
    int xa = x1, xb = x1;
    // Full coverage needs a distance of -0.5 or less, so the solid part is the same shape with its
    // radius half a pixel smaller. For radius 5 and qy = 2.7 the arc adds sqrt(4.5² - 2.7²) = 3.6
    // to hx.
    double inner = static_cast<double>(radius) - 0.5;
    if (qy <= inner) {
      double oy = std::max(0.0f, qy);
      double half = hx + std::sqrt(std::max(0.0, inner * inner - oy * oy));
      // The square root loses the sign of inner, which is negative for a radius under 0.5: radius
      // 0 must give hx - 0.5, not hx + 0.5.
      if (qy <= 0) half = hx + inner;
      xa = clampToInt(std::ceil(cx - half - 0.5), x0, x1);
      xb = clampToInt(std::floor(cx + half - 0.5) + 1, x0, x1);
      if (xa >= xb) xa = xb = x1;
    }
    if (xa < xb) {
      // The candidate may differ from cover() by rounding, so each end is moved up to three pixels
      // until cover() agrees. This keeps the solid run and the edge pixels consistent.
      for (int k = 0; k < 3 && xa > x0 && cover(xa - 1, qy) >= 1.0f; ++k) --xa;
      for (int k = 0; k < 3 && xa < xb && cover(xa, qy) < 1.0f; ++k) ++xa;
      for (int k = 0; k < 3 && xb < x1 && cover(xb, qy) >= 1.0f; ++k) ++xb;
      for (int k = 0; k < 3 && xb > xa && cover(xb - 1, qy) < 1.0f; ++k) --xb;
    }
    if (xa >= xb) {
      for (int x = clipX0; x < clipX1; ++x) edgePixel(x, y, qy);
      continue;
    }
    for (int x = clipX0; x < std::min(xa, clipX1); ++x) edgePixel(x, y, qy);
    int fa = std::max(xa, clipX0), fbEnd = std::min(xb, clipX1);
    if (fa < fbEnd) full.BlendRow(&fb.at(fa, y), fbEnd - fa);
    for (int x = std::max(xb, clipX0); x < clipX1; ++x) edgePixel(x, y, qy);
  }
}

void BlendCoverage(Framebuffer& fb, int x, int y, const uint8_t* mask, int w, int h, Color c) {
  if (!mask || w <= 0 || h <= 0 || !(c.a > 0)) return;
  // i and j count mask columns and rows: with x = -3 drawing starts at mask column 3, which lands
  // on framebuffer column 0.
  int i0 = std::max(0, -x), i1 = std::min(w, fb.width() - x);
  int j0 = std::max(0, -y), j1 = std::min(h, fb.height() - y);
  if (i0 >= i1 || j0 >= j1) return;
  if (fb.recorder()) return fb.recorder()->AddCoverage(x, y, mask, w, h, c, {x + i0, y + j0, x + i1, y + j1});
  const PixelRect& clip = fb.clip();
  i0 = std::max(i0, clip.x0 - x), i1 = std::min(i1, clip.x1 - x), j0 = std::max(j0, clip.y0 - y), j1 = std::min(j1, clip.y1 - y);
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

FrameDifference Compare(const Framebuffer& a, const Framebuffer& b) {
  FrameDifference d;
  const long long n = static_cast<long long>(a.width()) * a.height();
  // 256 is more than any 8-bit difference, so it marks frames that cannot be compared. Two empty
  // frames count as such too, which also avoids dividing by zero.
  if (a.width() != b.width() || a.height() != b.height() || n == 0) return {256, 1, 1};
  long long over = 0, sum = 0;
  for (long long i = 0; i < n; ++i) {
    const Rgba8 p = a.data()[i], q = b.data()[i];
    const int dr = std::abs(p.r - q.r), dg = std::abs(p.g - q.g), db = std::abs(p.b - q.b);
    const int m = std::max({dr, dg, db});
    d.max = std::max(d.max, m);
    over += m > 4;
    sum += dr + dg + db;
  }
  d.over4 = static_cast<double>(over) / static_cast<double>(n);
  // Averages over channels, whereas over4 is a share of pixels: one pixel in 100 off by 6, 3 and 0
  // gives max 6, over4 0.01 and mean 9 / 300 = 0.03.
  d.mean = static_cast<double>(sum) / (3.0 * static_cast<double>(n));
  return d;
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

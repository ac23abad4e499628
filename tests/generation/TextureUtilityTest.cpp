// TextureUtility: the listed edge cases, the colour filters, and byte-for-byte agreement of the
// fast 8-bit implementations with the plain per-pixel algorithms (kept here as the reference).
#include "generation/TextureUtility.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "platform/Log.h"

namespace {

using engine::Color;
using engine::Rect;
using engine::Rgba8;
using engine::TexturePtr;
using TU = TextureUtility;
using Pixels = TU::Pixels;

// The refusal tests look these texts up in the captured log, and the plain versions log two of
// them as well. Rewording a warning in TextureUtility therefore means changing it here too.
const char* kExpandRefused = "Expand is impossible! New size should be bigger than _source rect";
const char* kCropRefused = "Crop is impossible! Crop _rect should be within _source rect";
const char* kScaleRefused = "Scale is impossible! Target size should be at least 1x1";

// ---- The plain algorithms: whole Color arrays, one pixel at a time ----------------------------

namespace plain {

TexturePtr CreateTexture(int w, int h, Color c) {
  TexturePtr t = engine::MakeTexture(w, h);
  // The cast comes first so that the multiplication is done in size_t rather than int.
  t->SetPixels(Pixels(static_cast<size_t>(w) * h, c));
  t->Apply();
  return t;
}

// Row 0 is the bottom of a picture, so the Top cases start writing at nh - h and the Bottom cases
// at 0. An equal size passes the check, because only a strictly smaller canvas is refused with a
// warning and null.
TexturePtr Expand(const TexturePtr& src, int nw, int nh, TU::Alignment align) {
  const int w = src->width(), h = src->height();
  if (w > nw || h > nh) {
    engine::Log::Warning(kExpandRefused);
    return nullptr;
  }
  Pixels p = src->GetPixels();
  // The canvas starts as transparent red and the source is then written over part of it. Whatever
  // the source does not cover keeps the bytes 255, 0, 0, 0, and the tests compare those too,
  // although they cannot be seen.
  TexturePtr canvas = CreateTexture(nw, nh, Color(1, 0, 0, 0));
  switch (align) {
    case TU::Alignment::TopLeft: canvas->SetPixels(0, nh - h, w, h, p); break;
    case TU::Alignment::TopRight: canvas->SetPixels(nw - w, nh - h, w, h, p); break;
    // Integer division rounds the left margin down, so an odd surplus puts its extra column on the
    // right. A source 3 wide on a canvas 4 wide starts at 0 and leaves column 3 empty; on a canvas
    // 6 wide it starts at 1 and leaves two columns on the right.
    case TU::Alignment::TopCenter: canvas->SetPixels((nw - w) / 2, nh - h, w, h, p); break;
    case TU::Alignment::BottomLeft: canvas->SetPixels(0, 0, w, h, p); break;
    case TU::Alignment::BottomRight: canvas->SetPixels(nw - w, 0, w, h, p); break;
    case TU::Alignment::BottomCenter: canvas->SetPixels((nw - w) / 2, 0, w, h, p); break;
    // A value outside the enumeration writes nothing and gives a canvas that is transparent red
    // all over. EveryAlignmentMatchesThePlainAlgorithm passes 6 to get here.
    default: break;
  }
  canvas->Apply();
  return canvas;
}

// The limits are checked on the values as given, before any rounding, so a rect can pass here and
// still round to a block that reaches past the source. A width or height of zero is accepted.
TexturePtr Crop(const TexturePtr& src, Rect r) {
  if (r.x < 0 || r.y < 0 || r.width < 0 || r.x + r.width > src->width() || r.height < 0 ||
      r.y + r.height > src->height()) {
    engine::Log::Warning(kCropRefused);
    return nullptr;
  }
  // Each of the four values is rounded up on its own, not the far edges: (0.5, 1.2, 2.5, 3.1)
  // becomes the block at (1, 2) of 3 × 4. Rounding x + width instead would give other sizes.
  const int x = static_cast<int>(std::ceil(r.x)), y = static_cast<int>(std::ceil(r.y));
  const int w = static_cast<int>(std::ceil(r.width)), h = static_cast<int>(std::ceil(r.height));
  Pixels p = src->GetPixels(x, y, w, h);
  TexturePtr t = engine::MakeTexture(w, h);
  t->SetPixels(p);
  t->Apply();
  return t;
}

// Works backwards: for each pixel of the result it computes the source pixel that lands there, so
// the result has no holes. The size stays W × H, and corners turned out of the frame are lost.
TexturePtr Rotate(const TexturePtr& src, float angle) {
  const int W = src->width(), H = src->height();
  Pixels p = src->GetPixels();
  Pixels out(p.size());
  const float a = angle * 0.017453292f;
  // At 90 degrees the float cosine is about -0.00000004 and not 0. The ceil below can turn that
  // remainder into a whole pixel, so the fast form has to keep this arithmetic to agree byte for
  // byte.
  const float c = std::cos(a), s = std::sin(a);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      // The halves are integer divisions, so the pivot is a whole pixel. With a width of 4 it is
      // column 2, with two columns to its left and one to its right, which is why a quarter turn
      // of an even size loses a column.
      const int dx = x - W / 2, dy = y - H / 2;
      const float fx = std::ceil((c * dx + s * dy) + W / 2);
      const float fy = std::ceil((c * dy - s * dx) + H / 2);
      // The bounds are tested while the values are still floats, because converting a negative
      // float to size_t is undefined.
      const bool inside = fx >= 0 && fx < W && fy >= 0 && fy < H;
      // Pixels with no source become transparent black here, whereas Expand fills with transparent
      // red.
      out[static_cast<size_t>(y) * W + x] =
          inside ? p[static_cast<size_t>(fy) * W + static_cast<size_t>(fx)] : Color(0, 0, 0, 0);
    }
  TexturePtr t = engine::MakeTexture(W, H);
  t->SetPixels(out);
  t->Apply();
  return t;
}

TexturePtr FlipHorizontally(const TexturePtr& src) {
  TexturePtr t = engine::MakeTexture(src->width(), src->height());
  // Each pixel goes through Color and back to bytes. That loses nothing, as the TextureBytes test
  // shows for all 256 byte values.
  for (int y = 0; y < src->height(); ++y)
    for (int x = 0; x < src->width(); ++x) t->SetPixel(src->width() - 1 - x, y, src->GetPixel(x, y));
  t->Apply();
  return t;
}

TexturePtr FlipVertically(const TexturePtr& src) {
  TexturePtr t = engine::MakeTexture(src->width(), src->height());
  for (int y = 0; y < src->height(); ++y)
    for (int x = 0; x < src->width(); ++x) t->SetPixel(x, src->height() - 1 - y, src->GetPixel(x, y));
  t->Apply();
  return t;
}

TexturePtr InvertTransparency(const TexturePtr& src) {
  Pixels p = src->GetPixels();
  // For an alpha between 0 and 1 this equals 1 - a, and once stored it is 255 minus the byte: 40
  // becomes 215.
  for (Color& c : p) c.a = std::fabs(c.a - 1);
  TexturePtr t = engine::MakeTexture(src->width(), src->height());
  t->SetPixels(p);
  t->Apply();
  return t;
}

// The mask's alpha replaces the pixel's own alpha, it is not multiplied in, and the colours stay.
// The caller's array is changed as well as the result, so a second run needs freshly read pixels.
// The array must hold at least W × H elements, with rows W long.
void ApplyMask(Pixels& pixels, const TexturePtr& mask, const TexturePtr& result) {
  const int W = result->width(), H = result->height();
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      // Dividing by W + 1 means the last column samples at (W - 1) / (W + 1) and never reaches the
      // mask's far edge: for W = 3 the samples are at 0, 1/4 and 2/4. The fast forms have to use
      // the same divisor.
      const float u = engine::Mathf::Clamp(static_cast<float>(x) / static_cast<float>(W + 1), 0.0f, 1.0f);
      const float v = engine::Mathf::Clamp(static_cast<float>(y) / static_cast<float>(H + 1), 0.0f, 1.0f);
      pixels[static_cast<size_t>(y) * W + x].a = mask->GetPixelBilinear(u, v).a;
    }
  result->SetPixels(pixels);
  result->Apply();
}

}  // namespace plain

// ---- Fixtures ---------------------------------------------------------------------------------

TexturePtr RandomTexture(std::mt19937& rng, int w, int h) {
  // Values are drawn row by row, and the braces fix the order of the four channels. The standard
  // leaves the distribution's algorithm to each library, so a seed may give other bytes elsewhere;
  // tests should compare against the source and not against fixed random values.
  TexturePtr t = engine::MakeTexture(w, h);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      t->at(x, y) = {static_cast<uint8_t>(byte(rng)), static_cast<uint8_t>(byte(rng)), static_cast<uint8_t>(byte(rng)),
                     static_cast<uint8_t>(byte(rng))};
  t->Apply();
  return t;
}

// A mask like an outline: opaque and transparent areas with soft edges and some noise, so both
// the flat and the blended sampling paths are taken.
TexturePtr OutlineLikeMask(std::mt19937& rng, int w, int h) {
  // The random colours stay in the mask while each alpha is overwritten below. A form that wrongly
  // took colour from the mask would therefore show up in the comparison.
  TexturePtr t = RandomTexture(rng, w, h);
  std::uniform_int_distribution<int> kind(0, 9);
  // The lower bound of 1 keeps a usable circle for the smallest masks: at 1 × 1 the scaled radius
  // would be only 0.35.
  const float cx = w * 0.5f, cy = h * 0.4f, r = std::max(1.0f, std::min(w, h) * 0.35f);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)) - r;
      const int k = kind(rng);
      // d is the signed distance to the circle, negative inside. Within one pixel of it the alpha
      // falls from 227 at d = -1 to 27 at d = 1, so the value always fits a byte before the cast.
      uint8_t a = d < -1 ? 255 : (d > 1 ? 0 : static_cast<uint8_t>(127 - d * 100));
      // About one pixel in ten gets a random alpha, which breaks up the flat areas.
      if (k == 0) a = static_cast<uint8_t>(rng() & 0xff);
      t->at(x, y).a = a;
    }
  return t;
}

// Copies the pixels row by row into a vector of its own, so a snapshot taken before a call can be
// compared with the texture after it.
std::vector<Rgba8> Bytes(const TexturePtr& t) { return {t->data(), t->data() + static_cast<size_t>(t->width()) * t->height()}; }

// Compares all four channels exactly, including the colour under a zero alpha, and stops at the
// first difference. ASSERT leaves only this function, so the calling test carries on after a
// failure; anything it dereferences later needs its own check.
void ExpectSameTexture(const TexturePtr& expected, const TexturePtr& actual, const std::string& what) {
  ASSERT_TRUE(expected) << what;
  ASSERT_TRUE(actual) << what;
  ASSERT_EQ(expected->width(), actual->width()) << what;
  ASSERT_EQ(expected->height(), actual->height()) << what;
  for (int y = 0; y < expected->height(); ++y)
    for (int x = 0; x < expected->width(); ++x) {
      const Rgba8 e = expected->at(x, y), a = actual->at(x, y);
      ASSERT_TRUE(e == a) << what << " differs at (" << x << ", " << y << "): expected " << int(e.r) << "," << int(e.g)
                          << "," << int(e.b) << "," << int(e.a) << " got " << int(a.r) << "," << int(a.g) << ","
                          << int(a.b) << "," << int(a.a);
    }
}

// Null counts as not committed, so the tests can pass a result straight in.
bool Committed(const TexturePtr& t) { return t && t->version() > 0; }

// ---- Byte conversions the fast forms rely on --------------------------------------------------

TEST(TextureBytes, ReadThenWriteGivesEveryByteBackAndOneMinusAlphaIs255MinusByte) {
  // All 256 values are tried, so this is a full proof for bytes. It is what allows whole-byte
  // copies in place of a trip through Color, and 255 - b in place of the float inversion.
  for (int b = 0; b < 256; ++b) {
    const float read = engine::ToColor({static_cast<uint8_t>(b), 0, 0, 0}).r;
    EXPECT_EQ(engine::ToByte(read), b);
    EXPECT_EQ(engine::ToByte(std::fabs(read - 1.0f)), 255 - b);
  }
}

// ---- CreateTexture, Expand --------------------------------------------------------------------

TEST(CreateTexture, FillsEveryPixelAndCommits) {
  TexturePtr t = TU::CreateTexture(3, 2, Color(0.2f, 0.4f, 0.6f, 0.8f));
  ASSERT_EQ(t->width(), 3);
  ASSERT_EQ(t->height(), 2);
  EXPECT_TRUE(Committed(t));
  for (const Rgba8& p : Bytes(t)) EXPECT_TRUE(p == engine::ToRgba8(Color(0.2f, 0.4f, 0.6f, 0.8f)));
}

TEST(Expand, ToTheSameSizeIsACopy) {
  std::mt19937 rng(1);
  TexturePtr src = RandomTexture(rng, 7, 5);
  // Taken before the call, to check at the end that Expand left its source alone.
  const auto before = Bytes(src);
  TexturePtr out = TU::Expand(src, 7, 5, TU::Alignment::TopCenter);
  ExpectSameTexture(src, out, "same-size expand");
  // Even when no pixel moves, the caller must get a texture of its own and not the source again.
  EXPECT_NE(out.get(), src.get());
  EXPECT_TRUE(Committed(out));
  EXPECT_EQ(Bytes(src), before);
}

TEST(Expand, OddSurplusOfTopCenterGoesRightAsTransparentRed) {
  std::mt19937 rng(2);
  TexturePtr src = RandomTexture(rng, 3, 2);
  TexturePtr out = TU::Expand(src, 4, 2, TU::Alignment::TopCenter);
  ASSERT_TRUE(out);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) EXPECT_TRUE(out->at(x, y) == src->at(x, y));
    EXPECT_TRUE((out->at(3, y) == Rgba8{255, 0, 0, 0}));
  }
}

TEST(Expand, RefusesASmallerCanvasWithTheWarning) {
  TexturePtr src = TU::CreateTexture(4, 4, Color::white());
  // One size is too low, one too narrow and one is empty: a single short side is enough for a
  // refusal.
  for (auto size : {std::pair{4, 3}, std::pair{3, 4}, std::pair{0, 0}}) {
    // A fresh capture for each size keeps the count below to the lines of one call, so a warning
    // logged twice would fail.
    engine::LogCapture log;
    EXPECT_EQ(TU::Expand(src, size.first, size.second, TU::Alignment::BottomLeft), nullptr);
    EXPECT_TRUE(log.HasWarning(kExpandRefused));
    EXPECT_EQ(log.lines().size(), 1u);
  }
}

TEST(Expand, EveryAlignmentMatchesThePlainAlgorithm) {
  std::mt19937 rng(3);
  const std::vector<std::pair<int, int>> sources = {{1, 1}, {2, 3}, {37, 53}, {5, 4}};
  for (auto [w, h] : sources) {
    TexturePtr src = RandomTexture(rng, w, h);
    for (int a = 0; a <= 6; ++a) {  // 6 is outside the enumeration: nothing is written
      // The extra columns and rows include none, odd and even amounts, so the halving in the
      // centred cases is tried both with and without a remainder. A surplus of 3 goes one column
      // left and two right.
      for (auto [dw, dh] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{0, 1}, std::pair{3, 2}, std::pair{10, 7}}) {
        const auto align = static_cast<TU::Alignment>(a);
        ExpectSameTexture(plain::Expand(src, w + dw, h + dh, align), TU::Expand(src, w + dw, h + dh, align),
                          "expand " + std::to_string(w) + "x" + std::to_string(h) + " align " + std::to_string(a) +
                              " +" + std::to_string(dw) + "," + std::to_string(dh));
      }
    }
  }
}

// ---- Crop -------------------------------------------------------------------------------------

TEST(Crop, TheWholeRectIsACopyAndOnePastTheRightEdgeIsRefused) {
  std::mt19937 rng(4);
  TexturePtr src = RandomTexture(rng, 6, 4);
  ExpectSameTexture(src, TU::Crop(src, Rect(0, 0, 6, 4)), "whole crop");
  engine::LogCapture log;
  // Starting at 1 with a width of 6 ends at 7, one past the source's 6 columns.
  EXPECT_EQ(TU::Crop(src, Rect(1, 0, 6, 4)), nullptr);
  EXPECT_TRUE(log.HasWarning(kCropRefused));
}

TEST(Crop, RefusesEveryRectNotWithinTheSource) {
  TexturePtr src = TU::CreateTexture(6, 4, Color::white());
  // Each rect breaks one limit. The y of -0.5 would round up to a legal 0, yet it is refused
  // because the check sees the value before rounding; 5.5 + 1 = 6.5 likewise passes the width of
  // 6.
  const std::vector<Rect> refused = {Rect(-1, 0, 2, 2), Rect(0, -0.5f, 2, 2), Rect(0, 0, -1, 2),
                                     Rect(0, 0, 2, -1), Rect(0, 3, 2, 2),     Rect(5.5f, 0, 1, 1)};
  for (const Rect& r : refused) {
    engine::LogCapture log;
    EXPECT_EQ(TU::Crop(src, r), nullptr) << r.x << "," << r.y << "," << r.width << "," << r.height;
    EXPECT_TRUE(log.HasWarning(kCropRefused));
  }
  engine::LogCapture log;
  TexturePtr corner = TU::Crop(src, Rect(4, 2, 2, 2));  // ends exactly on the far edges
  ASSERT_TRUE(corner);
  EXPECT_TRUE(log.lines().empty());
}

TEST(Crop, RoundsEveryValueUpAndMatchesThePlainAlgorithm) {
  std::mt19937 rng(5);
  TexturePtr src = RandomTexture(rng, 37, 53);
  TexturePtr rounded = TU::Crop(src, Rect(0.5f, 1.2f, 2.5f, 3.1f));  // block (1, 2) 3 × 4
  ASSERT_TRUE(rounded);
  ASSERT_EQ(rounded->width(), 3);
  ASSERT_EQ(rounded->height(), 4);
  // The block starts at (1, 2), so its last pixel (2, 3) comes from (3, 5).
  EXPECT_TRUE(rounded->at(0, 0) == src->at(1, 2));
  EXPECT_TRUE(rounded->at(2, 3) == src->at(3, 5));
  std::uniform_int_distribution<int> xs(0, 36), ys(0, 52);
  for (int i = 0; i < 50; ++i) {
    const int x = xs(rng), y = ys(rng);
    // The remainder is below 37 - x, so the width lies between 1 and 37 - x and the rect always
    // fits. At x = 36 the remainder is 0 and the width 1. The height follows the same rule with
    // 53.
    const Rect r(static_cast<float>(x), static_cast<float>(y), static_cast<float>(1 + xs(rng) % (37 - x)),
                 static_cast<float>(1 + ys(rng) % (53 - y)));
    ExpectSameTexture(plain::Crop(src, r), TU::Crop(src, r), "crop");
  }
  // A width of zero is not refused: the result is a texture of 0 × 3, not null, and callers have
  // to expect it.
  TexturePtr empty = TU::Crop(src, Rect(2, 1, 0, 3));
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->width(), 0);
  EXPECT_EQ(empty->height(), 3);
}

TEST(Crop, AFractionalRectWhoseRoundedBlockLeavesTheSourceThrows) {
  TexturePtr src = TU::CreateTexture(4, 4, Color::white());
  // The check passes, as 0.5 + 3.2 = 3.7 is within 4. Rounding then gives x = 1 and width 4, a
  // block ending at 5. This case throws, where a rect that fails the check logs a warning and
  // returns null.
  EXPECT_THROW(TU::Crop(src, Rect(0.5f, 0, 3.2f, 1)), std::out_of_range);
}

// ---- Rotate -----------------------------------------------------------------------------------

TEST(Rotate, ByZeroIsAnExactCopy) {
  std::mt19937 rng(6);
  for (auto [w, h] : {std::pair{1, 1}, std::pair{2, 3}, std::pair{37, 53}}) {
    TexturePtr src = RandomTexture(rng, w, h);
    // With a cosine of 1 and a sine of 0 the source position is a whole number already, so the
    // rounding up moves nothing.
    ExpectSameTexture(src, TU::Rotate(src, 0), "rotate 0");
  }
}

TEST(Rotate, FourByFourByNinetyLosesColumnZero) {
  std::mt19937 rng(7);
  TexturePtr src = RandomTexture(rng, 4, 4);
  TexturePtr out = TU::Rotate(src, 90);
  for (int y = 0; y < 4; ++y) {
    // For x = 0 the offset from the pivot is -2, which asks for source row 2 + 2 = 4. The last row
    // is 3, so the whole column falls outside and turns transparent.
    EXPECT_TRUE((out->at(0, y) == Rgba8{0, 0, 0, 0})) << y;
    // In general the source row is 2 - (x - 2) = 4 - x and the source column is y. Source row 0
    // would need x = 4, so it is the one that gets lost.
    for (int x = 1; x < 4; ++x) EXPECT_TRUE(out->at(x, y) == src->at(y, 4 - x)) << x << "," << y;
  }
  for (int y = 0; y < 4; ++y) EXPECT_TRUE(out->at(1, y) == src->at(y, 3));  // the top row lands in column 1
}

TEST(Rotate, FiveByFiveByNinetyBottomRow) {
  std::mt19937 rng(8);
  TexturePtr src = RandomTexture(rng, 5, 5);
  TexturePtr out = TU::Rotate(src, 90);
  // An exact turn would read column 0. Here the tiny cosine times -2 leaves the sum just above -2,
  // adding the pivot gives just above 0, and ceil makes it column 1.
  EXPECT_TRUE(out->at(0, 0) == src->at(1, 4));
  EXPECT_TRUE(out->at(1, 0) == src->at(0, 3));
  EXPECT_TRUE(out->at(2, 0) == src->at(0, 2));
  EXPECT_TRUE(out->at(3, 0) == src->at(0, 1));
  // The same remainder acts on the row: the exact answer 0 becomes 1, so the last two pixels both
  // repeat row 1 of the source. Expecting the tidy result here would contradict the plain
  // algorithm.
  EXPECT_TRUE(out->at(4, 0) == src->at(0, 1));
}

TEST(Rotate, MatchesThePlainAlgorithmAtManyAnglesAndSizes) {
  std::mt19937 rng(9);
  for (auto [w, h] : {std::pair{1, 1}, std::pair{2, 3}, std::pair{37, 53}, std::pair{72, 72}, std::pair{8, 5}}) {
    TexturePtr src = RandomTexture(rng, w, h);
    // Besides quarter turns the list has slanted angles, which push corners outside, a negative
    // one, and 360 and 1000, which go in without being reduced to one turn first.
    for (float angle : {0.0f, 90.0f, -90.0f, 180.0f, 270.0f, 45.0f, 30.0f, 13.7f, 360.0f, 1000.0f}) {
      TexturePtr out = TU::Rotate(src, angle);
      EXPECT_TRUE(Committed(out));
      ExpectSameTexture(plain::Rotate(src, angle), out, "rotate " + std::to_string(angle));
    }
  }
}

// ---- Flips, InvertTransparency ----------------------------------------------------------------

TEST(Flip, BothDirectionsMatchThePlainAlgorithm) {
  std::mt19937 rng(10);
  for (auto [w, h] : {std::pair{1, 1}, std::pair{2, 3}, std::pair{37, 53}}) {
    TexturePtr src = RandomTexture(rng, w, h);
    ExpectSameTexture(plain::FlipHorizontally(src), TU::FlipHorizontally(src), "flip h");
    ExpectSameTexture(plain::FlipVertically(src), TU::FlipVertically(src), "flip v");
    // Flipping back must restore the source exactly, which is checked without the plain version.
    ExpectSameTexture(src, TU::FlipHorizontally(TU::FlipHorizontally(src)), "flip h twice");
  }
  TexturePtr src = RandomTexture(rng, 3, 2);
  TexturePtr h = TU::FlipHorizontally(src), v = TU::FlipVertically(src);
  // In a picture 3 wide, column 0 takes column 2; in one 2 high, row 0 takes row 1. The axis not
  // flipped keeps its index.
  EXPECT_TRUE(h->at(0, 1) == src->at(2, 1));
  EXPECT_TRUE(v->at(2, 0) == src->at(2, 1));
}

TEST(InvertTransparency, TwiceGivesBackTheAlphaExactlyAndKeepsColours) {
  std::mt19937 rng(11);
  TexturePtr src = RandomTexture(rng, 37, 53);
  TexturePtr once = TU::InvertTransparency(src);
  ExpectSameTexture(plain::InvertTransparency(src), once, "invert");
  // Exact equality is possible because 255 - (255 - b) is b for every byte; the colours have to
  // survive both passes as well.
  ExpectSameTexture(src, TU::InvertTransparency(once), "invert twice");
  EXPECT_EQ(once->at(3, 4).r, src->at(3, 4).r);
  EXPECT_EQ(once->at(3, 4).a, 255 - src->at(3, 4).a);
}

// Unlike the texture form, which keeps the colours, the array form returns black everywhere and
// only the inverted alpha: 0.25 gives 0.75. The input array is left as it was.
TEST(InvertTransparency, ArrayFormZeroesColoursAndFlipsAlpha) {
  const Pixels in = {Color(0.5f, 0.6f, 0.7f, 0.25f), Color(1, 1, 1, 1), Color(0.1f, 0.2f, 0.3f, 0)};
  const Pixels out = TU::InvertTransparency(in);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_TRUE(out[0] == Color(0, 0, 0, 0.75f));
  EXPECT_TRUE(out[1] == Color(0, 0, 0, 0));
  EXPECT_TRUE(out[2] == Color(0, 0, 0, 1));
  EXPECT_TRUE(in[0] == Color(0.5f, 0.6f, 0.7f, 0.25f));
}

// ---- ApplyMask --------------------------------------------------------------------------------

TEST(ApplyMask, OneByOneSamplesTheMaskAtItsBottomLeftTexelOnly) {
  TexturePtr mask = engine::MakeTexture(2, 2);
  mask->at(0, 0).a = 40;
  mask->at(1, 0).a = 200;
  mask->at(0, 1).a = 120;
  mask->at(1, 1).a = 255;
  Pixels px = {Color::FromBytes(10, 20, 30, 255)};
  TexturePtr result = engine::MakeTexture(1, 1);
  TU::ApplyMask(px, mask, result);
  // The only pixel samples at u = v = 0, at the mask's corner, where nothing of the other three
  // texels is mixed in, so the alpha is exactly 40.
  EXPECT_TRUE((result->at(0, 0) == Rgba8{10, 20, 30, 40}));
  // The array passed in receives the new alpha too, as the float 40 / 255, not just the result
  // texture.
  EXPECT_EQ(px[0].a, 40 / 255.0f);
  EXPECT_TRUE(Committed(result));
}

TEST(ApplyMask, DivisorsAreWidthAndHeightPlusOne) {
  // Mask alphas 0 | 255; a 3-wide result samples at u = 0, 1/4, 2/4: the last column falls
  // halfway between the two texel centres, not on the opaque one.
  TexturePtr mask = engine::MakeTexture(2, 1);
  // Only the second texel is set. The test relies on a new texture starting with alpha 0.
  mask->at(1, 0).a = 255;
  TexturePtr result = engine::MakeTexture(3, 1);
  Pixels px(3, Color::white());
  TU::ApplyMask(px, mask, result);
  EXPECT_EQ(result->at(0, 0).a, 0);
  // In texels, u = 1/4 is 0.25 × 2 - 0.5 = 0, the exact centre of the first texel, so the result
  // is still 0. At u = 2/4 the position is 0.5, half of each texel, and 127.5 is stored as 128.
  EXPECT_EQ(result->at(1, 0).a, 0);
  EXPECT_EQ(result->at(2, 0).a, 128);
}

// The first pair is the size of the result, the second the size of the mask; they need not have
// the same proportions.
struct MaskCase {
  int w, h, mw, mh;
};

TEST(ApplyMask, AllFormsMatchThePlainAlgorithmByteForByte) {
  std::mt19937 rng(12);
  const std::vector<MaskCase> cases = {{1, 1, 1, 1},    {1, 1, 3, 2},     {2, 3, 2, 3},     {2, 3, 7, 5},
                                       {37, 53, 240, 200}, {37, 53, 5, 9}, {400, 360, 240, 248},
                                       {400, 360, 200, 200}, {53, 37, 17, 31}, {300, 5, 240, 240}};
  for (const MaskCase& c : cases) {
    const std::string what = std::to_string(c.w) + "x" + std::to_string(c.h) + " mask " + std::to_string(c.mw) + "x" +
                             std::to_string(c.mh);
    TexturePtr mask = OutlineLikeMask(rng, c.mw, c.mh);
    // The image is larger than the block on all sides: with the block at (5, 3), four columns
    // remain on the right and one row above. A form that ignored the offset or used the wrong row
    // length would read other pixels.
    TexturePtr image = RandomTexture(rng, c.w + 9, c.h + 4);
    const int bx = 5, by = 3;

    Pixels plainPixels = image->GetPixels(bx, by, c.w, c.h);
    TexturePtr expected = engine::MakeTexture(c.w, c.h);
    plain::ApplyMask(plainPixels, mask, expected);

    // Read again from the image, because the plain run has already overwritten the alphas in its
    // own array.
    Pixels pixels = image->GetPixels(bx, by, c.w, c.h);
    TexturePtr arrayResult = engine::MakeTexture(c.w, c.h);
    TU::ApplyMask(pixels, mask, arrayResult);
    ExpectSameTexture(expected, arrayResult, "array form " + what);
    ASSERT_EQ(pixels.size(), plainPixels.size());
    // The arrays are compared as floats, which is stricter than comparing the stored bytes: two
    // alphas that round to the same byte could still differ here.
    for (size_t i = 0; i < pixels.size(); ++i) ASSERT_TRUE(pixels[i] == plainPixels[i]) << what << " element " << i;

    TexturePtr blockResult = engine::MakeTexture(c.w, c.h);
    TU::ApplyMaskToBlock(*image, bx, by, *mask, *blockResult);
    ExpectSameTexture(expected, blockResult, "block form " + what);
    EXPECT_TRUE(Committed(blockResult));

    // The texture form has no offset, so it gets the same block cut out beforehand and must reach
    // the same result.
    TexturePtr whole = TU::Crop(image, Rect(bx, by, c.w, c.h));
    ExpectSameTexture(expected, TU::ApplyMask(whole, mask), "texture form " + what);
  }
}

// With no texel to sample, the alpha becomes 0 and the colours stay, without an exception.
TEST(ApplyMask, AnEmptyMaskLeavesEverythingTransparent) {
  TexturePtr mask = engine::MakeTexture(0, 0);
  Pixels px(6, Color::FromBytes(1, 2, 3, 255));
  TexturePtr result = engine::MakeTexture(3, 2);
  TU::ApplyMask(px, mask, result);
  for (const Rgba8& p : Bytes(result)) EXPECT_TRUE((p == Rgba8{1, 2, 3, 0}));
}

TEST(ApplyMask, MissingInputsAndShortArraysThrow) {
  TexturePtr mask = TU::CreateTexture(2, 2, Color::white());
  TexturePtr result = engine::MakeTexture(3, 3);
  // A 3 × 3 result needs 9 elements, so 8 is one too few.
  Pixels tooFew(8);
  EXPECT_THROW(TU::ApplyMask(tooFew, mask, result), std::invalid_argument);
  Pixels enough(9);
  EXPECT_THROW(TU::ApplyMask(enough, nullptr, result), std::invalid_argument);
  EXPECT_THROW(TU::ApplyMask(enough, mask, nullptr), std::invalid_argument);
  // The block takes the size of the result, 3 × 3, and the image is only 2 × 2. Reaching outside a
  // picture throws out_of_range, while missing textures and short arrays throw invalid_argument.
  EXPECT_THROW(TU::ApplyMaskToBlock(*mask, 0, 0, *mask, *result), std::out_of_range);
  EXPECT_THROW(TU::Rotate(nullptr, 90), std::invalid_argument);
  EXPECT_THROW(TU::Expand(nullptr, 2, 2, TU::Alignment::TopLeft), std::invalid_argument);
}

TEST(WriteBlock, CopiesTheWholeBlockLikeSetPixels) {
  std::mt19937 rng(13);
  TexturePtr target = RandomTexture(rng, 9, 7), block = RandomTexture(rng, 4, 3);
  // A crop of the whole rect serves as an independent copy, so the expected picture can be built
  // before the target is changed in place.
  TexturePtr expected = TU::Crop(target, Rect(0, 0, 9, 7));
  expected->SetPixels(5, 4, 4, 3, block->GetPixels());
  // The block ends exactly on the far edges, 5 + 4 = 9 and 4 + 3 = 7. One column further right, as
  // tried below, it would end at 10 and must throw.
  TU::WriteBlock(*target, 5, 4, *block);
  ExpectSameTexture(expected, target, "write block");
  EXPECT_THROW(TU::WriteBlock(*target, 6, 4, *block), std::out_of_range);
}

// ---- Utilities and colour filters -------------------------------------------------------------

TEST(PixelArrays, CreateAndClear) {
  Pixels p = TU::CreatePixelArray(3, 2, Color(0.1f, 0.2f, 0.3f, 0.4f));
  ASSERT_EQ(p.size(), 6u);
  EXPECT_TRUE(p[5] == Color(0.1f, 0.2f, 0.3f, 0.4f));
  // The array form clears in place and returns the same array, so no copy is made.
  Pixels& same = TU::Clear(p, Color::white());
  EXPECT_EQ(&same, &p);
  EXPECT_TRUE(p[0] == Color::white());
  TexturePtr cleared = TU::Clear(TU::CreateTexture(2, 5, Color::black()), Color(1, 0, 0, 1));
  ASSERT_EQ(cleared->width(), 2);
  ASSERT_EQ(cleared->height(), 5);
  for (const Rgba8& px : Bytes(cleared)) EXPECT_TRUE((px == Rgba8{255, 0, 0, 255}));
}

TEST(Filters, PerPixelRules) {
  const Color a(0.2f, 0.4f, 0.6f, 0.5f), b(1.0f, 0.0f, 0.5f, 1.0f);
  const Pixels src = {a, b};
  // Alpha is averaged like the colours: (0.5 + 1) / 2 = 0.75. Contrast and Negative below start
  // from this mean, so a wrong average would fail there as well.
  const Color mean = TU::GetAverageColor(src);
  EXPECT_FLOAT_EQ(mean.r, 0.6f);
  EXPECT_FLOAT_EQ(mean.g, 0.2f);
  EXPECT_FLOAT_EQ(mean.b, 0.55f);
  EXPECT_FLOAT_EQ(mean.a, 0.75f);
  // An empty array gives the clear colour instead of a division by zero.
  EXPECT_TRUE(TU::GetAverageColor({}) == Color::clear());

  struct Case {
    const char* name;
    Pixels out;
    Color expected0, expected1;
  };
  // For the first pixel's red 0.2, with a mean of 0.6: contrast 2 gives 0.6 + (0.2 - 0.6) × 2 =
  // -0.2, a negative contrast counts as 0 and leaves the mean, and negative gives 0.6 - (0.2 -
  // 0.6) × 2 = 1.4. Colorize multiplies channel, tint and intensity, 0.2 × 1 × 2 = 0.4, with a
  // negative intensity counted as 0. The arrays are not clamped, so values may leave 0 to 1.
  const Case cases[] = {
      {"grayscale", TU::Grayscale(src), Color(0.4f, 0.4f, 0.4f, 0.5f), Color(0.5f, 0.5f, 0.5f, 1)},
      {"colorize", TU::Colorize(src, Color(1, 0.5f, 0, 1), 2), Color(0.4f, 0.4f, 0, 0.5f), Color(2, 0, 0, 1)},
      {"colorize negative intensity", TU::Colorize(src, Color(1, 1, 1, 1), -3), Color(0, 0, 0, 0.5f), Color(0, 0, 0, 1)},
      {"contrast 2", TU::Contrast(src, 2), Color(-0.2f, 0.6f, 0.65f, 0.5f), Color(1.4f, -0.2f, 0.45f, 1)},
      {"contrast negative", TU::Contrast(src, -1), Color(0.6f, 0.2f, 0.55f, 0.5f), Color(0.6f, 0.2f, 0.55f, 1)},
      {"negative", TU::Negative(src), Color(1.4f, -0.2f, 0.45f, 0.5f), Color(-0.2f, 0.6f, 0.65f, 1)},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(c.out.size(), 2u) << c.name;
    const Color e[2] = {c.expected0, c.expected1};
    for (int i = 0; i < 2; ++i) {
      EXPECT_NEAR(c.out[i].r, e[i].r, 1e-6) << c.name << " " << i;
      EXPECT_NEAR(c.out[i].g, e[i].g, 1e-6) << c.name << " " << i;
      EXPECT_NEAR(c.out[i].b, e[i].b, 1e-6) << c.name << " " << i;
      // Alpha is compared exactly, since these filters pass it through with no arithmetic.
      EXPECT_EQ(c.out[i].a, e[i].a) << c.name << " " << i;
    }
  }
}

TEST(Filters, TextureFormsStoreTheArrayResult) {
  TexturePtr src = TU::CreateTexture(2, 1, Color::FromBytes(51, 102, 153, 128));
  TexturePtr grey = TU::Grayscale(src);
  // The grey is the plain mean of the three channels, (51 + 102 + 153) / 3 = 102, with no
  // weighting for brightness.
  EXPECT_TRUE((grey->at(1, 0) == Rgba8{102, 102, 102, 128}));
  TexturePtr neg = TU::Negative(src);  // a uniform image is its own average: unchanged
  EXPECT_TRUE((neg->at(0, 0) == Rgba8{51, 102, 153, 128}));
  EXPECT_TRUE(Committed(grey));
  EXPECT_TRUE(Committed(neg));
  EXPECT_TRUE((TU::Colorize(src, Color(0, 1, 1, 1), 1)->at(0, 0) == Rgba8{0, 102, 153, 128}));
  // The contrast factor makes no difference to a uniform picture, because every pixel already sits
  // on the average.
  EXPECT_TRUE((TU::Contrast(src, 0)->at(0, 0) == Rgba8{51, 102, 153, 128}));
}

TEST(HSB, ConversionsTable) {
  struct Case {
    Color rgb;
    float h, s, b;
  };
  // Hue is a fraction of a full turn, so 30 degrees is 30 / 360. For (0.2, 0.4, 0.3) the largest
  // channel gives b = 0.4, s is (0.4 - 0.2) / 0.4 = 0.5, and the hue is 120 + 60 × (0.3 - 0.2) /
  // 0.2 = 150 degrees. Greys and black have no hue or saturation and report 0 for both.
  const Case cases[] = {
      {Color(1, 0, 0, 0.5f), 0, 1, 1},          {Color(0, 1, 0, 1), 1 / 3.0f, 1, 1},
      {Color(0, 0, 1, 1), 2 / 3.0f, 1, 1},      {Color(1, 0.5f, 0, 1), 30 / 360.0f, 1, 1},
      {Color(0.5f, 0.5f, 0.5f, 1), 0, 0, 0.5f}, {Color(0, 0, 0, 1), 0, 0, 0},
      {Color(1, 0, 1, 1), 300 / 360.0f, 1, 1},  {Color(0.2f, 0.4f, 0.3f, 1), 150 / 360.0f, 0.5f, 0.4f},
  };
  for (const Case& c : cases) {
    const TU::HSBA hsba = TU::ColorToHSBA(c.rgb);
    EXPECT_NEAR(hsba.h, c.h, 1e-6) << c.rgb.r << "," << c.rgb.g << "," << c.rgb.b;
    EXPECT_NEAR(hsba.s, c.s, 1e-6);
    EXPECT_NEAR(hsba.b, c.b, 1e-6);
    EXPECT_EQ(hsba.a, c.rgb.a);
    const Color back = TU::HSBAtoColor(hsba);
    EXPECT_NEAR(back.r, c.rgb.r, 1e-6);
    EXPECT_NEAR(back.g, c.rgb.g, 1e-6);
    EXPECT_NEAR(back.b, c.rgb.b, 1e-6);
    EXPECT_EQ(back.a, c.rgb.a);
  }
  // Hue wraps around a full turn; saturation and brightness clamp.
  const Color wrapped = TU::HSBAtoColor({1.0f + 1 / 3.0f, 2.0f, 1.5f, 1});
  // The hue 4/3 is the same as 1/3, which is green; saturation 2 and brightness 1.5 both count as
  // 1.
  EXPECT_NEAR(wrapped.r, 0, 1e-6);
  EXPECT_NEAR(wrapped.g, 1, 1e-6);
  EXPECT_NEAR(wrapped.b, 0, 1e-6);
}

TEST(HSB, ChangeHSBTurnsHueAndShiftsBrightness) {
  // The three numbers are added to hue, saturation and brightness: red at hue 0 moves to 1/3,
  // green, and its brightness drops from 1 to 0.5.
  const Pixels out = TU::ChangeHSB(Pixels{Color(1, 0, 0, 0.25f)}, 1 / 3.0f, 0, -0.5f);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_NEAR(out[0].r, 0, 1e-6);
  EXPECT_NEAR(out[0].g, 0.5f, 1e-6);
  EXPECT_NEAR(out[0].b, 0, 1e-6);
  EXPECT_EQ(out[0].a, 0.25f);
  TexturePtr t = TU::ChangeHSB(TU::CreateTexture(1, 1, Color(0, 0, 1, 1)), -2 / 3.0f, 0, 0);
  EXPECT_TRUE((t->at(0, 0) == Rgba8{255, 0, 0, 255}));
}

TEST(Filters, ColorDiapasonKeepsHuesInRangeAndGreysTheRest) {
  const Pixels src = {Color(1, 0, 0, 1), Color(1, 1, 0, 0.5f), Color(0, 1, 0, 1), Color(0, 0, 1, 1)};
  const Pixels out = TU::ColorDiapason(src, Color(1, 0.5f, 0, 1), Color(0, 1, 0, 1));  // hues 30..120
  // Red has hue 0, below the range, and is replaced by its grey: the mean of 1, 0 and 0.
  EXPECT_NEAR(out[0].r, 1 / 3.0f, 1e-6);
  EXPECT_NEAR(out[0].g, 1 / 3.0f, 1e-6);
  EXPECT_TRUE(out[1] == src[1]);
  // Green sits exactly on the upper end at 120 degrees, so the end of the range belongs to it.
  EXPECT_TRUE(out[2] == src[2]);
  EXPECT_NEAR(out[3].b, 1 / 3.0f, 1e-6);
  // When the first hue is larger than the second, the range runs through 0. Blue on the lower end
  // and red at 0 are kept, and green at 120 degrees is greyed.
  const Pixels around = TU::ColorDiapason(src, Color(0, 0, 1, 1), Color(1, 0.5f, 0, 1));  // 240..360..30
  EXPECT_TRUE(around[0] == src[0]);
  EXPECT_TRUE(around[3] == src[3]);
  EXPECT_NEAR(around[2].g, 1 / 3.0f, 1e-6);
}

TEST(Filters, MakeColorTransparentHitsOnlyEqualPixels) {
  TexturePtr src = engine::MakeTexture(3, 1);
  src->at(0, 0) = {255, 0, 0, 255};
  src->at(1, 0) = {254, 0, 0, 255};
  src->at(2, 0) = {255, 0, 0, 255};
  TexturePtr out = TU::MakeColorTransparent(src, Color(1, 0, 0, 1));
  // A match loses only its alpha and keeps its colour. The value 254 differs by a single step and
  // stays opaque, so there is no tolerance.
  EXPECT_TRUE((out->at(0, 0) == Rgba8{255, 0, 0, 0}));
  EXPECT_TRUE((out->at(1, 0) == Rgba8{254, 0, 0, 255}));
  EXPECT_TRUE((out->at(2, 0) == Rgba8{255, 0, 0, 0}));
  EXPECT_EQ(src->at(0, 0).a, 255);
}

TEST(AutoCrop, CropsToTheKeptPixels) {
  TexturePtr src = TU::CreateTexture(6, 5, Color(1, 1, 1, 0));
  src->at(1, 2) = {9, 9, 9, 10};
  src->at(3, 3) = {8, 8, 8, 255};
  TexturePtr out = TU::AutoCropTransparency(src);
  ASSERT_TRUE(out);
  // The two kept pixels span columns 1 to 3 and rows 2 to 3, which gives 3 × 2. An alpha of 10 is
  // enough to be kept; only full transparency is cut away.
  ASSERT_EQ(out->width(), 3);
  ASSERT_EQ(out->height(), 2);
  EXPECT_TRUE((out->at(0, 0) == Rgba8{9, 9, 9, 10}));
  EXPECT_TRUE((out->at(2, 1) == Rgba8{8, 8, 8, 255}));

  // The background has exactly this colour, so cropping by colour must find the same box.
  TexturePtr byColor = TU::AutoCropColor(src, Color(1, 1, 1, 0));
  ASSERT_TRUE(byColor);
  EXPECT_EQ(byColor->width(), 3);
  EXPECT_EQ(byColor->height(), 2);

  // When no pixel is kept the answer is an empty texture, not null.
  TexturePtr nothing = TU::AutoCropTransparency(TU::CreateTexture(4, 4, Color(1, 1, 1, 0)));
  ASSERT_TRUE(nothing);
  EXPECT_EQ(nothing->width(), 0);
  EXPECT_EQ(nothing->height(), 0);
}

TEST(BooleanOperation, UnionIntersectionAndSubtractionOnAShiftedCanvas) {
  TexturePtr base = TU::CreateTexture(2, 2, Color::FromBytes(10, 10, 10, 255));
  TexturePtr add = TU::CreateTexture(2, 2, Color::FromBytes(20, 20, 20, 100));
  // Offset (0.2, 1) rounds up to (1, 1): a 3 × 3 canvas with one shared pixel at (1, 1).
  TexturePtr u = TU::ApplyBooleanOperation(TU::BooleanOperation::Union, base, add, {0.2f, 1.0f});
  ASSERT_EQ(u->width(), 3);
  ASSERT_EQ(u->height(), 3);
  EXPECT_TRUE((u->at(0, 0) == Rgba8{10, 10, 10, 255}));
  // On the shared pixel the union shows the opaque base, not the added picture.
  EXPECT_TRUE((u->at(1, 1) == Rgba8{10, 10, 10, 255}));
  EXPECT_TRUE((u->at(2, 2) == Rgba8{20, 20, 20, 100}));
  // This corner is covered by neither picture and stays transparent black.
  EXPECT_TRUE((u->at(2, 0) == Rgba8{0, 0, 0, 0}));
  TexturePtr i = TU::ApplyBooleanOperation(TU::BooleanOperation::Intersection, base, add, {1, 1});
  EXPECT_EQ(i->at(1, 1).a, 100);
  EXPECT_EQ(i->at(0, 0).a, 0);
  EXPECT_EQ(i->at(2, 2).a, 0);
  TexturePtr s = TU::ApplyBooleanOperation(TU::BooleanOperation::Subtraction, base, add, {1, 1});
  EXPECT_EQ(s->at(0, 0).a, 255);
  // Subtraction takes the added alpha away from the base's: 255 - 100 = 155. Where the base has no
  // pixel the result is transparent.
  EXPECT_EQ(s->at(1, 1).a, 155);
  EXPECT_EQ(s->at(2, 2).a, 0);
  // A negative offset grows the canvas to the left and below.
  TexturePtr n = TU::ApplyBooleanOperation(TU::BooleanOperation::Union, base, add, {-1, -2});
  // The added picture now holds the canvas origin and the base moves to (1, 2), so the size is 2 +
  // 1 by 2 + 2 and the base's top right pixel lies at (2, 3).
  EXPECT_EQ(n->width(), 3);
  EXPECT_EQ(n->height(), 4);
  EXPECT_TRUE((n->at(0, 0) == Rgba8{20, 20, 20, 100}));
  EXPECT_TRUE((n->at(2, 3) == Rgba8{10, 10, 10, 255}));
}

TEST(Scale, RefusesUnderOneByOneAndSamplesBilinearly) {
  TexturePtr src = TU::CreateTexture(2, 2, Color::white());
  for (auto size : {std::pair{0, 1}, std::pair{1, 0}, std::pair{-3, 5}}) {
    engine::LogCapture log;
    EXPECT_EQ(TU::Scale(src, size.first, size.second), nullptr);
    EXPECT_TRUE(log.HasWarning(kScaleRefused));
  }
  TexturePtr ramp = engine::MakeTexture(2, 1);
  ramp->at(0, 0) = {0, 0, 0, 255};
  ramp->at(1, 0) = {255, 255, 255, 255};
  // Here the divisor is the target width itself, not the width plus one as in ApplyMask. In texels
  // the samples lie at -0.5, 0, 0.5 and 1; the first is held at the edge, which gives 0, 0, 128
  // and 255.
  TexturePtr out = TU::Scale(ramp, 4, 1);  // u = 0, 0.25, 0.5, 0.75
  ASSERT_EQ(out->width(), 4);
  EXPECT_EQ(out->at(0, 0).r, 0);
  EXPECT_EQ(out->at(1, 0).r, 0);
  EXPECT_EQ(out->at(2, 0).r, 128);
  EXPECT_EQ(out->at(3, 0).r, 255);
  EXPECT_TRUE(Committed(out));
}

TEST(Stroke, BlendsOnlyOpaquePixelsNearTransparencyOrTheEdge) {
  // 7 × 3, transparent at (3, 1). With thickness 1 the middle row is stroked at x = 0 and 6 (the
  // edge) and at 2 and 4 (beside the gap); rows 0 and 2 lie on the edge and are stroked whole.
  TexturePtr src = TU::CreateTexture(7, 3, Color::FromBytes(0, 0, 255, 255));
  src->at(3, 1).a = 0;
  TexturePtr out = TU::Stroke(src, 1, Color(1, 0, 0, 1), TU::BlendMode::Normal);
  const bool stroked[7] = {true, false, true, false, true, false, true};
  for (int x = 0; x < 7; ++x) {
    EXPECT_EQ(out->at(x, 0).r, 255) << x;
    EXPECT_EQ(out->at(x, 2).r, 255) << x;
    if (x == 3) {
      // A transparent pixel is never stroked, and its hidden colour stays as it was.
      EXPECT_TRUE((out->at(x, 1) == Rgba8{0, 0, 255, 0}));
      continue;
    }
    EXPECT_EQ(out->at(x, 1).r, stroked[x] ? 255 : 0) << x;
  }
  // Thickness 2 on 5 × 5: only the centre lies more than 2 pixels from the edge.
  TexturePtr square = TU::CreateTexture(5, 5, Color::FromBytes(0, 0, 255, 255));
  TexturePtr thick = TU::Stroke(square, 2, Color(0, 1, 0, 1), TU::BlendMode::Additive);
  // Column and row 1 are two steps from the first position outside the picture, still within the
  // thickness, while the centre is three steps away. Additive turns blue plus green into 0, 255,
  // 255; the alpha sum of 2 is stored as 255.
  EXPECT_TRUE((thick->at(1, 1) == Rgba8{0, 255, 255, 255}));
  EXPECT_TRUE((thick->at(2, 1) == Rgba8{0, 255, 255, 255}));
  EXPECT_TRUE((thick->at(2, 2) == Rgba8{0, 0, 255, 255}));
  EXPECT_TRUE(Committed(thick));
}

TEST(BlendColors, EveryMode) {
  const Color a(0.5f, 0.4f, 0.2f, 0.8f), b(0.25f, 0.5f, 0.5f, 0.5f);
  struct Case {
    TU::BlendMode mode;
    Color expected;
  };
  // Every mode works channel by channel, alpha included, and the sums are not clamped: additive
  // alpha reaches 1.3 and subtraction goes below 0. Subdivide is a / b, so red is 0.5 / 0.25 = 2.
  // MaskAlpha keeps the colours of a with the alpha of b, and an unknown mode returns a unchanged.
  const Case cases[] = {
      {TU::BlendMode::Normal, b},
      {TU::BlendMode::Additive, Color(0.75f, 0.9f, 0.7f, 1.3f)},
      {TU::BlendMode::Subtraction, Color(0.25f, -0.1f, -0.3f, 0.3f)},
      {TU::BlendMode::Multiply, Color(0.125f, 0.2f, 0.1f, 0.4f)},
      {TU::BlendMode::Subdivide, Color(2.0f, 0.8f, 0.4f, 1.6f)},
      {TU::BlendMode::MaskAlpha, Color(0.5f, 0.4f, 0.2f, 0.5f)},
      {static_cast<TU::BlendMode>(17), a},
  };
  for (const Case& c : cases) {
    const Color r = TU::BlendColors(a, b, c.mode);
    EXPECT_NEAR(r.r, c.expected.r, 1e-6) << static_cast<int>(c.mode);
    EXPECT_NEAR(r.g, c.expected.g, 1e-6) << static_cast<int>(c.mode);
    EXPECT_NEAR(r.b, c.expected.b, 1e-6) << static_cast<int>(c.mode);
    EXPECT_NEAR(r.a, c.expected.a, 1e-6) << static_cast<int>(c.mode);
  }
}

}  // namespace

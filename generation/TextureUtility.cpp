/*
 * Makes and alters textures on the CPU: masks, crops, flips, colour filters and outline strokes.
 * Operations that return a texture leave their source as it was, write into a new one and commit
 * it with Apply. Several colour filters come in pairs, where the pixel-array form does the
 * arithmetic and the texture form wraps it between GetPixels and FromPixels. Masking first works
 * out sample positions per column and per row, then blends mask alphas from them. Rows run from
 * the bottom up throughout, and a null texture raises an exception, while an impossible size or
 * rectangle may log a warning and return null.
 */
#include "generation/TextureUtility.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

#include "generation/AlphaCopy.h"
#include "platform/Log.h"

using engine::Color;
using engine::Rgba8;
using engine::Texture;
using engine::TexturePtr;

namespace {

// Expand fills its canvas with this before the source is placed, so uncovered pixels are red with
// zero alpha.
constexpr Rgba8 kTransparentRed{255, 0, 0, 0};
// Stands for whatever lies outside a source: Rotate and ApplyBooleanOperation read it where no
// pixel exists.
constexpr Rgba8 kTransparentBlack{0, 0, 0, 0};

// Turns a null pointer into an exception naming the operation, so that callers can go on with a
// plain reference.
const Texture& Need(const TexturePtr& t, const char* operation) {
  if (!t) throw std::invalid_argument(std::string(operation) + ": no texture");
  return *t;
}

// byte / 255 exactly as the texture reads it (Color::FromBytes divides, so do we).
const std::array<float, 256>& ByteToFloat() {
  // Built on the first call and shared from then on; the language makes that first construction
  // thread-safe.
  static const std::array<float, 256> table = [] {
    std::array<float, 256> t{};
    for (int i = 0; i < 256; ++i) t[i] = static_cast<float>(i) / 255.0f;
    return t;
  }();
  return table;
}

TexturePtr SameSize(const Texture& src) { return engine::MakeTexture(src.width(), src.height()); }

size_t Count(const Texture& t) { return static_cast<size_t>(t.width()) * static_cast<size_t>(t.height()); }

// Writes the stored pixels only, so the caller still has to call Apply.
void Fill(Texture& t, Rgba8 value) { std::fill(t.data(), t.data() + Count(t), value); }

// The closing step of the colour filters; pixels must be laid out as GetPixels gives them for a
// texture of this same size.
TexturePtr FromPixels(int width, int height, const TextureUtility::Pixels& pixels) {
  TexturePtr t = engine::MakeTexture(width, height);
  t->SetPixels(pixels);
  t->Apply();
  return t;
}

// The bilinear sample positions along one axis of an ApplyMask result n texels long, over a mask
// axis of `size` texels: exactly the steps of Texture::GetPixelBilinear for the coordinate
// clamp(i / (n + 1), 0, 1), done once per column (or row) instead of once per pixel.
struct SampleAxis {
  // The lower and upper mask texel for each result texel, both clamped to the mask.
  std::vector<int> i0, i1;
  // The weight of i1, from 0 up to 1; i0 takes the rest.
  std::vector<float> t;
};

// For n = 3 and size = 4 the divisor is 4, so f is -0.5, 0.5, 1.5. The pairs (i0, i1) become (0,
// 0), (0, 1), (1, 2), each with t = 0.5. With size 0 there is no valid index, so such an axis must
// not be used for reading.
SampleAxis MakeSampleAxis(int n, int size) {
  SampleAxis axis;
  axis.i0.resize(static_cast<size_t>(n));
  axis.i1.resize(static_cast<size_t>(n));
  axis.t.resize(static_cast<size_t>(n));
  const float divisor = static_cast<float>(n + 1);
  for (int i = 0; i < n; ++i) {
    const float u = engine::Mathf::Clamp(static_cast<float>(i) / divisor, 0.0f, 1.0f);
    const float f = u * static_cast<float>(size) - 0.5f;
    const float f0 = std::floor(f);
    // Taken before the clamping below. Past an edge both indices fall on the same texel, so the
    // weight then has no effect.
    axis.t[i] = f - f0;
    const int k0 = static_cast<int>(f0);
    axis.i1[i] = engine::Mathf::Clamp(k0 + 1, 0, size - 1);
    axis.i0[i] = engine::Mathf::Clamp(k0, 0, size - 1);
  }
  return axis;
}

// The alpha of the bilinear sample, as a float, from the four neighbouring alpha bytes. Mixing
// equal values is exact (a + 0·t = a), which lets flat regions skip the arithmetic.
inline float SampleAlpha(uint8_t a00, uint8_t a10, uint8_t a01, uint8_t a11, float tx, float ty,
                         const float* toFloat) {
  if (a00 == a10 && a00 == a01 && a00 == a11) return toFloat[a00];
  const float f00 = toFloat[a00], f10 = toFloat[a10], f01 = toFloat[a01], f11 = toFloat[a11];
  // Blend along x within each of the two rows, then along y between them. With alphas 0 and 255 in
  // both rows and tx = 0.25, bottom and top are both 0.25, and so is the result whatever ty is.
  const float bottom = f00 + (f10 - f00) * tx;
  const float top = f01 + (f11 - f01) * tx;
  return bottom + (top - bottom) * ty;
}

// The same, already stored as a byte. Equal neighbours store their own byte back unchanged.
inline uint8_t SampleAlphaByte(uint8_t a00, uint8_t a10, uint8_t a01, uint8_t a11, float tx, float ty,
                               const float* toFloat) {
  if (a00 == a10 && a00 == a01 && a00 == a11) return a00;
  const float f00 = toFloat[a00], f10 = toFloat[a10], f01 = toFloat[a01], f11 = toFloat[a11];
  const float bottom = f00 + (f10 - f00) * tx;
  const float top = f01 + (f11 - f01) * tx;
  return engine::ToByte(bottom + (top - bottom) * ty);
}

// The sample positions of a W × H result over the mask, by column and by row; result pixel
// (x, y) blends mask columns cols.i0[x], cols.i1[x] of mask rows rows.i0[y], rows.i1[y]. An empty
// mask samples as transparent.
struct MaskSampler {
  // Held by reference, so the mask has to outlive the sampler.
  const Texture& mask;
  SampleAxis cols, rows;
  // Must be tested before Row or the indices are used, because the axes are filled even when the
  // mask has no texels.
  bool empty;
  MaskSampler(const Texture& m, int width, int height)
      : mask(m),
        cols(MakeSampleAxis(width, m.width())),
        rows(MakeSampleAxis(height, m.height())),
        empty(m.width() == 0 || m.height() == 0) {}
  // The first texel of mask row j; j has to come from rows.i0 or rows.i1, which are already
  // clamped.
  const Rgba8* Row(int j) const { return mask.data() + static_cast<size_t>(j) * mask.width(); }
};

inline float Sq(float v) { return v * v; }

// A squared distance under 1e-10 means the colours differ by less than 0.00001 overall. One byte
// step is 1/255, about 0.0039, so colours read from bytes match only when all four channels, alpha
// included, are equal.
bool SameColor(const Color& a, const Color& b) {
  return Sq(a.r - b.r) + Sq(a.g - b.g) + Sq(a.b - b.b) + Sq(a.a - b.a) < 1e-10f;
}

// Calls fn once per pixel, in order, and collects the results in a new array; src is left alone.
template <typename Fn>
TextureUtility::Pixels MapColors(const TextureUtility::Pixels& src, Fn fn) {
  TextureUtility::Pixels out(src.size());
  for (size_t i = 0; i < src.size(); ++i) out[i] = fn(src[i]);
  return out;
}

// For filters without parameters. arrayForm is a plain function pointer, so only a lambda that
// captures nothing can be passed.
TexturePtr MapTexture(const TexturePtr& source, const char* operation,
                      TextureUtility::Pixels (*arrayForm)(const TextureUtility::Pixels&)) {
  const Texture& src = Need(source, operation);
  return FromPixels(src.width(), src.height(), arrayForm(src.GetPixels()));
}

}  // namespace

// ---- Operations the generator uses ------------------------------------------------------------

TexturePtr TextureUtility::CreateTexture(int _width, int _height, Color _color) {
  // The colour is converted to bytes once, and that value is then repeated over the texture.
  TexturePtr t = engine::MakeTexture(_width, _height);
  Fill(*t, engine::ToRgba8(_color));
  t->Apply();
  return t;
}

// The source may be as large as the new size, but not larger in either direction; otherwise the
// result is null. Row 0 is the bottom row, which is why the top alignments shift by _newHeight -
// h. Centring rounds down: a source 4 wide on a canvas 7 wide gets ox = 1, leaving one empty
// column on the left and two on the right.
TexturePtr TextureUtility::Expand(const TexturePtr& _source, int _newWidth, int _newHeight,
                                  Alignment _sourceAlignment) {
  const Texture& src = Need(_source, "Expand");
  const int w = src.width(), h = src.height();
  if (w > _newWidth || h > _newHeight) {
    engine::Log::Warning("Expand is impossible! New size should be bigger than _source rect");
    return nullptr;
  }
  TexturePtr canvas = engine::MakeTexture(_newWidth, _newHeight);
  Fill(*canvas, kTransparentRed);
  int ox = 0, oy = 0;
  bool place = true;
  switch (_sourceAlignment) {
    case Alignment::TopLeft: ox = 0; oy = _newHeight - h; break;
    case Alignment::TopRight: ox = _newWidth - w; oy = _newHeight - h; break;
    case Alignment::TopCenter: ox = (_newWidth - w) / 2; oy = _newHeight - h; break;
    case Alignment::BottomLeft: ox = 0; oy = 0; break;
    case Alignment::BottomRight: ox = _newWidth - w; oy = 0; break;
    case Alignment::BottomCenter: ox = (_newWidth - w) / 2; oy = 0; break;
    // An alignment not listed above leaves the canvas without the source.
    default: place = false; break;
  }
  // The source pixels replace the background outright, alpha included; nothing is blended.
  if (place) WriteBlock(*canvas, ox, oy, src);
  canvas->Apply();
  return canvas;
}

// There are two kinds of refusal: a rectangle that leaves the source logs a warning and gives
// null, while one that leaves it only after rounding throws.
TexturePtr TextureUtility::Crop(const TexturePtr& _source, engine::Rect _rect) {
  const Texture& src = Need(_source, "Crop");
  const float sw = static_cast<float>(src.width()), sh = static_cast<float>(src.height());
  if (_rect.x < 0 || _rect.y < 0 || _rect.width < 0 || _rect.x + _rect.width > sw || _rect.height < 0 ||
      _rect.y + _rect.height > sh) {
    engine::Log::Warning("Crop is impossible! Crop _rect should be within _source rect");
    return nullptr;
  }
  // Position and size are rounded up separately, which can push the block over the edge. On a
  // source 10 wide, x = 0.5 with width 9.5 passes the test above, but becomes 1 and 10, ending at
  // 11.
  const float fx = std::ceil(_rect.x), fy = std::ceil(_rect.y);
  const float fw = std::ceil(_rect.width), fh = std::ceil(_rect.height);
  // Checked as floats before converting, so that no value outside int range is converted.
  if (!(fx + fw <= sw && fy + fh <= sh)) throw std::out_of_range("Crop: the rounded-up block leaves the source");
  const int x = static_cast<int>(fx), y = static_cast<int>(fy);
  const int w = static_cast<int>(fw), h = static_cast<int>(fh);
  TexturePtr out = engine::MakeTexture(w, h);
  // An empty rectangle may begin right at the source's edge, where at(x, y) has no pixel to refer
  // to, hence the test on w.
  for (int j = 0; j < h && w > 0; ++j)
    std::memcpy(out->data() + static_cast<size_t>(j) * w, &src.at(x, y + j), static_cast<size_t>(w) * sizeof(Rgba8));
  out->Apply();
  return out;
}

// Works backwards: each result pixel looks up the source pixel that lands on it, so no holes
// appear. The size stays the same, so corners turned out of the frame are lost and uncovered
// pixels become transparent black. A positive angle, in degrees, turns the picture
// counter-clockwise with rows counted upwards.
TexturePtr TextureUtility::Rotate(const TexturePtr& _source, float _angle) {
  const Texture& src = Need(_source, "Rotate");
  const int W = src.width(), H = src.height();
  // The pivot, rounded down: (2, 2) for a 5 × 5 texture. That pixel maps to itself at any angle.
  const int hw = W / 2, hh = H / 2;
  const float a = _angle * 0.017453292f;
  const float c = std::cos(a), s = std::sin(a);
  const float fw = static_cast<float>(W), fh = static_cast<float>(H);
  TexturePtr out = SameSize(src);
  Rgba8* dst = out->data();
  for (int y = 0; y < H; ++y) {
    const int dy = y - hh;
    for (int x = 0; x < W; ++x) {
      const int dx = x - hw;
      // The same single-precision steps, in the same order, as the per-pixel algorithm.
      const float sx = std::ceil((c * static_cast<float>(dx) + s * static_cast<float>(dy)) + static_cast<float>(hw));
      const float sy = std::ceil((c * static_cast<float>(dy) - s * static_cast<float>(dx)) + static_cast<float>(hh));
      // Compared as floats, so that NaN or huge values never reach an int conversion.
      const bool inside = sx >= 0.0f && sx < fw && sy >= 0.0f && sy < fh;
      *dst++ = inside ? src.at(static_cast<int>(sx), static_cast<int>(sy)) : kTransparentBlack;
    }
  }
  out->Apply();
  return out;
}

TexturePtr TextureUtility::FlipHorizontally(const TexturePtr& _source) {
  const Texture& src = Need(_source, "FlipHorizontally");
  const int W = src.width(), H = src.height();
  TexturePtr out = SameSize(src);
  // With zero width there is no pixel (0, y) to take the address of, so the loop is skipped.
  for (int y = 0; y < H && W > 0; ++y) {
    const Rgba8* from = &src.at(0, y);
    Rgba8* to = out->data() + static_cast<size_t>(y) * W;
    std::reverse_copy(from, from + W, to);
  }
  out->Apply();
  return out;
}

// Row y goes to row H - 1 - y, so with an odd height the middle row stays where it is.
TexturePtr TextureUtility::FlipVertically(const TexturePtr& _source) {
  const Texture& src = Need(_source, "FlipVertically");
  const int W = src.width(), H = src.height();
  TexturePtr out = SameSize(src);
  for (int y = 0; y < H && W > 0; ++y)
    std::memcpy(out->data() + static_cast<size_t>(H - 1 - y) * W, &src.at(0, y), static_cast<size_t>(W) * sizeof(Rgba8));
  out->Apply();
  return out;
}

TexturePtr TextureUtility::InvertTransparency(const TexturePtr& _source) {
  const Texture& src = Need(_source, "InvertTransparency");
  TexturePtr out = SameSize(src);
  const Rgba8* from = src.data();
  Rgba8* to = out->data();
  // |b / 255 - 1| stored back is 255 - b for every byte b.
  for (size_t i = 0, n = Count(src); i < n; ++i) to[i] = {from[i].r, from[i].g, from[i].b, static_cast<uint8_t>(255 - from[i].a)};
  out->Apply();
  return out;
}

// Gives alpha 1 - a on black: 0.25 becomes 0.75. The source colours are dropped here, whereas the
// texture form keeps them.
TextureUtility::Pixels TextureUtility::InvertTransparency(const Pixels& _source) {
  return MapColors(_source, [](const Color& p) { return Color(0, 0, 0, std::fabs(p.a - 1.0f)); });
}

// Works in place: the caller's pixels come back with their alpha replaced by the mask's, not
// multiplied by it. _result sets the size, so the pixels are read as rows of its width, and any
// beyond its last pixel are left untouched.
void TextureUtility::ApplyMask(Pixels& _sourcePixels, const TexturePtr& _mask, const TexturePtr& _result) {
  const Texture& mask = Need(_mask, "ApplyMask");
  Need(_result, "ApplyMask");
  Texture& result = *_result;
  const int W = result.width(), H = result.height();
  // Checked before anything is changed, because the loops below index the array without further
  // tests.
  if (_sourcePixels.size() < Count(result)) throw std::invalid_argument("ApplyMask: fewer source pixels than the result holds");
  const MaskSampler sampler(mask, W, H);
  const float* toFloat = ByteToFloat().data();
  // All samples first, then the write, so that a result that is also the mask reads as before.
  for (int y = 0; y < H; ++y) {
    Color* px = _sourcePixels.data() + static_cast<size_t>(y) * W;
    // Handled before Row is used, since an empty mask has no row to point at.
    if (sampler.empty) {
      for (int x = 0; x < W; ++x) px[x].a = 0.0f;
      continue;
    }
    const Rgba8* r0 = sampler.Row(sampler.rows.i0[y]);
    const Rgba8* r1 = sampler.Row(sampler.rows.i1[y]);
    const float ty = sampler.rows.t[y];
    for (int x = 0; x < W; ++x) {
      const int x0 = sampler.cols.i0[x], x1 = sampler.cols.i1[x];
      px[x].a = SampleAlpha(r0[x0].a, r0[x1].a, r1[x0].a, r1[x1].a, sampler.cols.t[x], ty, toFloat);
    }
  }
  Rgba8* dst = result.data();
  for (size_t i = 0, n = Count(result); i < n; ++i) dst[i] = engine::ToRgba8(_sourcePixels[i]);
  result.Apply();
}

// The whole source is treated as a block at (0, 0), with a result of the same size.
TexturePtr TextureUtility::ApplyMask(const TexturePtr& _source, const TexturePtr& _mask) {
  const Texture& src = Need(_source, "ApplyMask");
  const Texture& mask = Need(_mask, "ApplyMask");
  TexturePtr result = SameSize(src);
  ApplyMaskToBlock(src, 0, 0, mask, *result);
  return result;
}

// ---- Fast forms -------------------------------------------------------------------------------

void TextureUtility::ApplyMaskToBlock(const Texture& _image, int _blockX, int _blockY, const Texture& _mask,
                                      Texture& _result) {
  const int W = _result.width(), H = _result.height();
  // Guards the unchecked row pointers below and runs before the first write, so a refused block
  // leaves _result as it was.
  if (_blockX < 0 || _blockY < 0 || _blockX + W > _image.width() || _blockY + H > _image.height())
    throw std::out_of_range("ApplyMaskToBlock: block outside the image");
  // An empty block may lie on the image's far edge, where at() would have no pixel to return.
  if (W == 0 || H == 0) {
    _result.Apply();
    return;
  }
  // Rows are written while later ones are still being sampled, so _result has to be a different
  // texture from _mask.
  const MaskSampler sampler(_mask, W, H);
  const float* toFloat = ByteToFloat().data();
  const float* tx = sampler.cols.t.data();
  // Neighbouring result columns that blend the same two mask columns form a run: a stretched
  // mask gives long runs, and where a run's four mask alphas agree every pixel of it gets that
  // alpha without arithmetic.
  struct Run {
    // Result columns from begin up to but not including end, all blending mask columns x0 and x1.
    int begin, end, x0, x1;
  };
  std::vector<Run> runs;
  for (int x = 0; x < W; ++x) {
    const int x0 = sampler.cols.i0[x], x1 = sampler.cols.i1[x];
    // Comparing with the last run is enough, because the indices never decrease as x grows. A mask
    // 2 wide over a result 7 wide gives columns 0 to 1 with pair (0, 0), 2 to 5 with (0, 1), and 6
    // with (1, 1).
    if (!runs.empty() && runs.back().x0 == x0 && runs.back().x1 == x1) {
      runs.back().end = x + 1;
    } else {
      runs.push_back({x, x + 1, x0, x1});
    }
  }
  for (int y = 0; y < H; ++y) {
    const Rgba8* src = &_image.at(_blockX, _blockY + y);
    Rgba8* dst = _result.data() + static_cast<size_t>(y) * W;
    if (sampler.empty) {
      for (int x = 0; x < W; ++x) dst[x] = {src[x].r, src[x].g, src[x].b, 0};
      continue;
    }
    const Rgba8* r0 = sampler.Row(sampler.rows.i0[y]);
    const Rgba8* r1 = sampler.Row(sampler.rows.i1[y]);
    const float ty = sampler.rows.t[y];
    for (const Run& run : runs) {
      // These four alphas hold for the whole run in this row; only tx changes from column to
      // column.
      const uint8_t a00 = r0[run.x0].a, a10 = r0[run.x1].a, a01 = r1[run.x0].a, a11 = r1[run.x1].a;
      if (a00 == a10 && a00 == a01 && a00 == a11) {
        CopyWithAlpha(src + run.begin, dst + run.begin, run.end - run.begin, a00);
      } else {
        for (int x = run.begin; x < run.end; ++x)
          dst[x] = {src[x].r, src[x].g, src[x].b, SampleAlphaByte(a00, a10, a01, a11, tx[x], ty, toFloat)};
      }
    }
  }
  _result.Apply();
}

// Does not call Apply, so the caller commits once all its writing is done.
void TextureUtility::WriteBlock(Texture& _target, int _x, int _y, const Texture& _block) {
  const int w = _block.width(), h = _block.height();
  if (_x < 0 || _y < 0 || _x + w > _target.width() || _y + h > _target.height())
    throw std::out_of_range("WriteBlock: block outside the texture");
  // Needed before at(), since a block of zero width may sit at the target's right edge.
  if (w == 0) return;
  for (int j = 0; j < h; ++j)
    std::memcpy(&_target.at(_x, _y + j), _block.data() + static_cast<size_t>(j) * w, static_cast<size_t>(w) * sizeof(Rgba8));
}

// ---- Utilities and colour filters -------------------------------------------------------------

TextureUtility::Pixels TextureUtility::CreatePixelArray(int _width, int _height, Color _color) {
  // Has to come before the casts to size_t, which would turn -1 into an enormous count.
  if (_width < 0 || _height < 0) throw std::invalid_argument("CreatePixelArray: negative size");
  return Pixels(static_cast<size_t>(_width) * static_cast<size_t>(_height), _color);
}

// Only the size is taken from the source; the result is a new texture.
TexturePtr TextureUtility::Clear(const TexturePtr& _source, Color _color) {
  const Texture& src = Need(_source, "Clear");
  return CreateTexture(src.width(), src.height(), _color);
}

// Unlike the texture form, this overwrites the given array and returns a reference to that same
// array.
TextureUtility::Pixels& TextureUtility::Clear(Pixels& _source, Color _color) {
  std::fill(_source.begin(), _source.end(), _color);
  return _source;
}

// Matching pixels keep their red, green and blue and lose only alpha. Alpha counts in the match,
// so an opaque _color leaves half-transparent pixels of the same shade alone.
TexturePtr TextureUtility::MakeColorTransparent(const TexturePtr& _source, Color _color) {
  const Texture& src = Need(_source, "MakeColorTransparent");
  Pixels pixels = src.GetPixels();
  for (Color& p : pixels)
    if (SameColor(p, _color)) p.a = 0.0f;
  return FromPixels(src.width(), src.height(), pixels);
}

TexturePtr TextureUtility::ChangeHSB(const TexturePtr& _source, float _hue, float _saturation, float _brightness) {
  const Texture& src = Need(_source, "ChangeHSB");
  return FromPixels(src.width(), src.height(), ChangeHSB(src.GetPixels(), _hue, _saturation, _brightness));
}

// The three amounts are added on a scale where 1 is a full hue turn or full strength; HSBAtoColor
// then wraps the hue and clamps the other two. Pure red (0, 1, 1) with _hue = 0.5 gives hue 0.5,
// which is cyan. Alpha passes through.
TextureUtility::Pixels TextureUtility::ChangeHSB(const Pixels& _source, float _hue, float _saturation,
                                                 float _brightness) {
  return MapColors(_source, [&](const Color& p) {
    HSBA hsba = ColorToHSBA(p);
    hsba.h += _hue;
    hsba.s += _saturation;
    hsba.b += _brightness;
    return HSBAtoColor(hsba);
  });
}

// Hue is a fraction of a turn, found from which channel is largest and how the other two differ.
// Blue (0, 0, 1) gives 60 · (0 + 4) = 240 degrees, so h is about 0.667. Greys have no hue and
// report 0.
TextureUtility::HSBA TextureUtility::ColorToHSBA(Color _color) {
  const float r = _color.r, g = _color.g, b = _color.b;
  const float mx = std::max({r, g, b}), mn = std::min({r, g, b});
  const float delta = mx - mn;
  float degrees = 0.0f;
  if (delta > 0.0f) {
    if (mx == r) {
      // Negative when blue exceeds green: (1, 0, 0.5) gives -30, which the next line turns into
      // 330.
      degrees = 60.0f * ((g - b) / delta);
      if (degrees < 0.0f) degrees += 360.0f;
    } else if (mx == g) {
      degrees = 60.0f * ((b - r) / delta + 2.0f);
    } else {
      degrees = 60.0f * ((r - g) / delta + 4.0f);
    }
  }
  HSBA out;
  out.h = degrees / 360.0f;
  // Black has mx = 0, so the test avoids a division by zero.
  out.s = mx > 0.0f ? delta / mx : 0.0f;
  out.b = mx;
  out.a = _color.a;
  return out;
}

Color TextureUtility::HSBAtoColor(HSBA _hsba) {
  // Wraps any number of turns in either direction: 1.25 becomes 0.25 and -0.25 becomes 0.75.
  float h = _hsba.h - std::floor(_hsba.h);
  if (!(h < 1.0f)) h = 0.0f;  // a hue just below a whole turn can round up to 1
  const float s = engine::Mathf::Clamp01(_hsba.s), v = engine::Mathf::Clamp01(_hsba.b);
  const float sector = h * 6.0f;
  const int i = std::min(static_cast<int>(std::floor(sector)), 5);
  const float f = sector - static_cast<float>(i);
  // Within a sector one channel stays at v, one at the minimum p, and the third falls as q or
  // rises as t. For h = 0.25 with s = v = 1, sector is 1.5, so i = 1, f = 0.5 and q = 0.5, giving
  // (0.5, 1, 0).
  const float p = v * (1.0f - s), q = v * (1.0f - s * f), t = v * (1.0f - s * (1.0f - f));
  switch (i) {
    case 0: return {v, t, p, _hsba.a};
    case 1: return {q, v, p, _hsba.a};
    case 2: return {p, v, t, _hsba.a};
    case 3: return {p, q, v, _hsba.a};
    case 4: return {t, p, v, _hsba.a};
    default: return {v, p, q, _hsba.a};
  }
}

TexturePtr TextureUtility::Contrast(const TexturePtr& _source, float _contrast) {
  const Texture& src = Need(_source, "Contrast");
  return FromPixels(src.width(), src.height(), Contrast(src.GetPixels(), _contrast));
}

// Scales each channel's distance from the picture's average. A factor of 1 changes nothing, 0 or
// less flattens every pixel to the average, and 2 moves 0.7 to 0.9 when the average is 0.5.
// Results are not clamped here.
TextureUtility::Pixels TextureUtility::Contrast(const Pixels& _source, float _contrast) {
  const float k = std::max(_contrast, 0.0f);
  const Color m = GetAverageColor(_source);
  return MapColors(_source, [&](const Color& p) {
    return Color(m.r + k * (p.r - m.r), m.g + k * (p.g - m.g), m.b + k * (p.b - m.b), p.a);
  });
}

Color TextureUtility::GetAverageColor(const Pixels& _pixels) {
  if (_pixels.empty()) return Color::clear();
  // Summed in double, as a float total over a large picture would start to lose the small
  // additions.
  double r = 0, g = 0, b = 0, a = 0;
  for (const Color& p : _pixels) {
    r += p.r;
    g += p.g;
    b += p.b;
    a += p.a;
  }
  const double n = static_cast<double>(_pixels.size());
  return {static_cast<float>(r / n), static_cast<float>(g / n), static_cast<float>(b / n), static_cast<float>(a / n)};
}

TexturePtr TextureUtility::ColorDiapason(const TexturePtr& _source, Color _colorStart, Color _colorEnd) {
  const Texture& src = Need(_source, "ColorDiapason");
  return FromPixels(src.width(), src.height(), ColorDiapason(src.GetPixels(), _colorStart, _colorEnd));
}

// Keeps pixels whose hue lies between those of the two colours, ends included, and turns the rest
// grey. Only the hue of the two limits matters.
TextureUtility::Pixels TextureUtility::ColorDiapason(const Pixels& _source, Color _colorStart, Color _colorEnd) {
  const float from = ColorToHSBA(_colorStart).h, to = ColorToHSBA(_colorEnd).h;
  return MapColors(_source, [&](const Color& p) {
    const float h = ColorToHSBA(p).h;
    // When from is greater than to, the range passes through 0: with 0.9 to 0.1, hues 0.95 and
    // 0.05 are kept and 0.5 is not.
    const bool inside = from <= to ? (h >= from && h <= to) : (h >= from || h <= to);
    if (inside) return p;
    const float grey = (p.r + p.g + p.b) / 3.0f;
    return Color(grey, grey, grey, p.a);
  });
}

TexturePtr TextureUtility::Colorize(const TexturePtr& _source, Color _color, float _intensity) {
  const Texture& src = Need(_source, "Colorize");
  return FromPixels(src.width(), src.height(), Colorize(src.GetPixels(), _color, _intensity));
}

// Multiplies channel by channel, so a white pixel takes on k times _color and a black one stays
// black. A negative intensity counts as 0; alpha is kept.
TextureUtility::Pixels TextureUtility::Colorize(const Pixels& _source, Color _color, float _intensity) {
  const float k = std::max(_intensity, 0.0f);
  return MapColors(_source,
                   [&](const Color& p) { return Color(k * p.r * _color.r, k * p.g * _color.g, k * p.b * _color.b, p.a); });
}

TexturePtr TextureUtility::Grayscale(const TexturePtr& _source) {
  // The lambda picks the pixel-array overload, which the bare name could not do as clearly next to
  // its texture twin.
  return MapTexture(_source, "Grayscale", [](const Pixels& p) { return Grayscale(p); });
}

// The three channels weigh the same, so pure green becomes 1/3 grey.
TextureUtility::Pixels TextureUtility::Grayscale(const Pixels& _source) {
  return MapColors(_source, [](const Color& p) {
    const float grey = (p.r + p.g + p.b) / 3.0f;
    return Color(grey, grey, grey, p.a);
  });
}

TexturePtr TextureUtility::Negative(const TexturePtr& _source) {
  return MapTexture(_source, "Negative", [](const Pixels& p) { return Negative(p); });
}

TextureUtility::Pixels TextureUtility::Negative(const Pixels& _source) {
  const Color m = GetAverageColor(_source);
  return MapColors(_source, [&](const Color& p) {
    return Color(p.r - 3.0f * (p.r - m.r), p.g - 3.0f * (p.g - m.g), p.b - 3.0f * (p.b - m.b), p.a);
  });
}

namespace {
// The smallest rectangle holding every pixel for which keep(pixel) holds; empty when none does.
template <typename Keep>
engine::Rect KeptBounds(const Texture& src, Keep keep) {
  // Starting values lie outside the texture on opposite sides, so the first kept pixel sets all
  // four, and maxX stays -1 if there is none.
  int minX = src.width(), minY = src.height(), maxX = -1, maxY = -1;
  for (int y = 0; y < src.height(); ++y)
    for (int x = 0; x < src.width(); ++x)
      if (keep(src.at(x, y))) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
      }
  if (maxX < 0) return {0, 0, 0, 0};
  // Both ends are inclusive, hence the + 1: columns 2 to 4 make a width of 3.
  return {static_cast<float>(minX), static_cast<float>(minY), static_cast<float>(maxX - minX + 1),
          static_cast<float>(maxY - minY + 1)};
}
}  // namespace

TexturePtr TextureUtility::AutoCropTransparency(const TexturePtr& _source) {
  const Texture& src = Need(_source, "AutoCropTransparency");
  // Any non-zero alpha counts as content. The bounds are whole numbers inside the source, so
  // Crop's rounding leaves them unchanged; a fully transparent source gives a 0 × 0 texture.
  return Crop(_source, KeptBounds(src, [](Rgba8 p) { return p.a != 0; }));
}

TexturePtr TextureUtility::AutoCropColor(const TexturePtr& _source, Color _color) {
  const Texture& src = Need(_source, "AutoCropColor");
  // Alpha takes part in the comparison, so a border is cut off only where its alpha matches _color
  // as well.
  return Crop(_source, KeptBounds(src, [&](Rgba8 p) { return !SameColor(engine::ToColor(p), _color); }));
}

TexturePtr TextureUtility::ApplyBooleanOperation(BooleanOperation _operationType, const TexturePtr& _base,
                                                 const TexturePtr& _addition, engine::Vector2 _additionOffset) {
  const Texture& base = Need(_base, "ApplyBooleanOperation");
  const Texture& add = Need(_addition, "ApplyBooleanOperation");
  // Fractions round up, so -2.5 becomes -2.
  const int ox = static_cast<int>(std::ceil(_additionOffset.x)), oy = static_cast<int>(std::ceil(_additionOffset.y));
  // The result covers both rectangles, even when the offset is negative. A base 10 wide with an
  // addition 4 wide at ox = -3 gives minX = -3, maxX = 10 and W = 13, with the base starting at
  // result column 3.
  const int minX = std::min(0, ox), minY = std::min(0, oy);
  const int maxX = std::max(base.width(), ox + add.width()), maxY = std::max(base.height(), oy + add.height());
  const int W = maxX - minX, H = maxY - minY;
  TexturePtr out = engine::MakeTexture(W, H);
  auto pixelOf = [](const Texture& t, int x, int y) {
    return (x < 0 || y < 0 || x >= t.width() || y >= t.height()) ? kTransparentBlack : t.at(x, y);
  };
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x) {
      const Rgba8 b = pixelOf(base, x + minX, y + minY);
      const Rgba8 a = pixelOf(add, x + minX - ox, y + minY - oy);
      Rgba8 r = b;
      // Union takes the whole pixel with the larger alpha, and the base wins a tie. The other two
      // keep the base colour and only limit its alpha: subtracting 100 from a base of 200 gives
      // min(200, 155) = 155.
      switch (_operationType) {
        case BooleanOperation::Union: r = a.a > b.a ? a : b; break;
        case BooleanOperation::Intersection: r.a = std::min(b.a, a.a); break;
        case BooleanOperation::Subtraction: r.a = std::min<uint8_t>(b.a, static_cast<uint8_t>(255 - a.a)); break;
      }
      out->at(x, y) = r;
    }
  }
  out->Apply();
  return out;
}

TexturePtr TextureUtility::Scale(const TexturePtr& _source, int _targetWidth, int _targetHeight) {
  const Texture& src = Need(_source, "Scale");
  if (_targetWidth < 1 || _targetHeight < 1) {
    engine::Log::Warning("Scale is impossible! Target size should be at least 1x1");
    return nullptr;
  }
  TexturePtr out = engine::MakeTexture(_targetWidth, _targetHeight);
  const float tw = static_cast<float>(_targetWidth), th = static_cast<float>(_targetHeight);
  for (int y = 0; y < _targetHeight; ++y) {
    const float v = engine::Mathf::Clamp01(static_cast<float>(y) / th);
    for (int x = 0; x < _targetWidth; ++x) {
      // Samples at x / width, not at pixel centres: a target 4 wide reads 0, 0.25, 0.5 and 0.75,
      // never 1.
      const float u = engine::Mathf::Clamp01(static_cast<float>(x) / tw);
      out->at(x, y) = engine::ToRgba8(src.GetPixelBilinear(u, v));
    }
  }
  out->Apply();
  return out;
}

// Paints inward, on the shape's own pixels that have a clear one within _thickness steps left,
// right, down or up; diagonals are not looked at. A thickness of 0 or less changes nothing.
TexturePtr TextureUtility::Stroke(const TexturePtr& _source, int _thickness, Color _color, BlendMode _blendMode) {
  const Texture& src = Need(_source, "Stroke");
  const int W = src.width(), H = src.height();
  Pixels pixels = src.GetPixels();
  // The tests read this untouched copy, because blending may alter alpha and would otherwise
  // affect the pixels that follow.
  const Pixels original = pixels;
  auto clearAt = [&](int x, int y) {
    // Positions outside the texture count as clear, so a shape touching the border is stroked
    // there too.
    return x < 0 || y < 0 || x >= W || y >= H || original[static_cast<size_t>(y) * W + x].a < 0.01f;
  };
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x) {
      Color& p = pixels[static_cast<size_t>(y) * W + x];
      if (!(p.a > 0.01f)) continue;
      bool near = false;
      for (int d = 1; d <= _thickness && !near; ++d)
        near = clearAt(x - d, y) || clearAt(x + d, y) || clearAt(x, y - d) || clearAt(x, y + d);
      if (near) p = BlendColors(p, _color, _blendMode);
    }
  }
  return FromPixels(W, H, pixels);
}

// The arithmetic modes treat alpha like the colour channels and do not clamp, so Additive can
// exceed 1. Normal returns _color2 whole, and MaskAlpha takes only its alpha.
Color TextureUtility::BlendColors(Color _color1, Color _color2, BlendMode _blendMode) {
  const Color& a = _color1;
  const Color& b = _color2;
  switch (_blendMode) {
    case BlendMode::Normal: return b;
    case BlendMode::Additive: return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a};
    case BlendMode::Subtraction: return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a};
    case BlendMode::Multiply: return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
    case BlendMode::Subdivide: return {a.r / b.r, a.g / b.g, a.b / b.b, a.a / b.a};
    case BlendMode::MaskAlpha: return {a.r, a.g, a.b, b.a};
  }
  return a;
}

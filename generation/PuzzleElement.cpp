#include "generation/PuzzleElement.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>

using engine::Color;
using engine::Rgba8;
using engine::Texture;
using engine::TexturePtr;

namespace {

// One edge strip as a flat run of pixels, rows bottom-up: either Colors or bytes.
struct Strip {
  const Color* colors = nullptr;
  const Rgba8* bytes = nullptr;
  size_t count = 0;
};

struct StripSet {
  Strip top1, top2, left1, left2, bottom1, bottom2, right1, right2;
};

Strip FromArray(const TextureUtility::Pixels& p) { return {p.data(), nullptr, p.size()}; }

Strip FromTexture(const TexturePtr& t) {
  if (!t) throw std::invalid_argument("PuzzleElement: missing edge strip");
  return {nullptr, t->data(), static_cast<size_t>(t->width()) * static_cast<size_t>(t->height())};
}

// n pixels of one value, four at a time.
void FillPixels(Rgba8* p, int n, Rgba8 v) {
  typedef uint32_t Words __attribute__((vector_size(16)));
  uint32_t word;
  std::memcpy(&word, &v, sizeof word);
  const Words four = {word, word, word, word};
  int i = 0;
  for (; i + 4 <= n; i += 4) std::memcpy(static_cast<void*>(p + i), &four, sizeof four);
  for (; i < n; ++i) std::memcpy(static_cast<void*>(p + i), &word, sizeof word);
}

// What Compose writes: the outline's pixels, or only their alpha (one byte each); width × height,
// rows bottom-up.
struct Canvas {
  Rgba8* pixels = nullptr;
  uint8_t* alpha = nullptr;
  int width = 0;

  size_t At(int x, int y) const { return static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x); }
  void Fill(int x, int y, int n, Rgba8 v) {
    if (pixels) {
      FillPixels(pixels + At(x, y), n, v);
    } else {
      std::memset(alpha + At(x, y), v.a, static_cast<size_t>(n));
    }
  }
  // n pixels of a strip from its pixel `first` on, at (x, y).
  void PutRow(int x, int y, const Strip& s, size_t first, int n) {
    if (pixels) {
      Rgba8* row = pixels + At(x, y);
      if (s.bytes) {
        std::memcpy(row, s.bytes + first, static_cast<size_t>(n) * sizeof(Rgba8));
      } else {
        for (int i = 0; i < n; ++i) row[i] = engine::ToRgba8(s.colors[first + static_cast<size_t>(i)]);
      }
    } else {
      uint8_t* row = alpha + At(x, y);
      if (s.bytes) {
        for (int i = 0; i < n; ++i) row[i] = s.bytes[first + static_cast<size_t>(i)].a;
      } else {
        for (int i = 0; i < n; ++i) row[i] = engine::ToByte(s.colors[first + static_cast<size_t>(i)].a);
      }
    }
  }
};

// Writes a sw × sh strip at (x, y) of the outline as it is at that step of the assembly
// (stepWidth × stepHeight), which lies at (shiftX, shiftY) within the finished outline: the
// bands that later steps add below or to the left move everything written before them.
void Put(Canvas& outline, const Strip& s, int sw, int sh, int x, int y, int stepWidth, int stepHeight, int shiftX,
         int shiftY) {
  if (x < 0 || y < 0 || x + sw > stepWidth || y + sh > stepHeight)
    throw std::out_of_range("PuzzleElement: edge strip outside the outline");
  if (s.count < static_cast<size_t>(sw) * static_cast<size_t>(sh))
    throw std::invalid_argument("PuzzleElement: edge strip with too few pixels");
  if (sw == 0) return;
  for (int j = 0; j < sh; ++j) outline.PutRow(x + shiftX, y + shiftY + j, s, static_cast<size_t>(j) * sw, sw);
}

// Builds the outline in its final size at once. Every step writes where the step-by-step
// assembly would have, shifted by the bands added after it, so the bytes are the same.
// With `alphaOnly`, only the alpha is built, into it, and the texture stays empty.
void Compose(PuzzleElement& e, int B, const TexturePtr& subElement, const StripSet& s, OutlineAlpha* alphaOnly) {
  if (!subElement) throw std::invalid_argument("PuzzleElement: missing tab template");
  if (B < 0) throw std::invalid_argument("PuzzleElement: negative base size");
  const int w = subElement->width(), h = subElement->height();
  const bool topTab = e.top == 1, topBlank = e.top == 2;
  const bool bottomTab = e.bottom == 1, bottomBlank = e.bottom == 2;
  const bool leftTab = e.left == 1, leftBlank = e.left == 2;
  const bool rightTab = e.right == 1, rightBlank = e.right == 2;
  const int t = topTab ? h : 0, b = bottomTab ? h : 0, l = leftTab ? h : 0, r = rightTab ? h : 0;

  // Transparent red around an opaque black square, each pixel written once.
  const int W = B + l + r, H = B + t + b;
  TexturePtr texture;
  Canvas outline;
  outline.width = W;
  if (alphaOnly) {
    alphaOnly->width = W;
    alphaOnly->height = H;
    alphaOnly->alpha.reset(new uint8_t[static_cast<size_t>(W) * static_cast<size_t>(H)]);  // every byte written below
    outline.alpha = alphaOnly->alpha.get();
  } else {
    texture = engine::MakeUninitializedTexture(W, H);
    outline.pixels = texture->data();
  }
  const Rgba8 clear{255, 0, 0, 0}, black = engine::ToRgba8(Color::black());
  for (int y = 0; y < H; ++y) {
    if (y < b || y >= b + B) {
      outline.Fill(0, y, W, clear);
    } else {
      outline.Fill(0, y, l, clear);
      outline.Fill(l, y, B, black);
      outline.Fill(l + B, y, W - l - B, clear);
    }
  }

  const int along = (B - w) / 2;
  int stepW = B, stepH = B;
  // Top: later steps add the bottom band (shifts up by b) and the left band (shifts right by l).
  if (topBlank) {
    Put(outline, s.top2, w, h, along, B - h, stepW, stepH, l, b);
  } else if (topTab) {
    stepH += h;
    Put(outline, s.top1, w, h, along, stepH - h, stepW, stepH, l, b);
    e.pixelOffset.y = static_cast<float>(h);
  }
  // Bottom: only the left band comes after.
  if (bottomBlank) {
    Put(outline, s.bottom2, w, h, along, 0, stepW, stepH, l, 0);
  } else if (bottomTab) {
    stepH += h;
    Put(outline, s.bottom1, w, h, along, 0, stepW, stepH, l, 0);
    e.pixelOffset.height = static_cast<float>(h);
  }
  // Left and right: the right band is added at the right, nothing moves.
  const int rowStart = static_cast<int>(e.pixelOffset.height) + along;
  if (leftBlank) {
    Put(outline, s.left2, h, w, 0, rowStart, stepW, stepH, 0, 0);
  } else if (leftTab) {
    stepW += h;
    Put(outline, s.left1, h, w, 0, rowStart, stepW, stepH, 0, 0);
    e.pixelOffset.x = static_cast<float>(h);
  }
  const int lx = static_cast<int>(e.pixelOffset.x);
  if (rightBlank) {
    Put(outline, s.right2, h, w, B + lx - h, rowStart, stepW, stepH, 0, 0);
  } else if (rightTab) {
    stepW += h;
    Put(outline, s.right1, h, w, B + lx, rowStart, stepW, stepH, 0, 0);
    e.pixelOffset.width = static_cast<float>(h);
  }
  if (texture) {
    texture->Apply();
    e.texture = texture;
  }
}

}  // namespace

EdgeStrips::Arrays EdgeStrips::ToArrays() const {
  auto read = [](const TexturePtr& t) {
    if (!t) throw std::invalid_argument("EdgeStrips: missing strip");
    return t->GetPixels();
  };
  return {read(top1), read(top2), read(left1), read(left2), read(bottom1), read(bottom2), read(right1), read(right2)};
}

EdgeStrips MakeEdgeStrips(const TexturePtr& _subElement) {
  if (!_subElement) throw std::invalid_argument("MakeEdgeStrips: missing tab template");
  const int w = _subElement->width(), h = _subElement->height();
  using TU = TextureUtility;
  // The template at the top of a w × w square, turned a quarter counter-clockwise: tab points left.
  const TexturePtr rotated = TU::Rotate(TU::Expand(_subElement, w, w, TU::Alignment::TopCenter), 90);
  const TexturePtr left = TU::Crop(rotated, engine::Rect(0, 0, static_cast<float>(h), static_cast<float>(w)));
  const TexturePtr right = TU::FlipHorizontally(left);
  const TexturePtr down = TU::FlipVertically(_subElement);
  EdgeStrips s;
  s.top1 = _subElement;
  s.top2 = TU::InvertTransparency(down);
  s.left1 = left;
  s.left2 = TU::InvertTransparency(right);
  s.bottom1 = down;
  s.bottom2 = TU::InvertTransparency(_subElement);
  s.right1 = right;
  s.right2 = TU::InvertTransparency(left);
  return s;
}

PuzzleElement::PuzzleElement(int _top, int _left, int _bottom, int _right, int _baseSize,
                             const TexturePtr& _subElement, const TextureUtility::Pixels& _top1Pixels,
                             const TextureUtility::Pixels& _top2Pixels, const TextureUtility::Pixels& _left1Pixels,
                             const TextureUtility::Pixels& _left2Pixels, const TextureUtility::Pixels& _bottom1Pixels,
                             const TextureUtility::Pixels& _bottom2Pixels, const TextureUtility::Pixels& _right1Pixels,
                             const TextureUtility::Pixels& _right2Pixels)
    : top(_top), left(_left), bottom(_bottom), right(_right) {
  Compose(*this, _baseSize, _subElement,
          {FromArray(_top1Pixels), FromArray(_top2Pixels), FromArray(_left1Pixels), FromArray(_left2Pixels),
           FromArray(_bottom1Pixels), FromArray(_bottom2Pixels), FromArray(_right1Pixels), FromArray(_right2Pixels)},
          nullptr);
}

PuzzleElement::PuzzleElement(int _top, int _left, int _bottom, int _right, int _baseSize,
                             const TexturePtr& _subElement, const EdgeStrips& _strips)
    : PuzzleElement(_top, _left, _bottom, _right, _baseSize, _subElement, _strips, nullptr) {}

PuzzleElement::PuzzleElement(int _top, int _left, int _bottom, int _right, int _baseSize,
                             const TexturePtr& _subElement, const EdgeStrips& _strips, OutlineAlpha& _alpha)
    : PuzzleElement(_top, _left, _bottom, _right, _baseSize, _subElement, _strips, &_alpha) {}

PuzzleElement::PuzzleElement(int _top, int _left, int _bottom, int _right, int _baseSize,
                             const TexturePtr& _subElement, const EdgeStrips& _strips, OutlineAlpha* _alpha)
    : top(_top), left(_left), bottom(_bottom), right(_right) {
  // Only the strips this cell uses need to exist.
  auto use = [](bool needed, const TexturePtr& t) { return needed ? FromTexture(t) : Strip{}; };
  Compose(*this, _baseSize, _subElement,
          {use(_top == 1, _strips.top1), use(_top == 2, _strips.top2), use(_left == 1, _strips.left1),
           use(_left == 2, _strips.left2), use(_bottom == 1, _strips.bottom1), use(_bottom == 2, _strips.bottom2),
           use(_right == 1, _strips.right1), use(_right == 2, _strips.right2)},
          _alpha);
}

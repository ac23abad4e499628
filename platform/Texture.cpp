/*
 * Stores pixels as bytes and converts them to and from float colours within each call. Block calls
 * check the whole range before touching a pixel, while GetPixel clamps stray coordinates and
 * SetPixel drops them. No setter here calls Apply, so version() stays put until the caller does so
 * after its writes.
 */
#include "platform/Texture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <atomic>
#include <new>
#include <stdexcept>

namespace engine {

void Texture::Free::operator()(Rgba8* p) const { std::free(p); }

namespace {
// Relaxed order is enough: an id only has to be unique and orders no other memory.
std::atomic<uint64_t> g_nextTextureId{1};  // textures are made on worker threads too (the cutter)
}

Texture::Texture(int width, int height, std::string name, Uninitialized)
    : width_(width), height_(height), name_(std::move(name)), id_(g_nextTextureId.fetch_add(1, std::memory_order_relaxed)) {
  if (width < 0 || height < 0) throw std::invalid_argument("texture size must not be negative");
  // Plain storage: Rgba8 is an aggregate of bytes, so malloc'd memory holds its objects.
  size_t bytes = std::max<size_t>(1, static_cast<size_t>(width) * height) * sizeof(Rgba8);
  // bytes covers at least one pixel, so an empty texture still gets a block and a null result
  // means the allocation failed.
  pixels_.reset(static_cast<Rgba8*>(std::malloc(bytes)));
  if (!pixels_) throw std::bad_alloc();
}

Texture::Texture(int width, int height, std::string name) : Texture(width, height, std::move(name), Uninitialized{}) {
  std::memset(static_cast<void*>(pixels_.get()), 0, static_cast<size_t>(width) * height * sizeof(Rgba8));
}

Color Texture::GetPixel(int x, int y) const {
  if (width_ == 0 || height_ == 0) return Color::clear();
  x = Mathf::Clamp(x, 0, width_ - 1);
  y = Mathf::Clamp(y, 0, height_ - 1);
  return ToColor(at(x, y));
}

void Texture::SetPixel(int x, int y, const Color& c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  at(x, y) = ToRgba8(c);
}

std::vector<Color> Texture::GetPixels() const { return GetPixels(0, 0, width_, height_); }

std::vector<Color> Texture::GetPixels(int x, int y, int w, int h) const {
  if (x < 0 || y < 0 || w < 0 || h < 0 || x + w > width_ || y + h > height_)
    throw std::out_of_range("GetPixels block outside the texture");
  std::vector<Color> out(static_cast<size_t>(w) * h);
  if (w == 0) return out;
  for (int j = 0; j < h; ++j) {
    const Rgba8* row = &at(x, y + j);
    Color* dst = &out[static_cast<size_t>(j) * w];
    for (int i = 0; i < w; ++i) dst[i] = ToColor(row[i]);
  }
  return out;
}

void Texture::SetPixels(const std::vector<Color>& pixels) { SetPixels(0, 0, width_, height_, pixels); }

void Texture::SetPixels(int x, int y, int w, int h, const std::vector<Color>& pixels) {
  if (x < 0 || y < 0 || w < 0 || h < 0 || x + w > width_ || y + h > height_)
    throw std::out_of_range("SetPixels block outside the texture");
  // Extra colours are ignored; too few throw before the first write, leaving the texture
  // unchanged.
  if (pixels.size() < static_cast<size_t>(w) * h) throw std::invalid_argument("SetPixels: too few pixels");
  if (w == 0) return;
  for (int j = 0; j < h; ++j) {
    Rgba8* row = &at(x, y + j);
    const Color* src = &pixels[static_cast<size_t>(j) * w];
    for (int i = 0; i < w; ++i) row[i] = ToRgba8(src[i]);
  }
}

Color Texture::GetPixelBilinear(float u, float v) const {
  if (width_ == 0 || height_ == 0) return Color::clear();
  float fx = u * width_ - 0.5f, fy = v * height_ - 0.5f;
  float x0f = std::floor(fx), y0f = std::floor(fy);
  float tx = fx - x0f, ty = fy - y0f;
  int x0 = static_cast<int>(x0f), y0 = static_cast<int>(y0f);
  // x1 and y1 must come from the unclamped x0 and y0. With width 4, u = 0.5 gives fx = 1.5, an
  // even mix of columns 1 and 2; u = 0 gives fx = -0.5, so x0 = -1 and x1 = 0, both ending at
  // column 0. Clamping x0 first would make x1 = 1 and blend in the neighbour.
  int x1 = Mathf::Clamp(x0 + 1, 0, width_ - 1), y1 = Mathf::Clamp(y0 + 1, 0, height_ - 1);
  x0 = Mathf::Clamp(x0, 0, width_ - 1);
  y0 = Mathf::Clamp(y0, 0, height_ - 1);
  Color c00 = ToColor(at(x0, y0)), c10 = ToColor(at(x1, y0));
  Color c01 = ToColor(at(x0, y1)), c11 = ToColor(at(x1, y1));
  auto mix = [](const Color& a, const Color& b, float t) {
    return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
  };
  return mix(mix(c00, c10, tx), mix(c01, c11, tx), ty);
}

}  // namespace engine

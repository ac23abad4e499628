// Texture: a width × height grid of RGBA8 pixels with a name.
//
// Pixel (0, 0) is the bottom-left corner; x grows right, y grows up; pixel (x, y) is element
// y·width + x of every pixel array, and blocks are read and written row by row from the bottom.
// Pixels are exchanged as Color (floats 0..1) and stored with 8 bits per channel: a float c is
// stored as round(clamp(c, 0, 1) · 255) and read back as byte / 255.
//
// Writes take effect at once in memory; Apply() marks them committed, which tells renderers that
// cached copies are stale (version() grows by one per Apply). Operations that build textures call
// Apply before handing them out. id() names the texture for the life of the process (never reused),
// so id and version together tell a renderer whether it has seen these pixels.
//
// GetPixelBilinear(u, v) samples at a normalised position with texel centres at
// ((i + 0.5) / width, (j + 0.5) / height), clamped at the borders (within half a texel of an edge
// the edge texel is returned).
//
// Textures are shared through TexturePtr (std::shared_ptr); whoever holds the last pointer frees it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Math.h"

namespace engine {

struct Rgba8 {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Rgba8& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

inline uint8_t ToByte(float c) {
  c = c < 0 ? 0 : (c > 1 ? 1 : c);
  return static_cast<uint8_t>(c * 255.0f + 0.5f);
}
inline Rgba8 ToRgba8(const Color& c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }
inline Color ToColor(Rgba8 p) { return Color::FromBytes(p.r, p.g, p.b, p.a); }

class Texture {
 public:
  // A new texture starts fully transparent black.
  Texture(int width, int height, std::string name = {});
  // For code that writes every pixel itself: the pixels start undefined (no fill pass).
  struct Uninitialized {};
  Texture(int width, int height, std::string name, Uninitialized);

  int width() const { return width_; }
  int height() const { return height_; }
  const std::string& name() const { return name_; }
  void set_name(std::string n) { name_ = std::move(n); }

  Color GetPixel(int x, int y) const;  // coordinates are clamped into the texture
  void SetPixel(int x, int y, const Color& c);
  std::vector<Color> GetPixels() const;
  // A block of w × h pixels with bottom-left corner (x, y); it must lie within the texture.
  std::vector<Color> GetPixels(int x, int y, int w, int h) const;
  void SetPixels(const std::vector<Color>& pixels);  // the whole texture; needs width·height colours
  void SetPixels(int x, int y, int w, int h, const std::vector<Color>& pixels);
  Color GetPixelBilinear(float u, float v) const;

  void Apply() { ++version_; }
  uint64_t version() const { return version_; }
  uint64_t id() const { return id_; }

  // Direct access to the 8-bit storage, rows bottom-up, for code that must be fast.
  Rgba8* data() { return pixels_.get(); }
  const Rgba8* data() const { return pixels_.get(); }
  Rgba8& at(int x, int y) { return pixels_[static_cast<size_t>(y) * width_ + x]; }
  const Rgba8& at(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }

 private:
  int width_, height_;
  std::string name_;
  struct Free {
    void operator()(Rgba8* p) const;
  };
  std::unique_ptr<Rgba8[], Free> pixels_;  // width × height, rows bottom-up
  uint64_t version_ = 0;
  uint64_t id_;
};

using TexturePtr = std::shared_ptr<Texture>;

inline TexturePtr MakeTexture(int width, int height, std::string name = {}) {
  return std::make_shared<Texture>(width, height, std::move(name));
}
// A texture whose every pixel the caller is about to write.
inline TexturePtr MakeUninitializedTexture(int width, int height, std::string name = {}) {
  return std::make_shared<Texture>(width, height, std::move(name), Texture::Uninitialized{});
}

}  // namespace engine

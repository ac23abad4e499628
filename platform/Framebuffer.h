// Framebuffer: the RGBA8 image a frame is drawn into, and the drawing primitives every renderer
// pass (world sprites, UI canvas) uses.
//
// Framebuffer pixel (x, y) has y = 0 at the TOP row, as screens and PNG files have it; all
// primitives below take framebuffer coordinates (pixels, y down). Callers that think in screen
// coordinates (y up, as Input and Camera report them) convert with ToFramebufferY().
//
// Blending is source-over with straight (non-premultiplied) alpha; the framebuffer's own alpha
// is kept at 255 wherever something opaque was drawn (a finished frame is opaque).
//
// DrawTexturedParallelogram maps a texture region affinely onto the parallelogram spanned by
// `origin`, `origin + axisU` and `origin + axisV`, sampling bilinearly with texel centres at
// (i + 0.5) / width (clamped at the texture's borders), multiplied by `tint`. A rotated or tilted
// sprite under the orthographic camera is exactly such a parallelogram. A pixel is drawn when its
// centre lies inside (parallelogram coordinates s, t in [0, 1)); a channel of texel × tint above
// 1 counts as 1. The primitives work in 8-bit fixed point and agree with the same rules computed
// in floats to within one or two steps per channel.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/Texture.h"

namespace engine {

class Framebuffer {
 public:
  Framebuffer() = default;
  Framebuffer(int width, int height) { Resize(width, height); }
  void Resize(int width, int height);
  int width() const { return width_; }
  int height() const { return height_; }
  Rgba8* data() { return pixels_.data(); }
  const Rgba8* data() const { return pixels_.data(); }
  Rgba8& at(int x, int y) { return pixels_[static_cast<size_t>(y) * width_ + x]; }
  const Rgba8& at(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }
  void Clear(Rgba8 color);
  float ToFramebufferY(float screenY) const { return static_cast<float>(height_) - screenY; }

 private:
  int width_ = 0, height_ = 0;
  std::vector<Rgba8> pixels_;
};

// Where a texture region lands: uv0 is the region's corner at `origin` (normalised texture
// coordinates, (0, 0) = bottom-left of the texture), uvU / uvV the corners at origin + axisU and
// origin + axisV.
struct TexturedParallelogram {
  const Texture* texture = nullptr;
  Vector2 origin, axisU, axisV;           // framebuffer pixels
  Vector2 uv0{0, 0}, uvU{1, 0}, uvV{0, 1};
  Color tint = Color::white();
};

void DrawTexturedParallelogram(Framebuffer& fb, const TexturedParallelogram& q);
// Axis-aligned solid rectangle (x, y = top-left corner, framebuffer pixels), blended.
void FillRect(Framebuffer& fb, Rect r, Color c);
// Solid rectangle with rounded corners of `radius` pixels, anti-aliased edges.
void FillRoundedRect(Framebuffer& fb, Rect r, float radius, Color c);
// Draws an 8-bit coverage mask (`mask` is w × h, row 0 at the top) in colour c at (x, y).
void BlendCoverage(Framebuffer& fb, int x, int y, const uint8_t* mask, int w, int h, Color c);

// Writes the framebuffer as a PNG file; false on failure (logged).
bool WritePng(const Framebuffer& fb, const std::string& path);

}  // namespace engine

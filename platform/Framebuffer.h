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
//
// Clip: every primitive touches only the pixels inside clip() (the whole framebuffer unless
// set_clip narrowed it; Resize restores it). A pixel inside gets exactly the value it would get
// unclipped, so a frame may be redrawn rectangle by rectangle and match a full redraw bit for bit.
//
// Recorder: while set_recorder(r) holds a recorder, the primitives draw nothing and append
// themselves to r instead (DrawRecording.h), so a pass's drawing can be compared with the last
// frame's and replayed, by the software renderer or another backend.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/Texture.h"

namespace engine {

class DrawRecording;

// A rectangle of whole pixels [x0, x1) × [y0, y1), framebuffer coordinates (y down).
struct PixelRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  long long area() const { return empty() ? 0 : static_cast<long long>(x1 - x0) * (y1 - y0); }
  bool operator==(const PixelRect& o) const { return x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1; }
};
PixelRect Intersect(const PixelRect& a, const PixelRect& b);
PixelRect Union(const PixelRect& a, const PixelRect& b);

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

  const PixelRect& clip() const { return clip_; }
  void set_clip(const PixelRect& r) { clip_ = Intersect(r, {0, 0, width_, height_}); }
  void reset_clip() { clip_ = {0, 0, width_, height_}; }
  DrawRecording* recorder() const { return recorder_; }
  // Names this framebuffer's pixels: a new framebuffer, a copy and a resize get a new serial, so a
  // renderer that drew into one can tell it from another at the same address.
  uint64_t serial() const { return serial_.value; }
  void set_recorder(DrawRecording* r) { recorder_ = r; }

 private:
  int width_ = 0, height_ = 0;
  PixelRect clip_;
  DrawRecording* recorder_ = nullptr;
  struct Serial {
    uint64_t value = Next();
    Serial() = default;
    Serial(const Serial&) : value(Next()) {}
    Serial& operator=(const Serial&) {
      value = Next();
      return *this;
    }
    static uint64_t Next();
  } serial_;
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

// How far two frames of one size are apart, colour channels only (renderers are compared with it):
// the largest difference, the share of pixels with a channel more than 4 steps off, the mean
// absolute difference per channel. Frames of different sizes: max = 256, over4 = mean = 1.
struct FrameDifference {
  int max = 0;
  double over4 = 0, mean = 0;
};
FrameDifference Compare(const Framebuffer& a, const Framebuffer& b);

// Writes the framebuffer as a PNG file; false on failure (logged).
bool WritePng(const Framebuffer& fb, const std::string& path);

}  // namespace engine

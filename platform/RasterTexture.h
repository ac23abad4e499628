// RasterTexture: DrawTexturedParallelogram (Framebuffer.h) split in two steps, so that a frame can
// be drawn in horizontal bands that stay in the processor's cache.
//
// Prepare(fb, q) works out the quad's covered rows, its texel mapping and its kernel once;
// DrawRows(fb, y0, y1) then draws the quad's pixels in framebuffer rows [y0, y1). Drawing every
// row exactly once, in any number of calls and in any order, gives the same pixels, bit for bit,
// as one DrawTexturedParallelogram(fb, q): each row is computed the same way whichever call
// draws it. So a renderer may draw quad A's band, then quad B's band, then A's next band, ... and
// get the frame it would get quad by quad.
//
// The framebuffer given to DrawRows must have the size it had at Prepare; the texture is borrowed
// and must stay unchanged until the last DrawRows. An object may be prepared again for another
// quad (its buffers are reused). Not thread-safe; one object per thread.
#pragma once

#include <memory>

#include "platform/Framebuffer.h"

namespace engine {

class TexturedQuadRaster {
 public:
  TexturedQuadRaster();
  ~TexturedQuadRaster();
  TexturedQuadRaster(TexturedQuadRaster&&) noexcept;
  TexturedQuadRaster& operator=(TexturedQuadRaster&&) noexcept;

  // False (and DrawRows draws nothing) when q draws no pixel of fb.
  bool Prepare(const Framebuffer& fb, const TexturedParallelogram& q);
  void DrawRows(Framebuffer& fb, int y0, int y1);
  // The same rows drawn into a copy of them elsewhere: framebuffer row y (y0 <= y < y1) is
  // rows + (y - rowsY) · stride, stride >= the framebuffer's width (a band buffer that stays in
  // the cache, copied to the framebuffer afterwards).
  void DrawRows(Rgba8* rows, size_t stride, int rowsY, int y0, int y1);
  // Only columns [x0, x1) of those rows; each pixel as the unclipped call draws it.
  void DrawRows(Rgba8* rows, size_t stride, int rowsY, int y0, int y1, int x0, int x1);
  // The framebuffer rows the quad may touch, [firstRow(), lastRow()]; empty when not prepared.
  int firstRow() const;
  int lastRow() const;
  // The columns it may touch, [firstColumn(), lastColumn()].
  int firstColumn() const;
  int lastColumn() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace engine

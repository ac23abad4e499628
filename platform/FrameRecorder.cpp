#include "platform/FrameRecorder.h"

#include <algorithm>

#include "platform/RenderPasses.h"
#include "platform/Screen.h"
#include "platform/SoftwareRenderer.h"

namespace engine {

const std::vector<PixelRect>& FrameRecorder::Record(Framebuffer& fb) {
  const int w = Screen::width(), h = Screen::height();
  if (fb.width() != w || fb.height() != h) fb.Resize(w, h);
  static DrawList list;  // reused from frame to frame (main thread only)
  SoftwareRenderer::BuildDrawList(w, h, list);
  current_ ^= 1;
  DrawRecording& rec = recordings_[current_];
  rec.Clear();
  for (const TexturedParallelogram& q : list.quads) rec.AddQuad(q, w, h);
  worldCount_ = rec.size();
  list.quads.clear();  // the textures are only borrowed for the frame
  fb.set_recorder(&rec);
  RenderPasses::DrawOverlays(fb);
  fb.set_recorder(nullptr);

  const PixelRect whole{0, 0, w, h};
  const bool full = !valid_ || lastTarget_ != fb.serial() || lastW_ != w || lastH_ != h || !(clear_ == list.clearColor);
  lastTarget_ = fb.serial();
  lastW_ = w;
  lastH_ = h;
  clear_ = list.clearColor;
  valid_ = true;
  samePrefix_ = 0;
  if (full) {
    damage_.assign(1, whole);
  } else {
    const DrawRecording& prev = recordings_[current_ ^ 1];
    const size_t common = std::min(prev.size(), rec.size());
    while (samePrefix_ < common && rec.Same(samePrefix_, prev, samePrefix_)) ++samePrefix_;
    Damage(prev, rec, damage_);
    long long area = 0;
    for (const PixelRect& r : damage_) area += r.area();
    // Most of the frame: one pass over all of it is cheaper than many pieces.
    if (area * 10 > whole.area() * 7) damage_.assign(1, whole);
  }
  if (w <= 0 || h <= 0) damage_.clear();
  return damage_;
}

}  // namespace engine

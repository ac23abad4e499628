// FrameRecorder: what a renderer draws and what changed since its last frame, for any backend.
//
// Record(target) sizes `target` to the screen (Screen::width() × height()), then records the frame
// into a DrawRecording (DrawRecording.h): first the main camera's sprites as quads
// (SoftwareRenderer::BuildDrawList, worldCount() of them), then the overlay passes' drawing
// (RenderPasses, drawn into `target` with the recording as its recorder, so they draw nothing).
// It then compares the frame with the one it recorded last and returns the damage: empty when
// nothing visible changed; the whole frame on the first Record, after Invalidate(), for another
// target (Framebuffer::serial), a new size or a new background colour, or when the damage covers
// most of the frame; otherwise the disjoint rectangles Damage() finds.
//
// The recording borrows the sprites' textures: use it before the next frame runs.
// Main thread only.
#pragma once

#include <vector>

#include "platform/DrawRecording.h"
#include "platform/Framebuffer.h"

namespace engine {

class FrameRecorder {
 public:
  const std::vector<PixelRect>& Record(Framebuffer& target);
  void Invalidate() { valid_ = false; }

  const DrawRecording& recording() const { return recordings_[current_]; }
  size_t worldCount() const { return worldCount_; }
  Rgba8 clearColor() const { return clear_; }
  const std::vector<PixelRect>& damage() const { return damage_; }
  // How many of this frame's first commands equal the last frame's, one for one (0 after a full
  // damage): below that index the two frames draw alike.
  size_t samePrefix() const { return samePrefix_; }

 private:
  DrawRecording recordings_[2];  // this frame's and the last one's, in turn
  int current_ = 0;
  size_t worldCount_ = 0;
  size_t samePrefix_ = 0;
  std::vector<PixelRect> damage_;
  bool valid_ = false;
  uint64_t lastTarget_ = 0;
  int lastW_ = 0, lastH_ = 0;
  Rgba8 clear_{};
};

}  // namespace engine

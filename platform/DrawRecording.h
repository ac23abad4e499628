// DrawRecording: one frame's drawing as a list of commands (textured quads, rectangles, rounded
// rectangles, coverage masks), each with the box of pixels it may touch, so that a frame can be
// compared with the last one and only what differs drawn again, by any backend.
//
// Commands are appended by the Framebuffer primitives while a framebuffer has the recording as
// its recorder (Framebuffer.h), or directly (AddQuad, for the world's sprites). A command keeps
// what it needs to draw later: a coverage mask is copied in; a quad's texture is borrowed (use the
// recording within the frame), and it is named by the texture's id and version, so new pixels in
// the same texture (Texture::Apply) count as a change.
//
// Replay(i, fb) draws command i into fb exactly as the primitive would have, within fb's clip.
//
// Damage(prev, cur, out): rectangles (disjoint, within the frame) outside of which cur draws
// every pixel exactly as prev did. It pairs the commands the two frames share in the same order
// (equal commands: same kind, parameters, texture id and version, mask bytes); the box of every
// command without a partner, in either frame, is damaged. A pixel outside those boxes is covered
// by the same commands in the same order in both frames, so it comes out the same. Overlapping
// boxes are merged until none overlap, so each damaged pixel is redrawn once. Empty when nothing
// changed.
//
// Main thread; not thread-safe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Framebuffer.h"

namespace engine {

class DrawRecording {
 public:
  enum class Kind : uint32_t { Quad, Rect, RoundedRect, Coverage };

  struct Command {
    Kind kind = Kind::Quad;
    PixelRect box;
    TexturedParallelogram quad;  // Quad (its texture borrowed for the frame)
    uint64_t textureId = 0, textureVersion = 0;  // Quad: as they were when recorded
    Rect rect;                   // Rect, RoundedRect
    float radius = 0;            // RoundedRect
    Color color;                 // Rect, RoundedRect, Coverage
    int x = 0, y = 0, w = 0, h = 0;  // Coverage: mask position and size
    size_t maskOffset = 0;           // Coverage: where its mask starts in the recording
    uint64_t maskHash = 0;           // Coverage: of the mask's bytes alone (a backend's cache key)
    uint64_t hash = 0;               // of everything that decides the command's pixels
  };

  void Clear();
  // The primitives' boxes for a framebuffer of width × height (see Framebuffer.h).
  void AddQuad(const TexturedParallelogram& q, int fbWidth, int fbHeight);
  void AddRect(Rect r, Color c, PixelRect box);
  void AddRoundedRect(Rect r, float radius, Color c, PixelRect box);
  void AddCoverage(int x, int y, const uint8_t* mask, int w, int h, Color c, PixelRect box);

  size_t size() const { return commands_.size(); }
  const Command& operator[](size_t i) const { return commands_[i]; }
  const uint8_t* mask(const Command& c) const { return masks_.data() + c.maskOffset; }
  bool Same(size_t i, const DrawRecording& other, size_t j) const;

  void Replay(size_t i, Framebuffer& fb) const;

 private:
  void AddShape(Kind kind, Rect r, float radius, Color c, PixelRect box);
  void Finish(Command& c);
  std::vector<Command> commands_;
  std::vector<uint8_t> masks_;
};

// The box of pixels DrawTexturedParallelogram may touch for q on a width × height framebuffer.
PixelRect QuadBox(const TexturedParallelogram& q, int width, int height);

void Damage(const DrawRecording& prev, const DrawRecording& cur, std::vector<PixelRect>& out);
// Merges overlapping rectangles in place until none overlap.
void MergeOverlapping(std::vector<PixelRect>& rects);

}  // namespace engine

// RenderPasses: what draws over the world.
//
// The software renderer draws the world's sprites and then every overlay pass in increasing
// `order` (the UI canvas registers one). Passes are registered once at start-up by the part that
// owns them and draw into the frame's Framebuffer.
//
// A pass draws only through the Framebuffer primitives (FillRect, FillRoundedRect, BlendCoverage,
// DrawTexturedParallelogram), never by writing pixels itself: renderers run the passes with a
// recorder on the framebuffer (FrameRecorder.h), to find what changed and to draw the same
// commands on the GPU, so a pixel written directly would be lost or land on the last frame.
#pragma once

#include <functional>

#include "platform/Framebuffer.h"

namespace engine {

namespace RenderPasses {
void AddOverlay(int order, std::function<void(Framebuffer&)> draw);
void DrawOverlays(Framebuffer& fb);
}  // namespace RenderPasses

}  // namespace engine

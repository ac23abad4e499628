// RenderPasses: what draws over the world.
//
// The software renderer draws the world's sprites and then every overlay pass in increasing
// `order` (the UI canvas registers one). Passes are registered once at start-up by the part that
// owns them and draw into the frame's Framebuffer.
#pragma once

#include <functional>

#include "platform/Framebuffer.h"

namespace engine {

namespace RenderPasses {
void AddOverlay(int order, std::function<void(Framebuffer&)> draw);
void DrawOverlays(Framebuffer& fb);
}  // namespace RenderPasses

}  // namespace engine

// ScreenFade: the whole screen faded towards one colour, over everything drawn: a level of 0 shows
// the frame as drawn, 255 the plain colour, and between them each channel is
//   (frame · (255 − level) + colour · level + 127) / 255.
//
// The fade is not part of a frame's drawing (FrameRecorder never sees it), so fading a still scene
// in or out redraws nothing: each backend lays the fade over the frame it already has where that
// costs least. In the browser the page's compositor does it (the canvas's opacity over a page of
// the fade's colour); on the desktop the presented texture gets a blended rectangle over it, or
// the GPU renderer a last quad. Apply(fb) lays it over a frame in memory (screenshots, tests, the
// software renderer's RenderFull), which is what every backend shows.
//
//   ScreenFade::Set(look::kSky, 1 - alpha);   // each frame of a fade
//   ScreenFade::Clear();                      // done (also on Runtime::Reset)
//
// serial() grows with every change of colour or level, for backends to notice one cheaply.
// Main thread only.
#pragma once

#include <cstdint>

#include "platform/Framebuffer.h"
#include "platform/Math.h"
#include "platform/Texture.h"

namespace engine::ScreenFade {

// `amount` 0..1 (clamped; NaN reads as 0), stored as the level round(amount · 255).
void Set(const Color& colour, float amount);
void Clear();

uint8_t level();
Rgba8 colour();  // opaque
bool active();   // level() > 0
uint64_t serial();

void Apply(Framebuffer& fb);

}  // namespace engine::ScreenFade

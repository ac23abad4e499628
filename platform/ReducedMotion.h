// ReducedMotion: whether the device asks apps for less movement on screen (a system setting for
// people whom motion unsettles or makes unwell). The game's calm mode follows it until a grown-up
// chooses (shell/Comfort.h).
//
//   if (engine::DevicePrefersReducedMotion()) ...
//
// The browser backend sets it at start from the page's `prefers-reduced-motion` media query.
// Natively no portable system setting exists, so JIGSAW_REDUCED_MOTION=1 in the environment
// stands in for it (anything else, or nothing: no). A value set by the backend (or a test) wins
// over the environment. Main thread only.
#pragma once

namespace engine {

bool DevicePrefersReducedMotion();
void SetDevicePrefersReducedMotion(bool reduce);

}  // namespace engine

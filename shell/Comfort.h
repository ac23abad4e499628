// Comfort: the grown-up's two choices for children whom motion or faint pictures trouble.
//
//   Calm motion (CalmMode): no confetti, no stars, no wobbles, no shakes and no bounces; what
//     still changes does so by short, gentle fades. Until a grown-up chooses, it follows the
//     device's reduced-motion preference (platform/ReducedMotion.h), read at every call, so a
//     browser that asks for less motion gets it from the first launch.
//   High contrast (HighContrast): thicker, darker piece outlines and a stronger picture on the
//     board to match the pieces against. Off until chosen.
//
// Both are stored preferences ("CalmMode", "HighContrast": 1 on, 0 off), so they survive a
// restart; Set* stores at once. Whoever draws motion asks CalmMode() when it starts a movement
// (and, for looks that last, every frame), so a change takes effect on the screen already up.
// Main thread only.
#pragma once

namespace app {

bool CalmMode();
void SetCalmMode(bool on);
// Whether a grown-up has chosen calm motion either way (else it is the device's preference).
bool CalmModeChosen();

bool HighContrast();
void SetHighContrast(bool on);

}  // namespace app

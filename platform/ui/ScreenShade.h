// ScreenShade: marks a dimming layer, for what is drawn above it.
//
// A modal panel dims the screen under it with a translucent full-screen layer on its canvas.
// Whatever draws above every scene's canvas (the ad banner, platform/ads/AdStage.h) would stay
// bright over that layer; put a ScreenShade with the layer's colour on the layer's object, and
// those drawers cover themselves with Now() while any shade is active and enabled.
//
//   Image* dim = NewImage(canvas, "Dim", {0, 0}, kDim, 0);
//   dim->gameObject().AddComponent<ui::ScreenShade>()->color = kDim;
//
// Main thread only. A shade counts from OnEnable to OnDisable; its colour is read each time Now()
// is asked, so it may be set after AddComponent.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

namespace engine::ui {

class ScreenShade : public Component {
 public:
  Color color{0, 0, 0, 0.45f};
  void OnEnable() override;
  void OnDisable() override;

  // The shades up now as one layer: the last one's colour, with the alpha of all of them stacked
  // (two half shades cover three quarters); fully clear when none is up.
  static Color Now();
};

}  // namespace engine::ui

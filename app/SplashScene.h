// The splash scene's own parts.
//
// SplashCover: keeps the splash picture covering the whole screen, with no bands, at every
// screen shape. There are two pictures, a wide one (16:9) and a tall one (9:16), each with its
// subject in the middle; the one nearer the screen's shape is cropped about its middle to the
// screen's shape (at most a quarter of it goes, on a 4:3 or a 3:4 screen, and less on phones).
// It follows a window that changes shape while the splash shows.
//
// AssetWait: keeps the splash on its picture while assets are still arriving (Assets::arrived()
// below 1, the web build's later package), and shows a bar of how far they have come once the
// picture's own time is up. With every asset in (the desktop, or a quick download) it does
// nothing, and the splash runs its usual course.
//
// The hand-over to the menu: the splash fades out to the menu's sky, and the menu, built next,
// fades in from that same sky (BuildSplashCurtain), so the change is one soft dip instead of a
// plain frame and a jump. Both fades are the screen's (ScreenFade.h): the picture and the menu
// stay drawn as they are, and a phone's page redraws nothing while they fade.
//
// SplashFade: the splash's picture fades as the Splash animates its alpha, by the screen's fade
// towards the sky instead of by the picture's own alpha (the same pixels: the picture is opaque).
// It keeps the picture itself opaque for drawing.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Texture.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIRect.h"

class Splash;

namespace app {

class SplashCover : public engine::Component {
 public:
  engine::Ref<engine::ui::Image> picture;

  // The part of a width × height picture that covers a screen of `screenAspect` (width over
  // height) when stretched over it: the largest centred rectangle of that shape.
  static engine::Rect Crop(int width, int height, float screenAspect);
  // Whether the tall picture is the nearer one for a screen of `screenAspect`.
  static bool WantsTall(float screenAspect);

  // Picks and crops the picture for the screen's shape now (when it changed since the last).
  void Fit();
  void Update() override { Fit(); }

 private:
  int width_ = 0, height_ = 0;
  engine::TexturePtr wide_, tall_;
};

class AssetWait : public engine::Component {
 public:
  engine::Ref<Splash> splash;
  engine::Ref<engine::ui::UIRect> bar;   // hidden until the wait outlasts the splash's time
  engine::Ref<engine::ui::UIRect> fill;  // its width follows Assets::arrived()
  bool shown = false;

  void Update() override;

 private:
  float holdFrom_ = -1;
  bool holding_ = false;
};

class SplashFade : public engine::Component {
 public:
  engine::Ref<Splash> splash;
  engine::Ref<engine::ui::Image> picture;

  void LateUpdate() override;
  void OnDestroy() override;  // the fade goes with the splash (the curtain takes it on)
};

// The menu's fade-in from the sky the splash faded out to: the screen all sky in the menu's first
// frame, clearing in the next `duration` seconds (of real time: the first-launch guide pauses the
// game); then the curtain goes. Taps go through it to the menu.
class SplashCurtain : public engine::Component {
 public:
  float duration = 0.3f;
  float amount = 1;  // of the sky over the menu, now

  void Update() override;
  void OnDestroy() override;
};

// Marks the hand-over once the splash has faded out and moves on (its last state).
class SplashHandOver : public engine::Component {
 public:
  engine::Ref<Splash> splash;
  void Update() override;
};

// True once after the splash faded out and moved on: the scene built next (the menu) is its
// successor and fades in. A splash left before its end (a test, a quit) hands nothing over.
bool TakeSplashHandOver();
// Adds the curtain to the scene being built.
void BuildSplashCurtain();

}  // namespace app

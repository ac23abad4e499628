// Splash: fades a full-screen picture in and out, then loads the scene at the next build index.
//
// Start sets the time scale to 1. Without a picture on splashTexture it loads the next scene at
// once (in its first frame) and does nothing more. Otherwise it stretches the element over the
// whole screen, takes the element's colour with alpha 0 (applied from the first frame on), and
// runs four states on engine time:
//   every frame while now <= stateTime:  alpha += frame time × (1 − state) / animationTime,
//                                        applied to the element (so each fade spans animationTime)
//   the first frame past stateTime:      0 -> 1 (stateTime = now + stayTime)
//                                        1 -> 2 (stateTime = now + animationTime)
//                                        2 -> 3
//                                        3 -> load active scene index + 1
// With the defaults: fade in 1 s, stay 2 s, fade out 1 s, and the next scene one frame later.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/ui/Image.h"

class Splash : public engine::Component {
 public:
  engine::Ref<engine::ui::Image> splashTexture;
  float animationTime = 1;
  float stayTime = 2;

  int state = 0;
  float stateTime = 0;
  engine::Color color;

  void Start() override;
  void Update() override;

 private:
  bool running_ = false;  // false once it moved on without a picture
};

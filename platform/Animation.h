// Animation: plays one clip on its object's transform each time the object is shown.
//
//   auto* anim = window->AddComponent<Animation>();
//   anim->clip = AnimationClip::PopIn(0.35f);     // grows from 60 % with a small overshoot
//
// A clip is a length and a pose function of the normalised time (0 at the start, 1 at the end),
// applied to the transform every frame from when the component is enabled (the object shown)
// until the clip's end, where it leaves the pose of time 1. Showing the object again starts the
// clip over. Clips run on unscaled time: a window that appears while the game is paused (time
// scale 0) still animates. Without a clip the component does nothing.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/Component.h"

namespace engine {

struct AnimationClip {
  std::string name;
  float length = 0.3f;  // seconds; 0 or less jumps to the pose of time 1
  std::function<void(Transform&, float)> pose;

  // Scale from 60 % to 100 % with a small overshoot, easing out. With `fromRight` the window
  // also swings in from the right (for a speaker on the other side).
  static std::shared_ptr<AnimationClip> PopIn(float length, bool fromRight = false);
};
using AnimationClipPtr = std::shared_ptr<AnimationClip>;

class Animation : public Component {
 public:
  AnimationClipPtr clip;

  void OnEnable() override;
  void Update() override;
  bool isPlaying() const { return playing_; }
  // Applies the pose of the clip's normalised time t now.
  void Sample(float t);

 private:
  float startedAt_ = 0;
  bool playing_ = false;
};

}  // namespace engine

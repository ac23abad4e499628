/*
 * Turns elapsed unscaled time into a fraction of the clip's length and hands it to the clip's pose
 * function: enabling restarts at 0, and the first update at or past 1 applies the end pose once
 * and stops.
 */
#include "platform/Animation.h"

#include <algorithm>
#include <cmath>

#include "platform/Time.h"
#include "platform/Transform.h"

namespace engine {

std::shared_ptr<AnimationClip> AnimationClip::PopIn(float length, bool fromRight) {
  auto clip = std::make_shared<AnimationClip>();
  clip->name = fromRight ? "PopInFromRight" : "PopIn";
  clip->length = length;
  clip->pose = [fromRight](Transform& t, float p) {
    // Ease-out-back: passes 1 a little before the end and settles on it.
    constexpr float c = 1.7f;
    float q = p - 1;
    // At p = 0 this gives s = 0, scale 0.6; near p = 0.58 s peaks at about 1.1, scale 1.04; p = 1
    // gives exactly 1.
    float s = 1 + (c + 1) * q * q * q + c * q * q;
    float scale = 0.6f + 0.4f * s;
    t.set_localScale({scale, scale, 1});
    if (fromRight) t.set_localRotation(Quaternion::Euler(0, 0, -12.0f * (1 - s)));
  };
  return clip;
}

void Animation::OnEnable() {
  startedAt_ = Time::unscaledTime();
  playing_ = clip != nullptr;
  if (playing_) Sample(0);
}

void Animation::Update() {
  if (!playing_ || !clip) return;
  float t = clip->length > 0 ? (Time::unscaledTime() - startedAt_) / clip->length : 1.0f;
  if (t >= 1) {
    t = 1;
    playing_ = false;
  }
  Sample(t);
}

void Animation::Sample(float t) {
  if (clip && clip->pose) clip->pose(transform(), std::clamp(t, 0.0f, 1.0f));
}

}  // namespace engine

// PlayClock: counts active play time into the records (PlayRecord.h). One persistent instance,
// built with the game's keepers; a copy built when a scene is entered again removes itself.
//
// Active play is the app in front with a child using it: each frame's real step counts (a step
// is taken as at most kLongestStep, so a stall or a sleeping laptop adds little) while the last
// touch, click, key or mouse movement came less than kIdleSeconds ago, the app has not gone to the background
// since (the quit step: a hidden page, a minimised window, a phone's home button; frames that a
// backend still runs then do not count) and no rest screen shows. The first input after the
// background counts again. What is counted is written every kFlushSeconds of play, at the quit
// step and when the clock ends.
#pragma once

#include <optional>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"

namespace corner {

class PlayClock : public engine::Component {
 public:
  static constexpr float kIdleSeconds = 120;  // two minutes without a touch: the child has stopped
  static constexpr float kLongestStep = 0.5f;

  static PlayClock* instance();

  void Awake() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnApplicationQuit() override;

 private:
  static engine::Ref<PlayClock> _instance;
  bool kept_ = false;
  bool touched_ = false;  // an input since the start or since the background
  float lastInput_ = 0;   // unscaled time of it
  std::optional<engine::Vector3> lastMouse_;
};

}  // namespace corner

// PlayPhase: shows the puzzle screen's controls that fit the moment. Before the player starts a
// puzzle only the start button and the piece-count menu make sense; while playing, the hint,
// pause and restart buttons; once the puzzle is won or lost, the game controller's own panels
// take over and the hint and pause buttons go away. The piece-count chooser shows whenever no
// puzzle is under way (before the start and once it is over), never over a puzzle in progress.
//
// It also lowers the background music while the win or lose tune plays, so the tune is heard.
#pragma once

#include "platform/Audio.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "play/GameController.h"

namespace app {

class PlayPhase : public engine::Component {
 public:
  engine::Ref<GameController> game;
  engine::Ref<engine::GameObject> beforeStart;  // shown until a puzzle runs
  engine::Ref<engine::GameObject> whilePlaying; // shown while a puzzle runs and is not over
  engine::Ref<engine::GameObject> chooser;      // shown while no puzzle is under way
  float duckedVolume = 0.12f;                   // background music while a tune plays

  void Update() override;
  void OnDestroy() override;

 private:
  engine::Ref<engine::AudioSource> music_;
  float musicVolume_ = -1;  // the music's own volume, while ducked
};

}  // namespace app

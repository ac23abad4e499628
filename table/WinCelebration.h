// WinCelebration: something moves the moment a puzzle is won, while the full picture fades in
// behind (the game controller's own fade): confetti falls over the screen and the win banner
// bounces in; after a moment the next-picture button starts to nod, inviting the next tap.
//
// The confetti are ordinary sprites ("Confetti", sorting order 8, in front of the pieces and the
// picture, behind the UI canvas), so every renderer draws them. The banner and the button are UI
// objects; only their scale changes. In calm motion (shell/Comfort.h, asked as the win begins)
// none of this moves: no confetti, no bounce, no nod. Runs in LateUpdate on the puzzle screen.
#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Texture.h"
#include "play/GameController.h"

namespace app {

class WinCelebration : public engine::Component {
 public:
  engine::Ref<GameController> game;
  engine::Ref<engine::GameObject> banner;  // bounces in
  engine::Ref<engine::GameObject> next;    // nods once the banner is in
  int pieces = 80;                         // confetti
  float seconds = 3.5f;                    // how long the confetti falls

  void LateUpdate() override;
  bool celebrating() const { return age_ >= 0; }

 private:
  struct Bit {
    engine::Ref<engine::GameObject> object;
    engine::Vector3 velocity;
    float spin, sway;
  };
  void Begin();
  float age_ = -1;
  bool calm_ = false;
  std::vector<Bit> bits_;
  engine::TexturePtr white_;
};

}  // namespace app

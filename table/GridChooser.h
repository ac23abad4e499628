// GridChooser: the piece-count menu's pictures. Above the slider's stops sit the grids, one per
// count (2×2 … 3×5 in the first row, the larger counts a grown-up can add in a row above), each a
// button that sets the slider to its stop (built by the puzzle screen), the chosen one full, the
// others faded; beside the menu's button a picture of the chosen grid shows the current count
// while the menu is closed. The slider and its label stay the puzzle screen's own; this only
// follows the slider's value.
//
// It also follows the grown-ups' choice of larger counts (PieceCounts.h) while the screen is up:
// the slider's range, the row of larger grids and the menu's height (`menuHeight` without that
// row, `largerRowHeight` more with it). A step beyond the range taken back falls to its top.
// The menu with that row open fills the band's height beside a narrow tray, so `start` (the
// start button) steps aside while it is open (`screen`'s showSlideMenu): closing the menu starts
// the screen again with the count chosen, and the start button is back.
#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UIRect.h"
#include "shell/OnPuzzleStart.h"

namespace app {

// The alpha of the grids not chosen.
inline constexpr float kFadedGrid = 0.4f;

class GridChooser : public engine::Component {
 public:
  engine::Ref<engine::ui::Slider> slider;
  std::vector<engine::Ref<engine::ui::Image>> grids;  // one per slider stop, from 1
  engine::Ref<engine::ui::Image> current;             // the chosen grid, beside the arrow
  engine::Ref<engine::GameObject> largerRow;          // the grids after the fifth
  engine::Ref<engine::ui::UIRect> menu;
  float menuHeight = 0, largerRowHeight = 0;
  engine::Ref<OnPuzzleStart> screen;
  engine::Ref<engine::GameObject> start;

  void Update() override;

 private:
  void FollowOffer();
  int shown_ = -1;
  int offered_ = -1;
  bool startAside_ = false;
};

}  // namespace app

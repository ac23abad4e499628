// GridChooser: the piece-count menu's pictures. Above the slider's five stops sit the five grids
// (2×2 … 3×5), each a button that sets the slider to its stop (built by the puzzle screen), the
// chosen one full, the others faded; beside the menu's button a picture of the chosen
// grid shows the current count while the menu is closed. The slider and its label stay the
// puzzle screen's own; this only follows the slider's value.
#pragma once

#include <array>

#include "platform/Component.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"

namespace app {

class GridChooser : public engine::Component {
 public:
  engine::Ref<engine::ui::Slider> slider;
  std::array<engine::Ref<engine::ui::Image>, 5> grids;  // one per slider stop, 1..5
  engine::Ref<engine::ui::Image> current;               // the chosen grid, beside the arrow

  void Update() override;

 private:
  int shown_ = -1;
};

}  // namespace app

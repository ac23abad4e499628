#include "table/GridChooser.h"

#include <cmath>

#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "shell/OnPuzzleStart.h"
#include "shell/PieceCounts.h"

using namespace engine;

namespace app {

void GridChooser::FollowOffer() {
  ui::Slider* s = slider.get();
  const int offered = HighestStep();
  if (!s || offered == offered_) return;
  offered_ = offered;
  // Down within the old range first, so the screen hears of the new count.
  if (s->value() > static_cast<float>(offered)) s->set_value(static_cast<float>(offered));
  s->maxValue = static_cast<float>(offered);
  s->SetValueWithoutNotify(s->value());
  const bool larger = offered > OnPuzzleStart::kFirstSteps;
  if (GameObject* row = largerRow.get()) row->SetActive(larger);
  if (ui::UIRect* m = menu.get(); m && menuHeight > 0) m->sizeDelta.y = menuHeight + (larger ? largerRowHeight : 0);
}

void GridChooser::Update() {
  FollowOffer();
  OnPuzzleStart* puzzleScreen = screen.get();
  const bool aside = puzzleScreen && puzzleScreen->showSlideMenu && offered_ > OnPuzzleStart::kFirstSteps;
  if (aside != startAside_) {
    startAside_ = aside;
    if (GameObject* button = start.get()) button->SetActive(!aside);
  }
  ui::Slider* s = slider.get();
  if (!s) return;
  int step = static_cast<int>(std::lround(s->value()));
  if (step == shown_) return;
  shown_ = step;
  for (size_t k = 0; k < grids.size(); ++k) {
    ui::Image* img = grids[k].get();
    if (!img) continue;
    bool chosen = static_cast<int>(k) + 1 == step;
    // Faded, not shrunk: each grid is a button, and stays a finger's size.
    img->color.a = chosen ? 1.0f : kFadedGrid;
  }
  ui::Image* now = current.get();
  ui::Image* chosen = step >= 1 && step <= static_cast<int>(grids.size()) ? grids[static_cast<size_t>(step - 1)].get() : nullptr;
  if (now && chosen) now->texture = chosen->texture;
}

}  // namespace app

#include "table/GridChooser.h"

#include <cmath>

#include "platform/GameObject.h"
#include "platform/Transform.h"

using namespace engine;

namespace app {

void GridChooser::Update() {
  ui::Slider* s = slider.get();
  if (!s) return;
  int step = static_cast<int>(std::lround(s->value()));
  if (step == shown_) return;
  shown_ = step;
  for (int k = 0; k < 5; ++k) {
    ui::Image* img = grids[static_cast<size_t>(k)].get();
    if (!img) continue;
    bool chosen = k + 1 == step;
    // Faded, not shrunk: each grid is a button, and stays a finger's size.
    img->color.a = chosen ? 1.0f : 0.4f;
  }
  ui::Image* now = current.get();
  ui::Image* chosen = step >= 1 && step <= 5 ? grids[static_cast<size_t>(step - 1)].get() : nullptr;
  if (now && chosen) now->texture = chosen->texture;
}

}  // namespace app

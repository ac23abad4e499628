#include "platform/ui/ScreenShade.h"

#include <algorithm>
#include <vector>

namespace engine::ui {

namespace {
std::vector<const ScreenShade*>& Up() {
  static std::vector<const ScreenShade*> up;
  return up;
}
}  // namespace

void ScreenShade::OnEnable() { Up().push_back(this); }

void ScreenShade::OnDisable() {
  auto& up = Up();
  up.erase(std::remove(up.begin(), up.end(), this), up.end());
}

Color ScreenShade::Now() {
  Color c{0, 0, 0, 0};
  float clear = 1;
  for (const ScreenShade* s : Up()) {
    c = s->color;
    clear *= 1 - s->color.a;
  }
  c.a = 1 - clear;
  return c;
}

}  // namespace engine::ui

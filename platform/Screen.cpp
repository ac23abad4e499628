/*
 * Keeps the drawing surface's last reported size, density and full-screen flag, with defaults
 * until Set is called.
 */
#include "platform/Screen.h"

namespace engine {

namespace {
struct S {
  int w = 1280, h = 720;
  float dpi = 96;
  bool full = false;
};
S& St() {
  static S s;
  return s;
}
}  // namespace

int Screen::width() { return St().w; }
int Screen::height() { return St().h; }
float Screen::dpi() { return St().dpi; }
void Screen::Set(int w, int h, float dpi) {
  // Sizes stay at least 1, so dividing by them is defined.
  St().w = w > 0 ? w : 1;
  St().h = h > 0 ? h : 1;
  St().dpi = dpi > 0 ? dpi : 96;
}
bool Screen::fullScreen() { return St().full; }
void Screen::set_fullScreen(bool on) { St().full = on; }

}  // namespace engine

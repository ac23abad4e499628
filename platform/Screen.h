// Screen: the size of the drawing surface in pixels, as the backend reports it.
//
// width() × height() are framebuffer pixels (HiDPI screens report device pixels); dpi() is the
// pixel density the backend knows (96 when it does not). Backends call Set() when the size changes.
#pragma once

namespace engine {

namespace Screen {
int width();
int height();
float dpi();
void Set(int width, int height, float dpi = 96.0f);
// Whether the backend shows the game full screen; backends that can toggle it watch this flag.
bool fullScreen();
void set_fullScreen(bool on);
}  // namespace Screen

}  // namespace engine

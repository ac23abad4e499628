// StandIns: what the game shows in place of a shipped picture or tab template that cannot be
// opened, so that a child never meets an empty menu or a board without pieces.
//
//   TexturePtr t = GentlePicture("01_lion", 1600, 1200);  // a sunny hill under a blue sky
//   TexturePtr tab = TabTemplate();                      // assets/tab.png, or one drawn here
//
// The gentle picture is drawn in code, the same every time: a sky, a sun and two green hills, in
// the soft colours of the game's own pictures, bright enough to cut into pieces that can be told
// apart. It carries the name it is given, so a puzzle made from it keeps its picture's name (and
// saved progress key). TabTemplate logs one warning when it falls back to the drawn knob, which
// has the shipped one's size and shape (a round head on a filleted neck, pointing up, 65 x 55).
// Main thread only.
#pragma once

#include <string>

#include "platform/Texture.h"

namespace app {

engine::TexturePtr GentlePicture(std::string name, int width, int height);
engine::TexturePtr DrawnTabTemplate();
engine::TexturePtr TabTemplate();

}  // namespace app

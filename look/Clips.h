// Clips: the game's sound effects and tunes by name, as every screen plays them.
//
//   engine::AudioClipPtr click = app::Clip("click");   // assets/audio/click.ogg
//
// Each clip is decoded once per process and shared; nullptr when the file is missing (the
// player that gets it then stays silent). Main thread only.
#pragma once

#include <string>

#include "platform/Audio.h"

namespace app {

engine::AudioClipPtr Clip(const std::string& name);

}  // namespace app

// DataFolder: where a native build keeps the player's data (prefs, save data, caches).
//
// In order: $JIGSAW_DATA_DIR if set; $XDG_DATA_HOME/<app>; ~/.local/share/<app>
// ($HOME, else the current folder). The folder is created by Files::SetDataFolder.
#pragma once

#include <string>

namespace engine {

std::string DefaultDataFolder(const std::string& app);

}  // namespace engine

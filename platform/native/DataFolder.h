// DataFolder: where a native build keeps the player's data (prefs, save data, caches).
//
// In order: $JIGSAW_DATA_DIR if set; $XDG_DATA_HOME/<app>; ~/.local/share/<app>
// ($HOME, else the current folder). The folder is created by Files::SetDataFolder.
//
// CheckDataFolder makes the folder when it is missing and says, in one line, why it cannot be
// used when it cannot (a file of that name, no right to make it or to write in it): empty when
// it can. The game would otherwise start, warn in its log only and keep nothing.
#pragma once

#include <string>

namespace engine {

std::string DefaultDataFolder(const std::string& app);
std::string CheckDataFolder(const std::string& path);

}  // namespace engine

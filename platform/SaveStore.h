// SaveStore: the game's save data, integer values by key.
//
// Kept apart from Prefs in its own file ("savedata.json") in the data folder, written atomically
// on every Save; a torn or corrupt file is reported as a warning, moved aside and its readable
// values kept, as for Prefs (KeyValueFile.h). Like Prefs it follows the current data folder and
// is for the main thread only.
#pragma once

#include <string_view>

namespace engine {

namespace SaveStore {
bool Exists(std::string_view key);
int LoadInt(std::string_view key, int defaultValue = 0);
void SaveInt(std::string_view key, int value);
void Reload();
}  // namespace SaveStore

}  // namespace engine

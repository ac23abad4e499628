// Prefs: stored preferences, string, integer and float values by key.
//
// Every value lives in one small file in the data folder ("prefs.json"), loaded on first use.
// Set/Delete change the value at once in memory and write the file at once (atomically, see
// Files.h), so a killed app loses nothing; Save() writes again and is what "flush" means.
// A torn or corrupt file is reported as a warning, moved aside ("prefs.json.damaged-<time>") and
// what can still be read of it is kept (KeyValueFile.h); the game goes on.
//
// Getters return the default when the key is absent or holds another kind of value (a value keeps
// the kind it was set with; setting another kind replaces it). Floats come back bit for bit.
// Keys and texts are any UTF-8 strings; bytes that are not UTF-8 are stored as U+FFFD (with a
// warning). The values belong to the current data folder: after Files::SetDataFolder the next
// call reads the new folder's file. Main thread only.
#pragma once

#include <string>
#include <string_view>

namespace engine {

namespace Prefs {
void SetString(std::string_view key, std::string_view value);
void SetInt(std::string_view key, int value);
void SetFloat(std::string_view key, float value);
std::string GetString(std::string_view key, std::string_view defaultValue = "");
int GetInt(std::string_view key, int defaultValue = 0);
float GetFloat(std::string_view key, float defaultValue = 0.0f);
bool HasKey(std::string_view key);
void DeleteKey(std::string_view key);
void DeleteAll();
void Save();
// Forget what is in memory so the next use reads the file again (a "restart" for tests).
void Reload();
}  // namespace Prefs

}  // namespace engine

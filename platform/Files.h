// Files: the persistent data folder and whole-file reads and writes.
//
// The data folder is where prefs, save data and downloaded caches live. Backends choose it at
// start-up (desktop: $JIGSAW_DATA_DIR, else $XDG_DATA_HOME/jigsaw, else ~/.local/share/jigsaw;
// web: an IndexedDB-backed mount; tests: a temporary folder) with SetDataFolder().
//
// Paths given to these functions are relative to the data folder unless absolute. Writes are
// atomic: the bytes go to a temporary file beside the target, named for this write alone, are
// flushed, and the temporary is renamed over the target, so a crash leaves the old or the new
// content, never a torn file, and any number of writers (processes included) leave a whole file:
// the last rename wins. A writer killed mid-write leaves its "<name>.tmp-..." behind, which
// RemoveStaleTemporaries clears later.
// Reads return nothing (std::nullopt) when the file is missing or unreadable.
// After every successful write the sync hook runs (the web backend persists the mount there).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

namespace Files {
void SetDataFolder(std::string path);  // created if missing; a relative path is made absolute
const std::string& persistentDataPath();
// Joins a path relative to the data folder; absolute paths are returned unchanged.
std::string Resolve(std::string_view path);

bool Exists(std::string_view path);
std::optional<std::string> ReadText(std::string_view path);
std::optional<std::vector<uint8_t>> ReadBytes(std::string_view path);
bool WriteText(std::string_view path, std::string_view text);
bool WriteBytes(std::string_view path, const std::vector<uint8_t>& bytes);
bool Delete(std::string_view path);
// Renames a file that could not be read to "<name>.damaged-YYYYMMDD-HHMMSS" (UTC; "-2", "-3"
// added when that is taken) beside it, so nothing writes over it and a grown-up or a developer
// can find it. The new path, or nothing when the file could not be moved (errno tells why).
std::optional<std::string> MoveAside(std::string_view path);

// Removes what writers killed mid-write left beside `path` ("<name>.tmp-..." files last changed
// more than `olderThanSeconds` ago: no live writer takes that long). Returns how many.
int RemoveStaleTemporaries(std::string_view path, int olderThanSeconds = 600);

void SetSyncHook(std::function<void()> hook);

// Files that hold one JSON object of values by key (KeyValueFile.h). In the browser each tab has
// its own copy of the folder, and a save merges these by key with what another tab stored
// meanwhile (platform/web/WebApp.h); elsewhere the list is only kept. Resolved paths, each once.
void MergeByKey(std::string_view path);
const std::vector<std::string>& mergedByKey();

// Lock: holds `path` for one read-modify-write against every other process on the data folder
// (another window on the same folder): an exclusive lock (flock) on the folder that holds it, so
// no lock file is left about, taken in the constructor and given up in the destructor (or when
// the process dies). Another holder is
// waited for up to two seconds, then the write goes on unlocked with one warning, so a stopped
// process cannot freeze the game. Not nested: a second Lock on the same path in one process
// waits for the first. In the browser, where a tab has its own copy of the folder, it does
// nothing: there the save to IndexedDB merges (MergeByKey).
class Lock {
 public:
  explicit Lock(std::string_view path);
  ~Lock();
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;

 private:
  int fd_ = -1;
};
}  // namespace Files

}  // namespace engine

// Fuzz target: the bytes of the stored preferences and save data files, as a crash, a full disk
// or another program may leave them. Each input is read as both files; then a value is written,
// and the new files must parse whole, whatever the old ones held.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/Files.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/SaveStore.h"

namespace fs = std::filesystem;

namespace {
std::string folder;

bool ParsesWhole(const char* name) {
  auto text = engine::Files::ReadText(name);
  return text && engine::Json::Parse(*text).isObject();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetEcho(false);
  const char* shm = fs::is_directory("/dev/shm") ? "/dev/shm" : nullptr;
  folder = (shm ? fs::path(shm) : fs::temp_directory_path()) / ("jigsaw-fuzz-stored-" + std::to_string(::getpid()));
  engine::Files::SetDataFolder(folder);
  std::atexit([] { fs::remove_all(folder); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (const auto& e : fs::directory_iterator(folder)) fs::remove_all(e.path());
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  engine::Files::WriteText("prefs.json", bytes);
  engine::Files::WriteText("savedata.json", bytes);
  engine::Prefs::Reload();
  engine::SaveStore::Reload();
  (void)engine::Prefs::GetInt("MusicPlayer");
  (void)engine::Prefs::GetFloat("Puzzle_a_2x2_timer");
  (void)engine::Prefs::GetString("Puzzle_a_2x2");
  (void)engine::SaveStore::LoadInt("musicCheck");
  engine::Prefs::SetInt("MusicPlayer", 1);
  engine::SaveStore::SaveInt("musicCheck", 0);
  if (!ParsesWhole("prefs.json") || !ParsesWhole("savedata.json")) __builtin_trap();
  return 0;
}

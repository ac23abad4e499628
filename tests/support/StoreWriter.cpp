// store_writer DIR ID: writes the stored preferences and save data in DIR as fast as it can, as
// a second game window or browser tab on the same data folder would, until it is killed. Every
// few writes it forgets its memory and reads the files again, so a torn file written by another
// writer would be met (and moved aside as damaged, which the test looks for).
#include <cstdio>
#include <string>

#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/SaveStore.h"

using namespace engine;

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: store_writer DIR ID\n");
    return 2;
  }
  Log::SetEcho(false);
  Files::SetDataFolder(argv[1]);
  const std::string id = argv[2];
  for (unsigned i = 0;; ++i) {
    // Texts of changing length, so that a torn file is a short one.
    Prefs::SetString("Puzzle_" + id, std::string(200 + (i * 37) % 3000, static_cast<char>('a' + i % 26)));
    Prefs::SetInt("count_" + id, static_cast<int>(i));
    SaveStore::SaveInt("musicCheck", static_cast<int>(i % 2));
    if (i == 0) {
      std::printf("written\n");  // both files exist now
      std::fflush(stdout);
    }
    if (i % 8 == 0) {
      Prefs::Reload();
      SaveStore::Reload();
    }
  }
}

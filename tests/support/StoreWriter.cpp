// store_writer DIR ID: writes the stored preferences and save data in DIR as fast as it can, as
// a second game window or browser tab on the same data folder would, until it is killed. Every
// few writes it forgets its memory and reads the files again, so a torn file written by another
// writer would be met (and moved aside as damaged, which the test looks for).
//
// store_writer DIR ID COUNT: sets the preferences "ID_0" .. "ID_<COUNT-1>" one by one (each a
// write of its own), then prints "done" and exits.
//
// store_writer DIR --stickers: the sticker book of one game window on DIR, driven line by line
// from standard input, answering "ok" to each line once it is done (and written):
//   grant PICTURE INDEX     a won picture's sticker (StickerBook::Grant)
//   place PICTURE X Y TURN  a sticker dropped (StickerBook::Place)
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/SaveStore.h"
#include "shell/StickerBook.h"

using namespace engine;

namespace {

int StickerWindow() {
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream in(line);
    std::string verb, picture;
    in >> verb >> picture;
    if (verb == "grant") {
      int index = 0;
      in >> index;
      StickerBook::Grant(picture, index);
    } else if (verb == "place") {
      float x = 0, y = 0, turn = 0;
      in >> x >> y >> turn;
      StickerBook::Place(picture, {x, y}, turn);
    } else {
      std::fprintf(stderr, "store_writer: unknown line '%s'\n", line.c_str());
      return 2;
    }
    std::printf("ok\n");
    std::fflush(stdout);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: store_writer DIR ID [COUNT] | store_writer DIR --stickers\n");
    return 2;
  }
  Log::SetEcho(false);
  Files::SetDataFolder(argv[1]);
  const std::string id = argv[2];
  if (id == "--stickers") return StickerWindow();
  if (argc == 4) {
    const int count = std::stoi(argv[3]);
    for (int i = 0; i < count; ++i) Prefs::SetInt(id + "_" + std::to_string(i), i);
    std::printf("done\n");
    return 0;
  }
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

// Pictures: the ordered list of puzzle pictures and their menu thumbnails.
//
// The list is assets/pictures/pictures.json (made by tools/assets): for each picture its display
// name, its puzzle name (the texture's name, which names the puzzle and its saved progress), the
// full picture and a small thumbnail. Full pictures are large (1600 × 1200), so they are decoded
// only when a puzzle needs one and the last two stay cached across scene loads (starting again
// or coming back to the same picture is instant); thumbnails are small and decoded for the menu.
//
// No dead ends for the child: without a usable list the picture files in pictures/ are shown in
// name order, and without those one gentle picture (StandIns.h), so the menu is never empty; a
// picture or thumbnail that cannot be opened is replaced by the gentle picture under its own
// name, so the board always has pieces. Each such fallback logs a warning.
//
// After the built-in pictures come the grown-up's photos (Photos.h), in the order they were
// added: their files are in the data folder (`inDataFolder`), their puzzle name is the photo's
// id, and their sticker is drawn from the photo. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/Texture.h"

namespace app {

struct PictureInfo {
  std::string name;     // "Lion"
  std::string puzzle;   // "01_lion"
  std::string file;     // "pictures/01_lion.jpg", relative to the asset root
  std::string thumb;    // "thumbs/01_lion.jpg"
  std::string sticker = {};      // a photo's sticker (the built-in ones are "stickers/<puzzle>")
  bool inDataFolder = false;     // a photo: the files are relative to the data folder
};

class PictureLibrary {
 public:
  static PictureLibrary& Get();

  const std::vector<PictureInfo>& pictures();
  int count() { return static_cast<int>(pictures().size()); }
  // The full picture, named after its puzzle name (the gentle picture when it cannot be read).
  engine::TexturePtr Full(int index);
  engine::TexturePtr Thumbnail(int index);
  // The sticker of the picture with this puzzle name (nullptr when it cannot be read): a photo's
  // from the data folder, others from assets/stickers/.
  engine::TexturePtr Sticker(const std::string& puzzle);
  bool IsPhoto(const std::string& puzzle);
  // How many of the pictures are built in (the photos follow them).
  int builtIn();
  // Forgets the list and the cache (the asset root changed; tests).
  void Reset();

 private:
  bool loaded_ = false;
  int builtIn_ = 0;
  std::vector<PictureInfo> list_;
  struct Cached {
    int index;
    engine::TexturePtr texture;
  };
  std::vector<Cached> cache_;  // most recent last
};

}  // namespace app

// Photos: the grown-up's own pictures, kept in the data folder and nowhere else (a child's photo
// is personal data: nothing here sends, uploads or logs its pixels).
//
//   Photos::Added a = Photos::Add(bytes);   // a.id, or a.message when the file was refused
//   for (const Photo& p : Photos::All()) ...
//   Photos::SetCrop(a.id, 0.2f);            // the crop window moved towards the left or top
//   Photos::Remove(a.id);
//
// Add prepares the bytes (PhotoImport.h: limits, EXIF orientation, scaled to cover the picture
// shape) and keeps four files under "photos/" in the data folder, each written atomically
// (Files.h): "<id>-source.jpg" (the upright photo just covering the picture, from which a moved
// crop is cut again), "<id>.jpg" (the picture, kWidth × kHeight), "<id>-thumb.jpg" and
// "<id>-sticker.png"; then its record in "photos.json" (KeyValueFile.h: written at once and
// atomically, a damaged file moved aside and what can be read of it kept). The record is written
// last, so a process killed half way leaves no photo, only files that nothing names (the next
// Add clears those left untouched for ten minutes); a record whose picture file is gone is not
// listed. A refused file leaves nothing behind.
//
// The id ("photo_" and the time it was added, in hex, with a tag of its bytes; a record under any
// other key is ignored, since an id names files) is the photo's
// puzzle name: its progress, its puzzle in progress and its sticker are kept under it. All()
// lists the photos in the order they were added. The picture list (Pictures.h) shows them after
// the built-in pictures; every change here makes it read the list again. Main thread only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/Texture.h"

struct Photo {
  std::string id;
  float crop = 0.5f;  // where the picture lies along the photo's longer side, 0..1
};

namespace Photos {

inline constexpr const char* kFileName = "photos.json";
inline constexpr const char* kFolder = "photos/";

struct Added {
  std::string id;                // empty when refused
  std::string message;           // why it was refused, for a grown-up
  engine::TexturePtr picture;    // the picture as cut, when added
  bool ok() const { return !id.empty(); }
};

Added Add(const std::vector<uint8_t>& bytes);
// False when there is no such photo. The files go after the record.
bool Remove(std::string_view id);
// Cuts the picture, its thumbnail and sticker again at `crop`; false when the photo is unknown
// or its source cannot be read.
bool SetCrop(std::string_view id, float crop);
std::vector<Photo> All();
const Photo* Find(std::string_view id);

std::string PictureFile(std::string_view id);
std::string SourceFile(std::string_view id);
std::string ThumbFile(std::string_view id);
std::string StickerFile(std::string_view id);
// The stored upright source, decoded (nullptr when it cannot be read).
engine::TexturePtr Source(std::string_view id);

// Forget memory so the next use reads the file again (a restart, for tests).
void Reload();

}  // namespace Photos

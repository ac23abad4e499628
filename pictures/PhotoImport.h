// PhotoImport: a grown-up's photo file made into a picture of the game.
//
//   PhotoImport::Prepared p = PhotoImport::Prepare(bytes);       // p.source, or p.message
//   TexturePtr picture = PhotoImport::Crop(*p.source, 0.5f);     // kWidth × kHeight, centred
//
// The bytes are outside input (a file dropped on the window, picked in the browser, named on
// the command line) and go through the project's decoder and its limits (ImageCodec.h: the size
// is read from the header before anything is decoded). A file that is refused gets a message a
// grown-up can act on (empty, not a picture, too large, damaged or cut short, too small) and no
// texture. A JPEG must end in its end-of-image marker: the decoder would fill a file cut short
// (a download or a copy that stopped) with grey and call it whole.
//
// The camera's EXIF orientation (tag 0x0112 of the first image directory, 1..8) is honoured, so
// a phone photo taken upright or sideways comes out the way it was seen; a missing or unreadable
// tag counts as 1 (as stored). The upright photo is then scaled, keeping its shape, until it
// just covers the game's picture shape (kWidth × kHeight, 4:3): `source` is that, one side
// exactly the picture's and the other at least as long. Crop(source, at) cuts the picture out
// of it: `at` 0 takes the left (or top) end of the longer side, 1 the right (or bottom), 0.5 the
// middle. Thumbnail and Sticker are drawn from a picture: the menu's thumbnail at the shipped
// thumbnails' size, and a round sticker (the picture's middle, with a white rim) as the shipped
// stickers are. Any thread; the textures are not shared until returned.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Texture.h"

namespace app::PhotoImport {

inline constexpr int kWidth = 1600, kHeight = 1200;            // the game's pictures
inline constexpr int kThumbWidth = 216, kThumbHeight = 162;    // the menu's thumbnails
inline constexpr int kStickerSide = 256;
// Smaller photos make mush of a puzzle: the shorter side must reach this.
inline constexpr int kMinShortSide = 300;

// The EXIF orientation of a JPEG, 1..8; 1 when there is none or it cannot be read.
int Orientation(const uint8_t* bytes, size_t size);
// Whether a JPEG's segments and scans run to its end-of-image marker.
bool JpegComplete(const uint8_t* bytes, size_t size);
// The picture as seen: `stored` turned and mirrored as EXIF `orientation` asks.
engine::TexturePtr Upright(const engine::Texture& stored, int orientation);

struct Prepared {
  engine::TexturePtr source;  // upright, just covering kWidth × kHeight; nullptr when refused
  std::string message;        // why it was refused, for a grown-up
  int width = 0, height = 0;  // the photo as seen, when it could be read
};
Prepared Prepare(const std::vector<uint8_t>& bytes);

engine::TexturePtr Crop(const engine::Texture& source, float at);
engine::TexturePtr Thumbnail(const engine::Texture& picture);
engine::TexturePtr Sticker(const engine::Texture& picture);
// `from` resampled to w × h (an area average when smaller, bilinear when larger).
engine::TexturePtr Resized(const engine::Texture& from, int w, int h);

}  // namespace app::PhotoImport

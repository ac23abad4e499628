// StickerBook: the stickers the child has won and where they lie on the sticker board, kept in
// the data folder ("stickers.json"), one entry per picture.
//
//   if (StickerBook::Grant("01_lion", 0)) ...   // a new sticker, in the lion's slot
//   for (auto& [picture, s] : StickerBook::All()) ...
//   StickerBook::Place("01_lion", {2.5f, -1}, 15);
//
// A picture gives its sticker once: winning it again changes nothing (the board is the record of
// the pictures done, not of how often). A new sticker starts in its picture's slot on the board
// and is marked `fresh` until the board has shown it. Every change is written at once and
// atomically (platform/KeyValueFile.h), so a killed app keeps the board as it was at the last
// drop, and a write changes only its own sticker, so a second window on the same data folder
// keeps the stickers the first one won; an unreadable file is reported and the board starts
// empty.
//
// Board coordinates are world units of the sticker board, centred on the board: it spans
// kBoardSize, and Slot(i) gives picture i's starting place on a grid of kColumns × kRows.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"

struct Sticker {
  engine::Vector2 position;  // board coordinates of its centre
  float turn = 0;            // degrees, counter-clockwise
  int order = 0;             // drawing order: the higher lies on top
  bool fresh = true;         // won, not yet shown on the board
};

namespace StickerBook {

inline constexpr const char* kFileName = "stickers.json";
inline constexpr engine::Vector2 kBoardSize{16, 9};
inline constexpr int kColumns = 6;
inline constexpr int kRows = 3;
inline constexpr float kStickerSize = 2.6f;  // world units, the side of a sticker's picture

// Picture i's starting place (slots wrap round after kColumns × kRows).
engine::Vector2 Slot(int pictureIndex);
// Adds the picture's sticker unless it is already there; true when added.
bool Grant(std::string_view picture, int pictureIndex);
bool Has(std::string_view picture);
// The stickers by picture name.
const std::map<std::string, Sticker, std::less<>>& All();
// The picture names, bottom sticker first.
std::vector<std::string> InDrawingOrder();
// Moves and turns a sticker and puts it on top of the others; nothing for an unknown picture.
void Place(std::string_view picture, engine::Vector2 position, float turn);
// Takes the picture's sticker off the board (a grown-up removed the photo it was drawn from).
void Remove(std::string_view picture);
// Marks every sticker as shown.
void MarkShown();
// Forget memory so the next use reads the file again (a restart, for tests).
void Reload();

}  // namespace StickerBook

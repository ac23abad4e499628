// PhotoKeeper: what a grown-up does with photos, the same from every door (`jigsaw add-picture`,
// a file dropped on the window, the browser's file input, the photos panel).
//
//   PhotoKeeper::Outcome o = PhotoKeeper::Add(bytes);   // o.message says what happened
//   PhotoKeeper::Remove(o.id);
//
// Add keeps the photo (Photos.h) and judges its picture with the detail measure
// (PictureDetail.h) at each count the piece-count menu offers (OnPuzzleStart.h): the message
// names the counts at which it makes a fair puzzle, and says when it makes one at none (a flat
// sky): the photo is kept either way, the grown-up decides. Remove takes away the photo, its
// files, its sticker, its puzzles in progress and their progress, so nothing of it stays.
// Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Texture.h"

namespace app::PhotoKeeper {

struct Outcome {
  std::string id;            // empty when the file was refused
  std::string message;       // for the grown-up
  std::vector<int> fair;     // the piece counts at which it makes a fair puzzle
  bool ok() const { return !id.empty(); }
};

Outcome Add(const std::vector<uint8_t>& bytes);
// The counts the menu offers at which `picture` makes a fair puzzle, smallest first.
std::vector<int> FairCounts(const engine::Texture& picture);
// "A fair puzzle at 4, 6 and 9 pieces." and the like.
std::string FairWords(const std::vector<int>& fair);
bool Remove(const std::string& id);

}  // namespace app::PhotoKeeper

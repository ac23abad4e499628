#include "photos/PhotoKeeper.h"

#include "generation/PuzzleGenerator_Runtime.h"
#include "pictures/PictureDetail.h"
#include "pictures/Photos.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "shell/OnPuzzleStart.h"
#include "shell/StickerBook.h"
#include "table/PuzzleInProgress.h"

using namespace engine;

namespace app::PhotoKeeper {

namespace {
// The slider's stops, 1..5.
constexpr int kSteps = 5;
}  // namespace

std::vector<int> FairCounts(const Texture& picture) {
  std::vector<int> fair;
  for (int step = 1; step <= kSteps; ++step)
    if (const OnPuzzleStart::PieceStep* s = OnPuzzleStart::StepFor(step))
      if (JudgeDetail(picture, s->cols, s->rows).fair()) fair.push_back(s->cols * s->rows);
  return fair;
}

std::string FairWords(const std::vector<int>& fair) {
  if (fair.empty())
    return "It is too plain for a fair puzzle at any count: its pieces would show too little or look alike.";
  std::string counts;
  for (size_t i = 0; i < fair.size(); ++i) {
    if (i > 0) counts += i + 1 == fair.size() ? " and " : ", ";
    counts += std::to_string(fair[i]);
  }
  std::string words = "It makes a fair puzzle at " + counts + " pieces.";
  if (fair.size() < kSteps) words += " At more pieces, some would show too little or look alike.";
  return words;
}

Outcome Add(const std::vector<uint8_t>& bytes) {
  Outcome o;
  Photos::Added a = Photos::Add(bytes);
  if (!a.ok()) {
    o.message = a.message;
    return o;
  }
  o.id = a.id;
  o.fair = FairCounts(*a.picture);
  o.message = "Photo added. " + FairWords(o.fair);
  return o;
}

bool Remove(const std::string& id) {
  if (!Photos::Remove(id)) return false;
  StickerBook::Remove(id);
  for (int step = 1; step <= kSteps; ++step)
    if (const OnPuzzleStart::PieceStep* s = OnPuzzleStart::StepFor(step)) {
      const std::string key = PuzzleGenerator_Runtime::PuzzleName(id, s->cols, s->rows);
      PuzzleRecords::Forget(key);
      if (Prefs::HasKey(key)) Prefs::DeleteKey(key);
    }
  return true;
}

}  // namespace app::PhotoKeeper

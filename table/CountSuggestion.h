// CountSuggestion: after three quick, clean finishes at a count the puzzle screen suggests the
// next count up; after two struggles, the next one down. The suggestion is a picture, not words:
// that count's grid button in the piece-count menu glows and bounces, and so does the menu's
// button while the menu is closed, until another count is chosen.
//
// A finish, as `CountCoach` watches one puzzle from the start (or its return) to its end:
//   - quick: at most kQuickSecondsPerPiece of play per piece placed (game time: a pause stops it);
//   - clean: no hint asked, and at most one miss in four pieces, a miss being a piece let go
//     over the board that did not snap home (pieces put down in the tray are only tidied);
//   - a struggle: the time ran out, or more than kSlowSecondsPerPiece per piece, or a miss for
//     every piece or more, or two hints or more.
// Only the last finishes count (kKept, the newest last), and only while they are all at the count
// now chosen: choosing another count starts its streak afresh. They are kept in the preferences
// ("CountHistory": one "step:pieces:seconds:misses:hints:won" per finish, ";" between), so the
// streak survives a restart; an entry that cannot be read is left out.
#pragma once

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/ui/Image.h"
#include "play/GameController.h"
#include "shell/OnPuzzleStart.h"

namespace app {

struct Finish {
  int step = 0;      // the slider position played (1 = 4 pieces)
  int pieces = 0;    // pieces placed while watched
  float seconds = 0; // of play
  int misses = 0;
  int hints = 0;
  bool won = true;   // false: the time ran out
};

inline constexpr float kQuickSecondsPerPiece = 6;
inline constexpr float kSlowSecondsPerPiece = 20;
inline constexpr int kQuickRun = 3, kStruggleRun = 2, kKept = 8;

bool QuickAndClean(const Finish& f);
bool Struggle(const Finish& f);
// The step to suggest after `history` (oldest first) with `step` chosen and steps up to
// `highest` offered; 0 for none.
int SuggestedStep(const std::vector<Finish>& history, int step, int highest);

// The stored history, and one more finish added to it (the oldest beyond kKept dropped).
std::vector<Finish> LoadFinishes();
void RecordFinish(const Finish& f);
std::string FormatFinishes(const std::vector<Finish>& history);
std::vector<Finish> ParseFinishes(const std::string& text);

// On the puzzle screen's manager: watches the game to record each finish, and shows the
// suggestion: `grids` (the menu's grid buttons, from step 1) bounce, and the glows drawn under
// them (`glows`, one per grid) and under the menu's button (`menuGlow`) pulse.
class CountCoach : public engine::Component {
 public:
  engine::Ref<GameController> game;
  engine::Ref<OnPuzzleStart> screen;
  engine::Rect board;  // where the picture lies, world units (x, y = bottom-left)
  std::vector<engine::Ref<engine::GameObject>> grids, glows;
  engine::Ref<engine::GameObject> menuGlow;

  void Update() override;
  int suggested() const { return suggested_; }

 private:
  void Watch(GameController& g);
  void Show(int step);
  void Animate();
  engine::ui::Image* GridImage(int step) const;
  int StepPlayed() const;
  bool watching_ = false, finished_ = false;
  int heldPiece_ = -1, loose_ = 0, looseAtStart_ = 0;
  Finish now_;
  bool hintShown_ = false;
  int suggested_ = 0, shownFor_ = -1, offeredFor_ = -1;
  float clock_ = 0;
};

}  // namespace app

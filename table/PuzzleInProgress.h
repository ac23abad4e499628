// PuzzleInProgress: the puzzle under way comes back as it was left. When the app is killed, goes
// to the background or the child leaves the puzzle screen, the next time the same picture is
// opened at the same count the puzzle is there again at once: the same cut, the same pieces
// placed, the loose ones where they lay, picked in the same order.
//
// The record. One per picture and count, in its own file in the data folder ("inprogress.json",
// KeyValueFile.h: written at once and atomically; a damaged file is moved aside and whatever can
// be read of it kept), under the puzzle object's name ("Puzzle_<picture>_<cols>x<rows>"):
//   {"seed": 417, "cols": 3, "rows": 3, "screen": [2532, 1170],
//    "loose": [[4, 1.21, -0.30], [0, -0.42, -0.71], ...]}
// `seed` is the cut's (PuzzleGenerator_Runtime::seedUsed): cut again with it, the picture gives the
// same pieces. `loose` lists the pieces away from home in the moved list's order, each with its
// place relative to the board's top-left corner in board widths and heights; every other piece is
// placed. On a screen of another size (a window resized, a phone turned) the table has another
// shape, and the loose pieces go from there to its nearest free slots (LoosePieces).
//
// The stored progress text under the same name in the preferences stays as it was: the game
// controller writes it at quit and the generation entry deletes it at every cut, this one
// included. The record is what brings the puzzle back; the progress text is not read for it.
//
// When it is written: at every release of a piece (placed or dropped: the gliding pieces count at
// their glides' ends), whenever the pieces come to rest after moving (the scatter, a piece sent
// back into reach), at the quit step (killed next, or the background) and as the screen goes.
// Never while nothing moves. A finished puzzle leaves no record; StartAfresh (the restart
// button) drops it, and the next cut starts a record of its own.
//
// When it is read: on the screen's first frame, if no puzzle runs yet. A record that does not fit
// (another count, a piece out of range or twice, nothing loose, a cut of another size) is
// dropped with a warning and the screen starts as new.
//
// Add it to "GameManager" after the screen's other parts. Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "generation/PuzzleGenerator_Runtime.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "play/GameController.h"
#include "play/PuzzleController.h"
#include "shell/OnPuzzleStart.h"
#include "table/LoosePieces.h"

namespace app {

struct PuzzleRecord {
  int32_t seed = 0;
  int cols = 0, rows = 0;
  engine::Vector2 screen;  // the screen's size in pixels when it was left
  struct Loose {
    int index = 0;
    engine::Vector2 at;  // from the board's top-left corner, in board widths and heights
  };
  std::vector<Loose> loose;  // the moved list's order: the first is picked first

  // Why it cannot be the puzzle of `cols` × `rows` pieces; empty when it can.
  std::string Misfit(int cols, int rows) const;
};

namespace PuzzleRecords {
inline constexpr const char* kFileName = "inprogress.json";
std::optional<PuzzleRecord> Find(std::string_view key);
void Keep(std::string_view key, const PuzzleRecord& record);
void Forget(std::string_view key);
// Forget what is in memory so the next use reads the file again (a restart, for tests).
void Reload();
}  // namespace PuzzleRecords

class PuzzleInProgress : public engine::Component {
 public:
  engine::Ref<GameController> game;
  engine::Ref<OnPuzzleStart> screen;
  engine::Ref<PuzzleGenerator_Runtime> cutter;
  engine::Ref<LoosePieces> loose;

  void Update() override;
  void LateUpdate() override;
  void OnApplicationQuit() override;
  void OnDestroy() override;

  // Starting afresh: the record goes and nothing more is written on this screen.
  void StartAfresh();

  // The record of a running puzzle cut with `seed`.
  static PuzzleRecord Take(const PuzzleController& p, int32_t seed);
  // Lays a freshly cut puzzle out as `r` says: placed pieces home with their assembled look,
  // loose ones at rest at their places. False (and nothing changed) when `r` does not fit it.
  static bool LayOut(PuzzleController& p, const PuzzleRecord& r);

 private:
  std::string Key() const;
  void Bring();
  void Write(bool force);

  bool tried_ = false;     // the first frame's look for a record is done
  bool dirty_ = false;     // pieces moved since the last write
  bool done_ = false;      // finished or started afresh: nothing more to keep
  std::string written_;    // the last record written, as text
  std::string key_;        // the running puzzle's name
  int32_t seed_ = 0;
};

}  // namespace app

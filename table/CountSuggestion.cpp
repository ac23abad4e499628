#include "table/CountSuggestion.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "catalogue/Names.h"
#include "platform/Camera.h"
#include "platform/Input.h"
#include "platform/Prefs.h"
#include "platform/Time.h"
#include "platform/ui/Image.h"
#include "shell/PieceCounts.h"
#include "table/GridChooser.h"

using namespace engine;

namespace app {

bool QuickAndClean(const Finish& f) {
  return f.won && f.pieces > 0 && f.seconds <= kQuickSecondsPerPiece * f.pieces && f.hints == 0 &&
         f.misses * 4 <= f.pieces;
}

bool Struggle(const Finish& f) {
  return !f.won || f.seconds > kSlowSecondsPerPiece * std::max(f.pieces, 1) || f.misses >= std::max(f.pieces, 1) ||
         f.hints >= 2;
}

int SuggestedStep(const std::vector<Finish>& history, int step, int highest) {
  // How many of the newest finishes, in a row, are at this step and pass `test`.
  auto run = [&](bool (*test)(const Finish&)) {
    int n = 0;
    for (auto it = history.rbegin(); it != history.rend() && it->step == step && test(*it); ++it) ++n;
    return n;
  };
  if (step < highest && run(QuickAndClean) >= kQuickRun) return step + 1;
  if (step > 1 && run(Struggle) >= kStruggleRun) return step - 1;
  return 0;
}

std::string FormatFinishes(const std::vector<Finish>& history) {
  std::string out;
  for (const Finish& f : history) {
    char entry[96];
    std::snprintf(entry, sizeof entry, "%s%d:%d:%.1f:%d:%d:%d", out.empty() ? "" : ";", f.step, f.pieces, f.seconds,
                  f.misses, f.hints, f.won ? 1 : 0);
    out += entry;
  }
  return out;
}

std::vector<Finish> ParseFinishes(const std::string& text) {
  std::vector<Finish> out;
  std::stringstream all(text);
  std::string entry;
  while (std::getline(all, entry, ';')) {
    Finish f;
    int won = 0;
    char end = 0;
    if (std::sscanf(entry.c_str(), "%d:%d:%f:%d:%d:%d%c", &f.step, &f.pieces, &f.seconds, &f.misses, &f.hints, &won,
                    &end) != 6)
      continue;  // damaged, or more than a finish
    if (f.step < 1 || f.pieces < 0 || f.misses < 0 || f.hints < 0 || !std::isfinite(f.seconds) || f.seconds < 0 ||
        (won != 0 && won != 1))
      continue;
    f.won = won == 1;
    out.push_back(f);
  }
  return out;
}

std::vector<Finish> LoadFinishes() { return ParseFinishes(Prefs::GetString(names::prefs::CountHistory)); }

void RecordFinish(const Finish& f) {
  std::vector<Finish> history = LoadFinishes();
  history.push_back(f);
  if (history.size() > static_cast<size_t>(kKept)) history.erase(history.begin(), history.end() - kKept);
  Prefs::SetString(names::prefs::CountHistory, FormatFinishes(history));
}

int CountCoach::StepPlayed() const {
  const OnPuzzleStart* s = screen.get();
  if (!s) return 0;
  for (int step = 1; step <= OnPuzzleStart::StepCount(); ++step) {
    const OnPuzzleStart::PieceStep* p = OnPuzzleStart::StepFor(step);
    if (p->cols == s->cols && p->rows == s->rows) return step;
  }
  return 0;
}

void CountCoach::Watch(GameController& g) {
  PuzzleController* p = g.puzzle.get();
  const bool playing = g.enabled() && p && p->movedPieces && !g.gameFinished;
  if (!watching_) {
    if (!playing || finished_) return;
    watching_ = true;
    now_ = Finish{};
    now_.step = StepPlayed();
    looseAtStart_ = loose_ = static_cast<int>(p->movedPieces->size());
    heldPiece_ = -1;
    hintShown_ = false;
  }
  if (p && p->movedPieces) {
    // Pieces only leave the loose list as they go home; more loose pieces than a frame ago is
    // the scatter of a start (or of the restart button): the finish is timed from there.
    const int loose = static_cast<int>(p->movedPieces->size());
    if (loose > loose_) {
      now_.seconds = 0;
      now_.misses = now_.hints = 0;
      looseAtStart_ = loose;
    }
    loose_ = loose;
  }
  if (playing) {
    now_.seconds += Time::deltaTime();
    if (g.showHint && !hintShown_) ++now_.hints;
    hintShown_ = g.showHint;
    // Runs after the game's own Update, so a release this frame has been judged: a piece that
    // snapped home has left the loose list.
    if (heldPiece_ >= 0 && p->currentPiece < 0) {
      bool home = !p->movedPieces || std::find(p->movedPieces->begin(), p->movedPieces->end(), heldPiece_) ==
                                         p->movedPieces->end();
      Camera* cam = g.gameCamera.get();
      Vector3 at = cam ? cam->ScreenToWorldPoint(Input::mousePosition()) : Vector3{};
      bool overBoard = cam && at.x >= board.x && at.x <= board.xMax() && at.y >= board.y && at.y <= board.yMax();
      if (!home && overBoard) ++now_.misses;
    }
    heldPiece_ = p->currentPiece;
    return;
  }
  // Over: a win (every piece home) or the time run out.
  watching_ = false;
  finished_ = true;
  if (!p || !g.gameFinished || now_.step == 0) return;
  now_.won = p->IsAssembled();
  now_.pieces = std::max(0, looseAtStart_ - static_cast<int>(p->movedPieces ? p->movedPieces->size() : 0));
  if (now_.won ? now_.pieces == 0 : now_.seconds <= 0) return;
  RecordFinish(now_);
  shownFor_ = -1;  // judge again with this one
}

ui::Image* CountCoach::GridImage(int step) const {
  GameObject* g = step >= 1 && step <= static_cast<int>(grids.size()) ? grids[static_cast<size_t>(step - 1)].get() : nullptr;
  return g ? g->GetComponent<ui::Image>() : nullptr;
}

void CountCoach::Show(int step) {
  if (ui::Image* was = GridImage(suggested_); was && suggested_ != step) was->color.a = kFadedGrid;
  suggested_ = SuggestedStep(LoadFinishes(), step, HighestStep());
  for (size_t k = 0; k < glows.size(); ++k)
    if (GameObject* g = glows[k].get()) g->SetActive(static_cast<int>(k) + 1 == suggested_);
  for (size_t k = 0; k < grids.size(); ++k)
    if (GameObject* g = grids[k].get()) g->transform().set_localScale({1, 1, 1});
  if (GameObject* g = menuGlow.get()) g->SetActive(suggested_ > 0);
}

void CountCoach::Animate() {
  if (suggested_ <= 0) return;
  clock_ += Time::unscaledDeltaTime();
  // A slow breath: the glows brighten and fade, the suggested grid grows a little and back.
  const float wave = 0.5f + 0.5f * std::sin(clock_ * 2 * Mathf::PI / 1.4f);
  for (GameObject* g : {suggested_ <= static_cast<int>(glows.size()) ? glows[static_cast<size_t>(suggested_ - 1)].get() : nullptr,
                        menuGlow.get()})
    if (g)
      if (auto* img = g->GetComponent<ui::Image>()) img->color.a = 0.45f + 0.5f * wave;
  if (ui::Image* g = GridImage(suggested_)) {
    g->color.a = 1;  // full, like the chosen one: this is the one to look at
    float s = 1 + 0.1f * wave;
    g->transform().set_localScale({s, s, 1});
  }
}

void CountCoach::Update() {
  if (GameController* g = game.get()) Watch(*g);
  const OnPuzzleStart* s = screen.get();
  // The count chosen now: the slider's, which a grid button or the slider may change.
  int step = s && s->mainSlider ? static_cast<int>(s->mainSlider->value()) : 0;
  // Judged again for another count, a new finish, or the larger counts given or taken back.
  if (step != shownFor_ || HighestStep() != offeredFor_) {
    shownFor_ = step;
    offeredFor_ = HighestStep();
    Show(step);
  }
  Animate();
}

}  // namespace app

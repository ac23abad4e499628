#include "table/PuzzleInProgress.h"

#include <algorithm>
#include <cmath>

#include "platform/KeyValueFile.h"
#include "platform/Log.h"
#include "platform/Screen.h"

using namespace engine;

namespace app {

namespace {

struct Codec {
  static std::optional<PuzzleRecord> Read(const JsonValue& v) {
    if (!v.isObject()) return std::nullopt;
    std::optional<int> seed = v["seed"].TryInt(), cols = v["cols"].TryInt(), rows = v["rows"].TryInt();
    JsonValue loose = v["loose"];
    if (!seed || !cols || !rows || !loose.isArray()) return std::nullopt;
    PuzzleRecord r;
    r.seed = *seed;
    r.cols = *cols;
    r.rows = *rows;
    if (JsonValue sc = v["screen"]; sc.isArray() && sc.size() == 2)
      r.screen = {static_cast<float>(sc[0].AsDouble(0)), static_cast<float>(sc[1].AsDouble(0))};
    for (size_t k = 0; k < loose.size(); ++k) {
      JsonValue e = loose[k];
      std::optional<int> i = e[0].TryInt();
      std::optional<double> x = e[1].TryDouble(), y = e[2].TryDouble();
      if (!e.isArray() || e.size() != 3 || !i || !x || !y || !std::isfinite(*x) || !std::isfinite(*y))
        return std::nullopt;
      r.loose.push_back({*i, {static_cast<float>(*x), static_cast<float>(*y)}});
    }
    return r;
  }
  static nlohmann::json Write(const PuzzleRecord& r) {
    nlohmann::json loose = nlohmann::json::array();
    for (const PuzzleRecord::Loose& l : r.loose) loose.push_back({l.index, l.at.x, l.at.y});
    return {{"seed", r.seed}, {"cols", r.cols}, {"rows", r.rows}, {"screen", {r.screen.x, r.screen.y}}, {"loose", loose}};
  }
};

KeyValueFile<PuzzleRecord, Codec>& Store() {
  static KeyValueFile<PuzzleRecord, Codec> store(PuzzleRecords::kFileName, "Puzzles in progress");
  return store;
}

// The board's top-left corner and size in the world: the picture's outline.
struct Board {
  Vector2 topLeft, size;
};
Board BoardOf(const PuzzleController& p) {
  const Bounds& b = p.puzzleDefaultBounds;
  return {{b.min().x, b.max().y}, {b.size().x, b.size().y}};
}

bool Gliding(const PuzzleController& p, int i) {
  return p.piecesInMovement && std::find(p.piecesInMovement->begin(), p.piecesInMovement->end(), i) !=
                                   p.piecesInMovement->end();
}

std::string Text(const PuzzleRecord& r) { return Codec::Write(r).dump(); }

}  // namespace

std::string PuzzleRecord::Misfit(int wantCols, int wantRows) const {
  if (cols != wantCols || rows != wantRows)
    return "it is for " + std::to_string(cols) + "x" + std::to_string(rows) + " pieces";
  const int n = cols * rows;
  if (loose.empty()) return "no piece is loose";
  std::vector<bool> seen(static_cast<size_t>(std::max(0, n)), false);
  for (const Loose& l : loose) {
    if (l.index < 0 || l.index >= n) return "piece " + std::to_string(l.index) + " is out of range";
    if (seen[static_cast<size_t>(l.index)]) return "piece " + std::to_string(l.index) + " is listed twice";
    seen[static_cast<size_t>(l.index)] = true;
    // Far off the board is no place a child left a piece.
    if (std::fabs(l.at.x) > 10 || std::fabs(l.at.y) > 10) return "piece " + std::to_string(l.index) + " lies far away";
  }
  return "";
}

std::optional<PuzzleRecord> PuzzleRecords::Find(std::string_view key) {
  const PuzzleRecord* r = Store().Find(key);
  return r ? std::optional<PuzzleRecord>(*r) : std::nullopt;
}
void PuzzleRecords::Keep(std::string_view key, const PuzzleRecord& record) { Store().Set(key, record); }
void PuzzleRecords::Forget(std::string_view key) {
  if (Store().Has(key)) Store().Erase(key);
}

void PuzzleRecords::Reload() { Store().Reload(); }

PuzzleRecord PuzzleInProgress::Take(const PuzzleController& p, int32_t seed) {
  PuzzleRecord r;
  r.seed = seed;
  if (!p.pieces || !p.movedPieces) return r;
  const Board board = BoardOf(p);
  const int n = static_cast<int>(p.pieces->size());
  std::vector<bool> seen(static_cast<size_t>(n), false);
  for (int i : *p.movedPieces) {
    if (i < 0 || i >= n || seen[static_cast<size_t>(i)]) continue;
    seen[static_cast<size_t>(i)] = true;
    const PuzzlePiece& piece = (*p.pieces)[i];
    Transform* t = piece.transform();
    if (!t) continue;
    // A gliding piece is kept where its glide ends: that is where it will lie.
    Vector3 at = t->position();
    if (Gliding(p, i) && i != p.currentPiece)
      at = piece.useLocalSpace ? p.transform().TransformPoint(piece.targetPosition) : piece.targetPosition;
    Vector2 rel{(at.x - board.topLeft.x) / std::max(1e-4f, board.size.x),
                (at.y - board.topLeft.y) / std::max(1e-4f, board.size.y)};
    r.loose.push_back({i, rel});
  }
  return r;
}

bool PuzzleInProgress::LayOut(PuzzleController& p, const PuzzleRecord& r) {
  if (!p.pieces || !p.movedPieces || !p.piecesInMovement) return false;
  const int n = static_cast<int>(p.pieces->size());
  if (n != r.cols * r.rows || !r.Misfit(r.cols, r.rows).empty()) return false;
  const Board board = BoardOf(p);
  p.piecesInMovement->clear();
  p.movedPieces->clear();
  p.currentPiece = -1;
  std::vector<bool> loose(static_cast<size_t>(n), false);
  for (const PuzzleRecord::Loose& l : r.loose) {
    loose[static_cast<size_t>(l.index)] = true;
    p.movedPieces->push_back(l.index);
    PuzzlePiece& piece = (*p.pieces)[l.index];
    Transform* t = piece.transform();
    if (!t) continue;
    // Loose pieces rest in the world plane z = 0, as the scatter leaves them.
    Vector3 at{board.topLeft.x + l.at.x * board.size.x, board.topLeft.y + l.at.y * board.size.y, 0};
    t->set_position(at);
    piece.StartMovement(at, false, piece.movementTime);
    piece.velocity = Vector3::zero();
  }
  for (int i = 0; i < n; ++i) {
    if (loose[static_cast<size_t>(i)]) continue;
    PuzzlePiece& piece = (*p.pieces)[i];
    Transform* t = piece.transform();
    if (!t) continue;
    t->set_localPosition(piece.startPosition);
    t->set_localRotation(piece.startRotation);
    piece.StartMovement(piece.startPosition, true, piece.movementTime);
    piece.velocity = Vector3::zero();
    piece.TakeHomeLook();
  }
  return true;
}

std::string PuzzleInProgress::Key() const {
  PuzzleGenerator_Runtime* c = cutter.get();
  OnPuzzleStart* s = screen.get();
  if (!c || !c->image || !s) return "";
  return PuzzleGenerator_Runtime::PuzzleName(c->image->name(), s->cols, s->rows);
}

void PuzzleInProgress::Update() {
  if (tried_) return;
  tried_ = true;
  Bring();
}

void PuzzleInProgress::Bring() {
  GameController* g = game.get();
  OnPuzzleStart* s = screen.get();
  PuzzleGenerator_Runtime* c = cutter.get();
  const std::string key = Key();
  if (!g || !s || !c || key.empty() || (g->enabled() && g->puzzle)) return;
  std::optional<PuzzleRecord> r = PuzzleRecords::Find(key);
  if (!r) return;
  if (std::string why = r->Misfit(s->cols, s->rows); !why.empty()) {
    Log::Warning("The puzzle in progress " + key + " cannot come back (" + why + "); it starts afresh");
    PuzzleRecords::Forget(key);
    return;
  }
  c->seedOverride = r->seed;
  s->OnGeneratorPuzzleStart();  // the same cut: the generation entry drops the progress text as at every cut
  c->seedOverride.reset();
  PuzzleController* p = g->puzzle.get();
  if (!p || !LayOut(*p, *r)) {
    Log::Warning("The puzzle in progress " + key + " does not fit its cut; it starts afresh");
    PuzzleRecords::Forget(key);
    return;
  }
  const bool sameScreen = r->screen == Vector2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
  if (LoosePieces* l = loose.get()) l->LaidOut(*p, !sameScreen);
  key_ = key;
  seed_ = r->seed;
  written_ = Text(*r);
  Log::Info("puzzle in progress back: " + key + ", " + std::to_string(r->loose.size()) + " loose");
}

void PuzzleInProgress::Write(bool force) {
  GameController* g = game.get();
  PuzzleController* p = g && g->enabled() ? g->puzzle.get() : nullptr;
  if (done_ || !p || !p->pieces) return;
  if (key_ != p->gameObject().name()) {  // a new cut: its own record from now on
    key_ = p->gameObject().name();
    PuzzleGenerator_Runtime* c = cutter.get();
    seed_ = c ? c->seedUsed : 0;
    written_.clear();
  }
  if (g->gameFinished) {
    PuzzleRecords::Forget(key_);
    done_ = true;
    return;
  }
  PuzzleRecord r = Take(*p, seed_);
  OnPuzzleStart* s = screen.get();
  r.cols = s ? s->cols : 0;
  r.rows = s ? s->rows : 0;
  r.screen = {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
  if (r.loose.empty()) {  // every piece is home: the win follows
    PuzzleRecords::Forget(key_);
    written_.clear();
    return;
  }
  std::string text = Text(r);
  if (!force && text == written_) return;
  PuzzleRecords::Keep(key_, r);
  written_ = std::move(text);
}

void PuzzleInProgress::LateUpdate() {
  GameController* g = game.get();
  PuzzleController* p = g && g->enabled() ? g->puzzle.get() : nullptr;
  if (done_ || !p || !p->pieces) return;
  if (g->gameFinished) return Write(false);
  const bool released = p->state == PuzzleState::ReturnPiece || p->state == PuzzleState::DropPiece;
  const bool moving = p->currentPiece >= 0 || (p->piecesInMovement && !p->piecesInMovement->empty());
  if (moving) dirty_ = true;
  if (released || (dirty_ && !moving)) {
    if (!moving) dirty_ = false;
    Write(false);
  }
}

void PuzzleInProgress::OnApplicationQuit() { Write(false); }

void PuzzleInProgress::OnDestroy() { Write(false); }

void PuzzleInProgress::StartAfresh() {
  const std::string key = Key();
  if (!key.empty()) PuzzleRecords::Forget(key);
  if (!key_.empty()) PuzzleRecords::Forget(key_);
  done_ = true;
}

}  // namespace app

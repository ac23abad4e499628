#include "table/StagedHints.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "shell/Comfort.h"
#include "table/PieceLook.h"

using namespace engine;

namespace app {

namespace {

constexpr float kTau = 6.2831853f;
const char* const kStageNames[] = {"", "wiggle", "glow", "hand"};

bool Has(const std::optional<std::vector<int>>& list, int i) {
  return list && std::find(list->begin(), list->end(), i) != list->end();
}

// The piece's shape, white, at one texel per `step` of the piece's (tint it with the colour).
TexturePtr Silhouette(const Texture& piece, int step) {
  const int w = (piece.width() + step - 1) / step, h = (piece.height() + step - 1) / step;
  TexturePtr out = MakeTexture(w, h, piece.name() + "_place");
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      out->at(x, y) = {255, 255, 255, piece.at(std::min(x * step, piece.width() - 1), std::min(y * step, piece.height() - 1)).a};
  out->Apply();
  return out;
}

// 0 → 1 → 0 once per `period` seconds, smoothly: a breath, not a blink.
float Breath(float clock, float period) { return 0.5f - 0.5f * std::cos(kTau * clock / period); }

float Smooth(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

void SetActive(const Ref<SpriteRenderer>& r, bool on) {
  if (SpriteRenderer* s = r.get())
    if (s->gameObject().activeSelf() != on) s->gameObject().SetActive(on);
}

}  // namespace

SpriteRenderer* StagedHints::Layer(Ref<SpriteRenderer>& slot, const char* name, const TexturePtr& texture,
                                   Vector2 pivot, float pixelsPerUnit, int order) {
  if (SpriteRenderer* r = slot.get()) return r;
  GameObject* o = GameObject::Create(name);
  auto* r = o->AddComponent<SpriteRenderer>();
  r->sprite = Sprite::Create(texture, {0, 0, float(texture->width()), float(texture->height())}, pivot, pixelsPerUnit);
  r->sortingOrder = order;
  slot = r;
  return r;
}

void StagedHints::Hide() {
  if (offset_ != Vector3{0, 0, 0} && puzzle_ && piece_ >= 0 && puzzle_->pieces &&
      piece_ < static_cast<int>(puzzle_->pieces->size())) {
    PuzzlePiece& piece = (*puzzle_->pieces)[static_cast<size_t>(piece_)];
    // A piece in the child's hand is where the finger put it: nothing to take back.
    if (Transform* t = piece.transform(); t && puzzle_->currentPiece != piece_) t->set_position(t->position() - offset_);
  }
  offset_ = {0, 0, 0};
  for (auto* r : {&glow_, &halo_, &ghost_, &hand_}) SetActive(*r, false);
  shown_ = 0;
}

void StagedHints::Clear() {
  Hide();
  for (auto* r : {&glow_, &halo_, &ghost_, &hand_}) {
    if (SpriteRenderer* s = r->get()) GameObject::Destroy(&s->gameObject());
    r->reset();
  }
  piece_ = -1;
  logged_ = 0;
  waited_ = 0;
  clock_ = 0;
}

int StagedHints::Choose(PuzzleController& p) const {
  int best = -1;
  float bestD = 0;
  for (int i = 0; i < static_cast<int>(p.pieces->size()); ++i) {
    if (!Has(p.movedPieces, i) || Has(p.piecesInMovement, i) || i == p.currentPiece) continue;
    const PuzzlePiece& piece = (*p.pieces)[static_cast<size_t>(i)];
    const Transform* t = piece.transform();
    if (!t) continue;
    Vector3 home = p.transform().TransformPoint(piece.startPosition);
    float d = Vector2{t->position().x - home.x, t->position().y - home.y}.sqrMagnitude();
    if (best < 0 || d < bestD) best = i, bestD = d;
  }
  return best;
}

void StagedHints::LateUpdate() {
  GameController* g = game.get();
  PuzzleController* p = g && g->enabled() && !g->gameFinished ? g->puzzle.get() : nullptr;
  if (!p || !p->pieces || !p->movedPieces) {
    Clear();
    puzzle_ = nullptr;
    placed_ = -1;
    return;
  }
  if (puzzle_.get() != p) {
    Clear();
    puzzle_ = p;
    placed_ = -1;
  }
  const int placed = static_cast<int>(p->pieces->size() - p->movedPieces->size());
  if (placed_ >= 0 && placed > placed_) Clear();  // a placement: the wait starts over
  placed_ = placed;
  const float dt = Time::deltaTime();
  waited_ += dt;
  const int due = waited_ >= handAfter ? 3 : waited_ >= glowAfter ? 2 : waited_ >= wiggleAfter ? 1 : 0;
  if (piece_ >= 0 && !Has(p->movedPieces, piece_)) Clear();
  const bool quiet = p->currentPiece >= 0 || g->showHint || Time::timeScale() <= 0 || Has(p->piecesInMovement, piece_);
  if (due == 0 || quiet) {
    Hide();
    return;
  }
  if (piece_ < 0) piece_ = Choose(*p);
  if (piece_ < 0) return;
  Show(*p, due, dt);
}

void StagedHints::Show(PuzzleController& p, int stage, float dt) {
  PuzzlePiece& piece = (*p.pieces)[static_cast<size_t>(piece_)];
  Transform* t = piece.transform();
  SpriteRenderer* r = piece.renderer.get();
  if (!t || !r || !r->sprite || !r->sprite->texture) return;
  for (int s = logged_ + 1; s <= stage; ++s) Log::Info(std::string("Hint: ") + kStageNames[s] + " piece " + std::to_string(piece_));
  logged_ = std::max(logged_, stage);
  shown_ = stage;
  clock_ += dt;
  const bool calm = CalmMode();
  const Sprite& sprite = *r->sprite;
  const Vector3 at = t->position() - offset_;  // where the piece rests
  const Vector3 home = p.transform().TransformPoint(piece.startPosition);
  const Vector3 size = r->bounds().size();

  // Stage 1 and on: "this one". A wiggle of short bursts, or in calm motion a soft halo.
  Vector3 shift{0, 0, 0};
  if (!calm && stage < 3) {
    float burst = std::fmod(clock_, 2.0f);  // 0.8 s of wiggle in every 2 s
    if (burst < 0.8f) shift.x = size.x * 0.06f * std::sin(kTau * 2.5f * burst) * std::sin(3.14159265f * burst / 0.8f);
  }
  if (shift != offset_) t->set_position(at + shift);
  offset_ = shift;
  if (calm) {
    if (!halo_) {
      Vector2 pivot;
      TexturePtr ring = OutlineRing(*sprite.texture, 2, 10, sprite.pivot, pivot);
      Layer(halo_, "HintHalo", ring, pivot, sprite.pixelsPerUnit / 2, 1);
    }
    SpriteRenderer* h = halo_.get();
    h->color = {1.0f, 0.66f, 0.08f, 0.55f + 0.4f * Breath(clock_, 2.0f)};
    h->transform().set_position({at.x, at.y, at.z});
    SetActive(halo_, true);
  } else {
    SetActive(halo_, false);
  }

  // Stage 2 and on: its place glows, in its shape.
  if (stage >= 2) {
    if (!glow_) Layer(glow_, "HintGlow", Silhouette(*sprite.texture, 2), sprite.pivot, sprite.pixelsPerUnit / 2, 1);
    SpriteRenderer* gl = glow_.get();
    gl->color = {1.0f, 0.88f, 0.3f, 0.55f + 0.3f * Breath(clock_, 2.0f)};
    gl->transform().set_position({home.x, home.y, home.z});
    SetActive(glow_, true);
  } else {
    SetActive(glow_, false);
  }

  // Stage 3: a hand carries a faint copy of the piece halfway home, and lets go, again and again.
  if (stage >= 3) {
    if (!ghost_) Layer(ghost_, "HintGhost", sprite.texture, sprite.pivot, sprite.pixelsPerUnit, 7)->sprite = r->sprite;
    if (!hand_ && hand) {
      // The fingertip of the pointing hand (assets/ui/icons/pointer.png) sits at the pivot.
      float handSize = std::min(size.x, size.y) * 0.75f;
      Layer(hand_, "HintHand", hand, {0.93f, 0.6f}, hand->width() / std::max(0.01f, handSize), 7);
    }
    const float cycle = calm ? 3.2f : 2.4f;
    const float u = std::fmod(clock_, cycle) / cycle;
    const float fade = u < 0.12f ? u / 0.12f : u < 0.8f ? 1 : u < 0.92f ? (0.92f - u) / 0.12f : 0;
    const float go = Smooth((u - 0.12f) / 0.5f) * 0.5f;  // half the way
    const Vector3 ghostAt{at.x + (home.x - at.x) * go, at.y + (home.y - at.y) * go, at.z - 0.5f};
    Vector2 centreOffset{r->bounds().center.x - at.x, r->bounds().center.y - at.y};
    if (SpriteRenderer* gh = ghost_.get()) {
      gh->color = {1, 1, 1, 0.6f * fade};
      gh->transform().set_position(ghostAt);
      SetActive(ghost_, true);
    }
    if (SpriteRenderer* hd = hand_.get()) {
      hd->color = {1, 1, 1, fade};
      hd->transform().set_position({ghostAt.x + centreOffset.x, ghostAt.y + centreOffset.y, ghostAt.z - 0.1f});
      SetActive(hand_, true);
    }
  } else {
    SetActive(ghost_, false);
    SetActive(hand_, false);
  }
}

}  // namespace app

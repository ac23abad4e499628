#include "table/PieceLook.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "shell/Comfort.h"

using namespace engine;

namespace app {

TexturePtr OutlineRing(const Texture& piece, int step, int radius, Vector2 pivot, Vector2& ringPivot) {
  step = std::max(1, step);
  radius = std::max(1, radius);
  const int sw = (piece.width() + step - 1) / step, sh = (piece.height() + step - 1) / step;
  const int w = sw + 2 * radius, h = sh + 2 * radius;
  // The piece's alpha, block maxima, into the padded grid.
  std::vector<uint8_t> a(static_cast<size_t>(w) * h, 0);
  for (int y = 0; y < piece.height(); ++y)
    for (int x = 0; x < piece.width(); ++x) {
      uint8_t& cell = a[static_cast<size_t>(y / step + radius) * w + (x / step + radius)];
      cell = std::max(cell, piece.at(x, y).a);
    }
  // Dilate by a square of `radius`: along rows, then along columns.
  auto dilate = [&](const std::vector<uint8_t>& from, std::vector<uint8_t>& to, int dx, int dy) {
    to.assign(from.size(), 0);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        uint8_t m = 0;
        for (int d = -radius; d <= radius; ++d) {
          int xx = x + d * dx, yy = y + d * dy;
          if (xx >= 0 && xx < w && yy >= 0 && yy < h) m = std::max(m, from[static_cast<size_t>(yy) * w + xx]);
        }
        to[static_cast<size_t>(y) * w + x] = m;
      }
  };
  std::vector<uint8_t> rows, grown;
  dilate(a, rows, 1, 0);
  dilate(rows, grown, 0, 1);
  TexturePtr ring = MakeUninitializedTexture(w, h, piece.name() + "_outline");
  for (size_t i = 0; i < a.size(); ++i) {
    int v = std::max(0, int(grown[i]) - int(a[i]));
    ring->data()[i] = {255, 255, 255, static_cast<uint8_t>(v)};
  }
  ring->Apply();
  ringPivot = {(pivot.x * piece.width() / step + radius) / w, (pivot.y * piece.height() / step + radius) / h};
  return ring;
}

void PieceLook::Dress(PuzzleController& p) {
  for (Piece& old : pieces_)
    if (SpriteRenderer* o = old.outline.get()) GameObject::Destroy(&o->gameObject());
  dressed_ = &p;
  contrast_ = HighContrast();
  pieces_.clear();
  for (PuzzlePiece& piece : *p.pieces) {
    Piece look;
    SpriteRenderer* r = piece.renderer.get();
    Transform* t = piece.transform();
    if (r && t && r->sprite && r->sprite->texture) {
      if (t->childCount() > 0)
        if (auto* s = t->GetChild(0)->gameObject().GetComponent<SpriteRenderer>()) {
          look.shadow = s;
          look.shadowRest = t->GetChild(0)->localPosition();
        }
      Vector2 pivot;
      const int step = 2;
      TexturePtr ring = OutlineRing(*r->sprite->texture, step, contrast_ ? contrastRadius : 3, r->sprite->pivot, pivot);
      GameObject* o = GameObject::Create(r->gameObject().name() + "_Outline");
      o->transform().SetParent(t, false);
      o->transform().set_localPosition({0, 0, 0});
      auto* orr = o->AddComponent<SpriteRenderer>();
      orr->sprite = Sprite::Create(ring, {0, 0, float(ring->width()), float(ring->height())}, pivot,
                                   r->sprite->pixelsPerUnit / step);
      orr->color = contrast_ ? contrastOutlineColor : outlineColor;
      orr->sortingOrder = r->sortingOrder;
      look.outline = orr;
    }
    // A piece already home when dressed (a puzzle that came back half done) did not just snap.
    const int i = static_cast<int>(pieces_.size());
    const auto has = [i](const std::optional<std::vector<int>>& list) {
      return list && std::find(list->begin(), list->end(), i) != list->end();
    };
    look.home = !has(p.movedPieces) && !has(p.piecesInMovement);
    pieces_.push_back(look);
  }
}

void PieceLook::Sparkle(Vector3 at, float size) {
  if (!sparkle) return;
  constexpr int kStars = 7;
  for (int k = 0; k < kStars; ++k) {
    float angle = 6.2831853f * (k + 0.5f) / kStars;
    GameObject* o = GameObject::Create("Sparkle");
    o->transform().set_position({at.x, at.y, -1});
    auto* r = o->AddComponent<SpriteRenderer>();
    r->sprite = Sprite::Create(sparkle, {0, 0, float(sparkle->width()), float(sparkle->height())}, {0.5f, 0.5f},
                               sparkle->width() / (size * 0.35f));
    r->sortingOrder = 6;
    sparks_.push_back({o, Vector3{std::cos(angle), std::sin(angle), 0} * (size * 1.6f), 0});
  }
}

void PieceLook::Guide(GameController& g) {
  SpriteRenderer* bg = g.background.get();
  // Only the resting guide: the hint's rise and fall and the win's fade-in own the alpha then.
  if (!bg || g.showHint || g.gameFinished || !g.puzzle) return;
  const float want = HighContrast() ? contrastGuideAlpha : g.backgroundTransparency;
  if (g.backgroundColor.a == want) return;
  g.backgroundColor.a = want;
  bg->material()->color = g.backgroundColor;
}

void PieceLook::LateUpdate() {
  float dt = Time::deltaTime();
  // Sparks fly out, shrink and fade over 0.6 s.
  for (Spark& s : sparks_) {
    GameObject* o = s.object.get();
    if (!o) continue;
    s.age += dt;
    float t = std::min(1.0f, s.age / 0.6f);
    o->transform().set_position(o->transform().position() + s.velocity * (dt * (1 - t)));
    float k = 1.0f - t * 0.6f;
    o->transform().set_localScale({k, k, 1});
    if (auto* r = o->GetComponent<SpriteRenderer>()) r->color.a = 1 - t;
    if (t >= 1) GameObject::Destroy(o);
  }
  sparks_.erase(std::remove_if(sparks_.begin(), sparks_.end(), [](const Spark& s) { return !s.object.get(); }),
                sparks_.end());

  GameController* g = game.get();
  PuzzleController* p = g && g->enabled() ? g->puzzle.get() : nullptr;
  if (!p || !p->pieces || !p->movedPieces) return;
  if (dressed_.get() != p || pieces_.size() != p->pieces->size() || contrast_ != HighContrast()) Dress(*p);
  Guide(*g);
  const bool calm = CalmMode();
  const auto& moved = *p->movedPieces;
  for (size_t i = 0; i < pieces_.size(); ++i) {
    Piece& look = pieces_[i];
    PuzzlePiece& piece = (*p->pieces)[i];
    SpriteRenderer* r = piece.renderer.get();
    if (!r) continue;
    const int index = static_cast<int>(i);
    const bool held = index == p->currentPiece;
    const bool loose = std::find(moved.begin(), moved.end(), index) != moved.end();
    const bool gliding = p->piecesInMovement && std::find(p->piecesInMovement->begin(), p->piecesInMovement->end(),
                                                          index) != p->piecesInMovement->end();
    const bool home = !loose && !gliding;
    if (home && !look.home && !calm) look.pulse = 0;  // it just arrived
    if (home && !look.home && look.outline && !calm) {
      Bounds b = r->bounds();
      Sparkle(b.center, std::min(b.size().x, b.size().y));
    }
    look.home = home;

    float scale = held ? liftScale : 1;
    if (look.pulse >= 0) {
      look.pulse += dt;
      float t = look.pulse / pulseSeconds;
      if (t >= 1) look.pulse = -1;
      else scale = 1 + (pulseScale - 1) * std::sin(t * 3.14159265f);
    }
    r->drawScale = scale;
    if (SpriteRenderer* o = look.outline.get()) {
      if (o->enabled() == home) o->set_enabled(!home);
      o->orderInPlane = r->orderInPlane;
      o->drawScale = scale;
    }
    if (SpriteRenderer* s = look.shadow.get()) {
      s->drawScale = scale;
      s->transform().set_localPosition(held ? Vector3{liftShadowOffset.x, liftShadowOffset.y, look.shadowRest.z}
                                            : look.shadowRest);
    }
  }
}

}  // namespace app

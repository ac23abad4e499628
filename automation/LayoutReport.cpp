#include "automation/LayoutReport.h"

#include <algorithm>
#include <cstdio>

#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Screen.h"
#include "platform/SpriteRenderer.h"
#include "platform/ui/Control.h"
#include "platform/ui/EventRouter.h"
#include "platform/ui/UIRect.h"
#include "play/GameController.h"
#include "play/KeyPlay.h"

using namespace engine;

namespace app::layout {

bool ScreenBox::Overlaps(const ScreenBox& o, float slack) const {
  return x < o.right() - slack && o.x < right() - slack && y < o.bottom() - slack && o.y < bottom() - slack;
}

bool ScreenBox::Inside(const ScreenBox& o, float slack) const {
  return x >= o.x - slack && y >= o.y - slack && right() <= o.right() + slack && bottom() <= o.bottom() + slack;
}

namespace {

ScreenBox FromScreenRect(const Rect& r) {
  return {r.x, static_cast<float>(Screen::height()) - r.yMax(), r.width, r.height};
}

PuzzleController* RunningPuzzle() {
  auto* game = GameObject::FindObjectOfType<GameController>();
  return game && game->enabled() ? game->puzzle.get() : nullptr;
}

std::string Box(const ScreenBox& b) {
  char s[160];
  std::snprintf(s, sizeof s, "\"x\": %.1f, \"y\": %.1f, \"width\": %.1f, \"height\": %.1f", b.x, b.y, b.width,
                b.height);
  return s;
}

std::string Quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    if (static_cast<unsigned char>(c) >= 0x20) out += c;
  }
  return out + "\"";
}

}  // namespace

ScreenBox FromWorld(Vector3 min, Vector3 max) {
  Camera* cam = Camera::main();
  if (!cam) return {};
  Vector3 a = cam->WorldToScreenPoint(min), b = cam->WorldToScreenPoint(max);
  Rect r{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
  return FromScreenRect(r);
}

Report Take() {
  Report r;
  r.width = Screen::width();
  r.height = Screen::height();
  ScreenBox screen{0, 0, static_cast<float>(r.width), static_cast<float>(r.height)};

  PuzzleController* puzzle = RunningPuzzle();
  if (puzzle && puzzle->pieces) {
    r.board = FromWorld(puzzle->puzzleDefaultBounds.min(), puzzle->puzzleDefaultBounds.max());
  } else if (GameObject* picture = GameObject::Find("Picture")) {
    if (auto* sr = picture->GetComponent<SpriteRenderer>(); sr && sr->sprite && picture->activeInHierarchy())
      r.board = FromWorld(sr->bounds().min(), sr->bounds().max());
  }

  for (GameObject* go : AllGameObjects()) {
    if (go->markedForDestruction() || !go->activeInHierarchy()) continue;
    auto* c = go->GetComponent<ui::Control>();
    auto* rect = go->GetComponent<ui::UIRect>();
    if (!c || !rect || !c->enabled() || !c->interactable) continue;
    std::string path = ui::PathOf(*go);
    if (path.find("/Viewport/") != std::string::npos) continue;  // scrolled content
    ScreenBox b = FromScreenRect(rect->ScreenRect());
    if (!b.Overlaps(screen)) continue;  // slid away
    r.controls.push_back({path, b});
  }

  const KeyPlay* keys = GameObject::FindObjectOfType<KeyPlay>();
  if (const ui::Button* b = keys ? keys->highlightedButton() : nullptr) r.focused = ui::PathOf(b->gameObject());
  if (puzzle && puzzle->pieces && puzzle->movedPieces) {
    const auto& moved = *puzzle->movedPieces;
    for (size_t i = 0; i < puzzle->pieces->size(); ++i) {
      const PuzzlePiece& p = (*puzzle->pieces)[i];
      SpriteRenderer* sr = p.renderer.get();
      if (!sr) continue;
      int index = static_cast<int>(i);
      const char* state = index == puzzle->currentPiece ? "held"
                          : index == puzzle->liftedPiece ? "lifted"
                          : std::find(moved.begin(), moved.end(), index) == moved.end() ? "placed"
                                                                                         : "loose";
      Bounds b = sr->bounds();
      Transform* t = p.transform();
      Vector3 shift = t ? puzzle->transform().TransformPoint(p.startPosition) - t->position() : Vector3{};
      r.pieces.push_back({index, state, FromWorld(b.min(), b.max()), FromWorld(b.min() + shift, b.max() + shift),
                          keys && keys->highlighted() == index});
    }
  }
  return r;
}

std::string ToJson(const Report& r) {
  std::string s = "{\"screen\": {\"width\": " + std::to_string(r.width) + ", \"height\": " +
                  std::to_string(r.height) + "}";
  if (r.board) s += ",\n \"board\": {" + Box(*r.board) + "}";
  s += ",\n \"controls\": [";
  for (size_t i = 0; i < r.controls.size(); ++i)
    s += std::string(i ? ",\n  " : "\n  ") + "{\"name\": " + Quoted(r.controls[i].name) + ", " +
         Box(r.controls[i].box) + "}";
  s += "],\n \"pieces\": [";
  for (size_t i = 0; i < r.pieces.size(); ++i)
    s += std::string(i ? ",\n  " : "\n  ") + "{\"index\": " + std::to_string(r.pieces[i].index) +
         ", \"state\": \"" + r.pieces[i].state + "\", " + Box(r.pieces[i].box) + ", \"home\": {" +
         Box(r.pieces[i].home) + "}, \"highlighted\": " + (r.pieces[i].highlighted ? "true" : "false") + "}";
  s += "]";
  if (!r.focused.empty()) s += ",\n \"focused\": " + Quoted(r.focused);
  s += "}\n";
  return s;
}

}  // namespace app::layout

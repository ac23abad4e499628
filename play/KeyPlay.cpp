#include "play/KeyPlay.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "catalogue/Names.h"
#include "platform/Input.h"
#include "platform/Prefs.h"
#include "platform/Screen.h"
#include "platform/Sprite.h"
#include "platform/Texture.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventRouter.h"
#include "platform/ui/Factory.h"
#include "platform/ui/HoldButton.h"
#include "platform/ui/InputField.h"
#include "platform/ui/UIRect.h"
#include "play/GuidedPlacement.h"

using namespace engine;

namespace {

constexpr KeyCode kNext[] = {KeyCode::RightArrow, KeyCode::DownArrow, KeyCode::Tab};
constexpr KeyCode kBack[] = {KeyCode::LeftArrow, KeyCode::UpArrow};
constexpr KeyCode kPlace[] = {KeyCode::Return, KeyCode::Space};

template <size_t N>
bool AnyDown(const KeyCode (&keys)[N]) {
  return std::any_of(std::begin(keys), std::end(keys), [](KeyCode k) { return Input::GetKeyDown(k); });
}

// The frame's eight bars around a box of half size `half`, relative to its centre: the four dark
// edges (each `edge` wider on both sides), then the four yellow bands over them. Top, bottom,
// left, right.
struct Bar {
  Vector2 centre, size;
};
std::array<Bar, 8> FrameBars(Vector2 half, float band, float edge) {
  std::array<Bar, 8> bars;
  for (int k = 0; k < 8; ++k) {
    const float grow = k < 4 ? edge : 0;
    const int side = k % 4;
    const bool across = side < 2;
    const float sign = side % 2 == 0 ? 1.0f : -1.0f;
    bars[static_cast<size_t>(k)] = across ? Bar{{0, sign * (half.y + band / 2)}, {2 * (half.x + band + grow), band + 2 * grow}}
                                          : Bar{{-sign * (half.x + band / 2), 0}, {band + 2 * grow, 2 * (half.y + band + grow)}};
  }
  return bars;
}

// A text field on the screen (the parent gate's year) has the keys: Enter there confirms it.
bool TextFieldUp() {
  for (GameObject* go : AllGameObjects())
    if (!go->markedForDestruction() && go->activeInHierarchy())
      if (auto* f = go->GetComponent<ui::InputField>(); f && f->enabled()) return true;
  return false;
}

bool Contains(const std::optional<std::vector<int>>& list, int id) {
  return list && std::find(list->begin(), list->end(), id) != list->end();
}

}  // namespace

const std::vector<float>& KeyPlay::ScanChoices() {
  static const std::vector<float> choices{1.0f, 1.5f, 2.0f};
  return choices;
}

bool KeyPlay::StoredScanning() { return Prefs::GetInt(names::prefs::SwitchScanning, 0) > 0; }

float KeyPlay::StoredScanSeconds() {
  float s = Prefs::GetFloat(names::prefs::ScanSeconds, 1.5f);
  // A damaged or hand-edited value must not make the highlight race or stand still.
  return s >= 0.5f && s <= 10.0f ? s : 1.5f;
}

std::vector<ui::Button*> KeyPlay::ReachableButtons() {
  struct Found {
    ui::Button* button;
    Vector2 centre;
  };
  std::vector<Found> found;
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  for (GameObject* go : AllGameObjects()) {
    if (go->markedForDestruction() || !go->activeInHierarchy()) continue;
    auto* b = go->GetComponent<ui::Button>();
    auto* rect = go->GetComponent<ui::UIRect>();
    // The press-and-hold controls are the grown-ups' (the settings gear): not the child's.
    if (!b || !rect || !b->enabled() || !b->interactable || dynamic_cast<ui::HoldButton*>(b)) continue;
    Rect r = rect->ScreenRect();
    Vector2 c{r.x + r.width / 2, r.y + r.height / 2};
    if (c.x < 0 || c.y < 0 || c.x > w || c.y > h) continue;
    if (ui::ControlAt(c) != b) continue;  // covered by a panel, or slid away under something
    found.push_back({b, c});
  }
  // Reading order: rows a twentieth of the screen tall, top first, then left to right.
  const float row = std::max(1.0f, h / 20);
  std::sort(found.begin(), found.end(), [row](const Found& a, const Found& b) {
    float ra = -std::round(a.centre.y / row), rb = -std::round(b.centre.y / row);
    return ra != rb ? ra < rb : a.centre.x < b.centre.x;
  });
  std::vector<ui::Button*> out;
  for (const Found& f : found) out.push_back(f.button);
  return out;
}

void KeyPlay::Start() {
  GameObject* frame = GameObject::Create("PieceHighlight");
  frame_ = frame;
  TexturePtr white = MakeTexture(1, 1, "highlight");
  white->SetPixel(0, 0, Color::white());
  white->Apply();
  auto sprite = Sprite::Create(white, {0, 0, 1, 1}, {0.5f, 0.5f}, 1.0f);
  for (int k = 0; k < 8; ++k) {
    GameObject* bar = GameObject::Create(k < 4 ? "HighlightEdge" : "HighlightFrame");
    bar->transform().SetParent(&frame->transform(), false);
    auto* r = bar->AddComponent<SpriteRenderer>();
    r->sprite = sprite;
    r->color = k < 4 ? edgeColor : frameColor;
    r->sortingOrder = 5;  // over every piece, under the stars of a snap
    r->orderInPlane = k < 4 ? 0 : 1;
    bars_.push_back(r);
  }
  frame->SetActive(false);

  // The buttons' frame: a canvas of screen pixels above every other.
  GameObject* canvas = ui::NewCanvas("FocusRing", 10000);
  auto* c = canvas->GetComponent<ui::Canvas>();
  c->scaleMode = ui::Canvas::ScaleMode::ConstantPixelSize;
  c->constantScale = 1;
  for (int k = 0; k < 8; ++k) {
    ui::Image* bar = ui::NewImage(canvas, k < 4 ? "FocusEdge" : "FocusFrame", {1, 1}, k < 4 ? edgeColor : frameColor, 0);
    bar->raycastTarget = false;
    ringBars_.push_back(bar);
  }
  ring_ = canvas;
  canvas->SetActive(false);
}

std::vector<KeyPlay::Stop> KeyPlay::Ring(PuzzleController* p) const {
  std::vector<Stop> ring;
  if (p)
    for (int id : play::LoosePiecesInOrder(*p)) ring.push_back({id, nullptr});
  for (ui::Button* b : ReachableButtons()) ring.push_back({-1, b});
  return ring;
}

void KeyPlay::StepPiece() {
  PuzzleController* p = game ? game->puzzle.get() : nullptr;
  if (!p) return;
  std::vector<int> order = play::LoosePiecesInOrder(*p);
  if (order.empty()) return;
  auto at = std::find(order.begin(), order.end(), highlighted_);
  highlighted_ = at == order.end() || ++at == order.end() ? order.front() : *at;
}

void KeyPlay::Place() {
  PuzzleController* p = game ? game->puzzle.get() : nullptr;
  if (!p) return;
  std::vector<int> order = play::LoosePiecesInOrder(*p);
  auto at = std::find(order.begin(), order.end(), highlighted_);
  if (at == order.end()) return;
  // The next one in the order takes the highlight once this one is on its way.
  int next = order.size() > 1 ? order[static_cast<size_t>((at - order.begin() + 1) % order.size())] : -1;
  if (play::GuideHome(*p, highlighted_)) highlighted_ = next;
  sinceStep_ = 0;
}

void KeyPlay::Update() {
  scanning = StoredScanning();
  scanSeconds = StoredScanSeconds();
  GameController* g = game.get();
  if (g) g->pointerPlay = !scanning;
  PuzzleController* p = g ? g->puzzle.get() : nullptr;
  const bool playing = g && g->enabled() && p && !g->gameFinished && Time::timeScale() > 0;
  const bool next = AnyDown(kNext), back = AnyDown(kBack), place = AnyDown(kPlace);

  if (scanning && playing) {
    shown_ = true;
    button_.reset();
    const bool tap = Input::GetMouseButtonDown(0) && !ui::IsPointerOverUI();
    if (next || back || place || tap) {
      Place();
    } else if ((sinceStep_ += Time::deltaTime()) >= scanSeconds) {
      sinceStep_ = 0;
      StepPiece();
    }
  } else if ((next || back || place) && TextFieldUp()) {
    button_.reset();  // the gate's own keys hold
  } else if (next || back || place) {
    std::vector<Stop> ring = Ring(playing ? p : nullptr);
    auto at = std::find_if(ring.begin(), ring.end(), [&](const Stop& s) {
      return button_ ? s.button == button_.get() : s.piece == highlighted_ && s.piece >= 0;
    });
    if (ring.empty()) {
      shown_ = false;
    } else if (!shown_ || at == ring.end()) {
      // The first key only shows where the highlight is.
      shown_ = true;
      at = ring.begin();
    } else if (place) {
      if (at->button) at->button->Click();
      else Place();
      return;
    } else {
      const int n = static_cast<int>(ring.size());
      at = ring.begin() + ((at - ring.begin()) + (next ? 1 : -1) + n) % n;
    }
    if (at != ring.end()) {
      highlighted_ = at->piece;
      button_ = at->button;
    }
  }
  // A highlighted piece that went home some other way (by hand, say) hands the highlight on.
  if (shown_ && !button_ && playing && !Contains(p->movedPieces, highlighted_)) StepPiece();
}

void KeyPlay::LateUpdate() {
  DrawPiece();
  DrawButton();
}

void KeyPlay::DrawPiece() {
  GameObject* frame = frame_.get();
  if (!frame) return;
  GameController* g = game.get();
  PuzzleController* p = g ? g->puzzle.get() : nullptr;
  const bool playing = g && g->enabled() && p && !g->gameFinished && p->pieces;
  const bool loose = playing && highlighted() >= 0 && Contains(p->movedPieces, highlighted_);
  SpriteRenderer* piece = loose ? (*p->pieces)[static_cast<size_t>(highlighted_)].renderer.get() : nullptr;
  if (!piece) {
    if (frame->activeSelf()) frame->SetActive(false);
    return;
  }
  if (!frame->activeSelf()) frame->SetActive(true);
  Bounds b = (*p->pieces)[static_cast<size_t>(highlighted_)].OpaqueBounds();
  const float unit = std::max(b.size().x, b.size().y);
  const Vector2 half{b.extents.x + frameGap * unit, b.extents.y + frameGap * unit};
  frame->transform().set_position({b.center.x, b.center.y, b.center.z - 0.5f});
  const auto bars = FrameBars(half, frameWidth * unit, edgeWidth * unit);
  for (size_t k = 0; k < bars.size() && k < bars_.size(); ++k)
    if (SpriteRenderer* r = bars_[k].get()) {
      r->transform().set_localPosition({bars[k].centre.x, bars[k].centre.y, 0});
      r->transform().set_localScale({bars[k].size.x, bars[k].size.y, 1});
    }
}

void KeyPlay::DrawButton() {
  GameObject* ring = ring_.get();
  if (!ring) return;
  ui::Button* b = highlightedButton();
  ui::UIRect* rect = b && b->gameObject().activeInHierarchy() ? b->GetComponent<ui::UIRect>() : nullptr;
  const Rect r = rect ? rect->ScreenRect() : Rect{};
  const Vector2 centre{r.x + r.width / 2, r.y + r.height / 2};
  // Hidden, too, once a panel came over it: no frame on top of the panel.
  if (!rect || ui::ControlAt(centre) != b) {
    if (ring->activeSelf()) ring->SetActive(false);
    return;
  }
  if (!ring->activeSelf()) ring->SetActive(true);
  const float unit = std::max(r.width, r.height);
  const Vector2 half{r.width / 2 + frameGap * unit, r.height / 2 + frameGap * unit};
  const auto bars = FrameBars(half, frameWidth * unit, edgeWidth * unit);
  for (size_t k = 0; k < bars.size() && k < ringBars_.size(); ++k)
    if (ui::Image* image = ringBars_[k].get())
      image->GetComponent<ui::UIRect>()->Place(ui::Anchor::BottomLeft, centre + bars[k].centre - bars[k].size / 2,
                                               bars[k].size);
}

#include "play/KeyPlay.h"

#include <algorithm>

#include "catalogue/Names.h"
#include "platform/Input.h"
#include "platform/Prefs.h"
#include "platform/Sprite.h"
#include "platform/Texture.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/ui/EventRouter.h"
#include "play/GuidedPlacement.h"

using namespace engine;

namespace {

constexpr KeyCode kNext[] = {KeyCode::Right, KeyCode::Down, KeyCode::Tab};
constexpr KeyCode kBack[] = {KeyCode::Left, KeyCode::Up};
constexpr KeyCode kPlace[] = {KeyCode::Return, KeyCode::Space};

template <size_t N>
bool AnyDown(const KeyCode (&keys)[N]) {
  return std::any_of(std::begin(keys), std::end(keys), [](KeyCode k) { return Input::GetKeyDown(k); });
}

// The opaque part of a sprite (alpha above a half), in its local space: the cut pieces carry a
// wide clear margin for their tabs, which a frame around the whole sprite would show.
bool OpaqueBox(const Sprite& s, Vector2& min, Vector2& max) {
  const Texture* tex = s.texture.get();
  if (!tex || !tex->data()) return false;
  const int x0 = static_cast<int>(s.rect.x), y0 = static_cast<int>(s.rect.y);
  const int w = static_cast<int>(s.rect.width), h = static_cast<int>(s.rect.height);
  int lx = w, ly = h, hx = -1, hy = -1;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int tx = x0 + x, ty = y0 + y;
      if (tx < 0 || ty < 0 || tx >= tex->width() || ty >= tex->height()) continue;
      if (tex->data()[static_cast<size_t>(ty) * static_cast<size_t>(tex->width()) + static_cast<size_t>(tx)].a < 128) continue;
      lx = std::min(lx, x), hx = std::max(hx, x), ly = std::min(ly, y), hy = std::max(hy, y);
    }
  if (hx < 0) return false;
  const Vector2 origin = s.localMin();
  min = origin + Vector2{lx / s.pixelsPerUnit, ly / s.pixelsPerUnit};
  max = origin + Vector2{(hx + 1) / s.pixelsPerUnit, (hy + 1) / s.pixelsPerUnit};
  return true;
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
}

void KeyPlay::Step(int by) {
  PuzzleController* p = game ? game->puzzle.get() : nullptr;
  if (!p) return;
  std::vector<int> order = play::LoosePiecesInOrder(*p);
  if (order.empty()) return;
  auto at = std::find(order.begin(), order.end(), highlighted_);
  if (at == order.end()) {
    highlighted_ = order.front();
    return;
  }
  int n = static_cast<int>(order.size());
  int i = (static_cast<int>(at - order.begin()) + by % n + n) % n;
  highlighted_ = order[static_cast<size_t>(i)];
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
  if (!g) return;
  g->pointerPlay = !scanning;
  PuzzleController* p = g->puzzle.get();
  const bool playing = g->enabled() && p && !g->gameFinished && Time::timeScale() > 0;
  if (!playing) return;

  if (scanning) {
    shown_ = true;
    const bool tap = Input::GetMouseButtonDown(0) && !ui::IsPointerOverUI();
    if (AnyDown(kNext) || AnyDown(kBack) || AnyDown(kPlace) || tap) {
      Place();
    } else if ((sinceStep_ += Time::deltaTime()) >= scanSeconds) {
      sinceStep_ = 0;
      Step(1);
    }
  } else {
    const bool next = AnyDown(kNext), back = AnyDown(kBack), place = AnyDown(kPlace);
    if ((next || back || place) && !shown_) {
      // The first key only shows where the highlight is.
      shown_ = true;
      Step(0);
    } else if (place) {
      Place();
    } else if (next || back) {
      Step(next ? 1 : -1);
    }
  }
  // A highlighted piece that went home some other way (by hand, say) hands the highlight on.
  const bool loose = p->movedPieces && std::find(p->movedPieces->begin(), p->movedPieces->end(), highlighted_) !=
                                           p->movedPieces->end();
  if (shown_ && !loose) Step(0);
}

void KeyPlay::LateUpdate() { Draw(); }

void KeyPlay::Draw() {
  GameObject* frame = frame_.get();
  if (!frame) return;
  GameController* g = game.get();
  PuzzleController* p = g ? g->puzzle.get() : nullptr;
  const bool playing = g && g->enabled() && p && !g->gameFinished && p->pieces;
  const bool loose = playing && p->movedPieces &&
                     std::find(p->movedPieces->begin(), p->movedPieces->end(), highlighted_) != p->movedPieces->end();
  SpriteRenderer* piece = loose ? (*p->pieces)[static_cast<size_t>(highlighted_)].renderer.get() : nullptr;
  if (!shown_ || !piece) {
    if (frame->activeSelf()) frame->SetActive(false);
    return;
  }
  if (!frame->activeSelf()) frame->SetActive(true);
  // The piece's opaque box in the world (the piece is never turned in this game's play).
  Bounds b = piece->bounds();
  if (piece->sprite) {
    if (opaque_.size() != p->pieces->size()) opaque_.assign(p->pieces->size(), {});
    Box& box = opaque_[static_cast<size_t>(highlighted_)];
    if (!box.measured) box.found = OpaqueBox(*piece->sprite, box.min, box.max), box.measured = true;
    if (box.found) {
      Transform& t = piece->transform();
      Vector3 a = t.TransformPoint({box.min.x, box.min.y, 0}), z = t.TransformPoint({box.max.x, box.max.y, 0});
      b.SetMinMax({std::min(a.x, z.x), std::min(a.y, z.y), b.center.z}, {std::max(a.x, z.x), std::max(a.y, z.y), b.center.z});
    }
  }
  Vector3 c = b.center;
  const float unit = std::max(b.size().x, b.size().y);
  const float gap = frameGap * unit, fw = frameWidth * unit, ew = edgeWidth * unit;
  float hx = b.extents.x + gap, hy = b.extents.y + gap;
  frame->transform().set_position({c.x, c.y, b.center.z - 0.5f});
  for (int k = 0; k < 8; ++k) {
    SpriteRenderer* r = bars_[static_cast<size_t>(k)].get();
    if (!r) continue;
    const float grow = k < 4 ? ew : 0;  // the dark edge lies around the yellow on both sides
    const int side = k % 4;             // top, bottom, left, right
    const bool across = side < 2;
    const float sign = side % 2 == 0 ? 1.0f : -1.0f;
    Vector3 at = across ? Vector3{0, sign * (hy + fw / 2), 0} : Vector3{sign * -(hx + fw / 2), 0, 0};
    Vector3 size = across ? Vector3{2 * (hx + fw + grow), fw + 2 * grow, 1} : Vector3{fw + 2 * grow, 2 * (hy + fw + grow), 1};
    r->transform().set_localPosition(at);
    r->transform().set_localScale(size);
  }
}

#include "stickers/StickerBoard.h"

#include <algorithm>
#include <cmath>

#include "platform/SpriteRenderer.h"
#include "platform/Time.h"
#include "shell/DragScript.h"
#include "shell/StickerBook.h"

using namespace engine;

namespace app {

namespace {
// The turn about the screen's axis, in degrees, of a transform turned only in the screen's plane.
float TurnOf(const Transform& t) {
  Quaternion q = t.rotation();
  return 2.0f * std::atan2(q.z, q.w) * 180.0f / 3.14159265f;
}
}  // namespace

void StickerBoard::Add(GameObject* sticker, const std::string& picture, int sortingOrder) {
  size_t index = stickers_.size();
  stickers_.push_back({sticker, picture, false, {}});
  topOrder_ = std::max(topOrder_, sortingOrder);
  if (auto* drag = sticker->GetComponent<DragScript>()) {
    // The stickers and the board end with the same scene; the Ref covers whichever goes first.
    Ref<StickerBoard> board(this);
    drag->onPicked = [board, index] {
      if (StickerBoard* b = board.get()) b->Picked(index);
    };
    drag->onPlaced = [board, index] {
      if (StickerBoard* b = board.get()) b->Dropped(index);
    };
  }
}

Vector2 StickerBoard::OnBoard(Vector2 centre) {
  const Vector2 room = StickerBook::kBoardSize * 0.5f + Vector2{1, 1} * (kWoodMargin - StickerBook::kStickerSize / 2);
  return {std::clamp(centre.x, -room.x, room.x), std::clamp(centre.y, -room.y, room.y)};
}

void StickerBoard::Picked(size_t index) {
  selected_ = static_cast<int>(index);
  stickers_[index].gliding = false;
  if (GameObject* go = stickers_[index].object.get())
    if (auto* r = go->GetComponent<SpriteRenderer>()) r->sortingOrder = ++topOrder_;
  if (GameObject* b = turnButtons.get()) b->SetActive(true);
  if (MainMenu* s = sounds.get()) s->PlaySound(pickSound);
}

void StickerBoard::Dropped(size_t index) {
  if (MainMenu* s = sounds.get()) s->PlaySound(dropSound);
  Entry& e = stickers_[index];
  GameObject* go = e.object.get();
  if (!go) return;
  const Vector3 p = go->transform().position();
  e.home = OnBoard({p.x, p.y});
  e.gliding = e.home.x != p.x || e.home.y != p.y;
  Save(index, e.home);  // where it comes to rest, at once
}

void StickerBoard::Update() {
  const float share = std::min(1.0f, Time::deltaTime() * glideRate);
  for (Entry& e : stickers_) {
    GameObject* go = e.gliding ? e.object.get() : nullptr;
    if (!go) continue;
    Vector3 p = go->transform().position();
    Vector2 now{p.x + (e.home.x - p.x) * share, p.y + (e.home.y - p.y) * share};
    if (std::abs(now.x - e.home.x) < 0.005f && std::abs(now.y - e.home.y) < 0.005f) {
      now = e.home;
      e.gliding = false;
    }
    go->transform().set_position({now.x, now.y, p.z});
  }
}

void StickerBoard::Save(size_t index, Vector2 at) {
  GameObject* go = stickers_[index].object.get();
  if (!go) return;
  StickerBook::Place(stickers_[index].picture, at, TurnOf(go->transform()));
}

GameObject* StickerBoard::selected() const {
  return selected_ >= 0 ? stickers_[static_cast<size_t>(selected_)].object.get() : nullptr;
}

void StickerBoard::TurnLeft() { Turn(true); }

void StickerBoard::TurnRight() { Turn(false); }

void StickerBoard::Turn(bool left) {
  GameObject* go = selected();
  auto* r = go ? go->GetComponent<Rotation>() : nullptr;
  if (!r) return;
  if (left) r->RotateLeft();
  else r->RotateRight();
  const Entry& e = stickers_[static_cast<size_t>(selected_)];
  Vector3 p = go->transform().position();
  Save(static_cast<size_t>(selected_), e.gliding ? e.home : Vector2{p.x, p.y});
}

}  // namespace app

#include "app/StickerBoard.h"

#include <algorithm>
#include <cmath>

#include "platform/SpriteRenderer.h"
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
  stickers_.push_back({sticker, picture});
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

void StickerBoard::Picked(size_t index) {
  selected_ = static_cast<int>(index);
  if (GameObject* go = stickers_[index].object.get())
    if (auto* r = go->GetComponent<SpriteRenderer>()) r->sortingOrder = ++topOrder_;
  if (GameObject* b = turnButtons.get()) b->SetActive(true);
  if (MainMenu* s = sounds.get()) s->PlaySound(pickSound);
}

void StickerBoard::Dropped(size_t index) {
  if (MainMenu* s = sounds.get()) s->PlaySound(dropSound);
  Save(index);
}

void StickerBoard::Save(size_t index) {
  GameObject* go = stickers_[index].object.get();
  if (!go) return;
  Vector3 p = go->transform().position();
  StickerBook::Place(stickers_[index].picture, {p.x, p.y}, TurnOf(go->transform()));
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
  Save(static_cast<size_t>(selected_));
}

}  // namespace app

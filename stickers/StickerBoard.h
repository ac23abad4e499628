// StickerBoard: the sticker board scene's controller. Every won sticker lies on the board where
// the child left it; a finger drags it anywhere (DragScript), the two turn buttons turn the
// sticker touched last (its Rotation), and the board keeps each drop and turn at once
// (StickerBook), so nothing is lost when the app is killed. A picked-up sticker comes on top of
// the others; pick-up and drop make their sounds through the screen's MainMenu (the sound switch).
// A sticker dropped off the board (under a button, off the screen) glides back to the nearest
// place where all of it lies on the wood, and is kept there.
#pragma once

#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "play/MainMenu.h"
#include "play/Rotation.h"

namespace app {

class StickerBoard : public engine::Component {
 public:
  engine::Ref<MainMenu> sounds;
  engine::AudioClipPtr pickSound;
  engine::AudioClipPtr dropSound;
  engine::Ref<engine::GameObject> turnButtons;  // shown once a sticker was touched
  float glideRate = 12;  // per second, of the exponential glide back: most of the way in 0.2 s

  // The wood shows this far around the stickers' area (StickerBook::kBoardSize), world units.
  static constexpr float kWoodMargin = 0.4f;
  // The nearest place to `centre` where a whole sticker lies on the wood (board coordinates:
  // the board's middle at the origin).
  static engine::Vector2 OnBoard(engine::Vector2 centre);

  // Takes charge of a sticker object (a sprite with DragScript and Rotation) for `picture`.
  void Add(engine::GameObject* sticker, const std::string& picture, int sortingOrder);
  void TurnLeft();
  void TurnRight();
  // The sticker the turn buttons act on (the one touched last), or nullptr.
  engine::GameObject* selected() const;

  void Update() override;

 private:
  struct Entry {
    engine::Ref<engine::GameObject> object;
    std::string picture;
    bool gliding = false;
    engine::Vector2 home;  // where it glides to
  };
  void Picked(size_t index);
  void Dropped(size_t index);
  void Turn(bool left);
  void Save(size_t index, engine::Vector2 at);
  std::vector<Entry> stickers_;
  int selected_ = -1;
  int topOrder_ = 0;
};

}  // namespace app

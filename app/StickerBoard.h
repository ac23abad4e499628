// StickerBoard: the sticker board scene's controller. Every won sticker lies on the board where
// the child left it; a finger drags it anywhere (DragScript), the two turn buttons turn the
// sticker touched last (its Rotation), and the board keeps each drop and turn at once
// (StickerBook), so nothing is lost when the app is killed. A picked-up sticker comes on top of
// the others; pick-up and drop make their sounds through the screen's MainMenu (the sound switch).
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

  // Takes charge of a sticker object (a sprite with DragScript and Rotation) for `picture`.
  void Add(engine::GameObject* sticker, const std::string& picture, int sortingOrder);
  void TurnLeft();
  void TurnRight();
  // The sticker the turn buttons act on (the one touched last), or nullptr.
  engine::GameObject* selected() const;

 private:
  struct Entry {
    engine::Ref<engine::GameObject> object;
    std::string picture;
  };
  void Picked(size_t index);
  void Dropped(size_t index);
  void Turn(bool left);
  void Save(size_t index);
  std::vector<Entry> stickers_;
  int selected_ = -1;
  int topOrder_ = 0;
};

}  // namespace app

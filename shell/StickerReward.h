// StickerReward: gives the child the picture's sticker when the puzzle is won.
//
// While enabled it listens for "QUESTIONOVER" (a puzzle was just assembled) and grants the sticker
// of `picture` (StickerBook::Grant, in the slot of `pictureIndex`). A new sticker logs
// "sticker won: <picture>" and shows `badge` (the win panel's "new sticker" picture); a picture
// whose sticker is already on the board logs "sticker already on the board: <picture>" and
// leaves the badge hidden, so winning again never floods the board.
#pragma once

#include <string>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/MessageBus.h"

class StickerReward : public engine::Component {
 public:
  std::string picture;  // the picture's name ("01_lion")
  int pictureIndex = 0;
  engine::Ref<engine::GameObject> badge;

  void OnEnable() override;
  void OnDisable() override;
  void OnQuestionOver(const engine::Message& m);
};

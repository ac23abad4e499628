#include "shell/StickerReward.h"

#include "platform/Log.h"
#include "catalogue/Messages.h"
#include "shell/StickerBook.h"

using namespace engine;

void StickerReward::OnEnable() {
  if (GameObject* b = badge.get()) b->SetActive(false);
  MessageBus::AddListener(msg::QUESTIONOVER, Listener::Of(this, &StickerReward::OnQuestionOver));
}

void StickerReward::OnDisable() {
  MessageBus::RemoveListener(msg::QUESTIONOVER, Listener::Of(this, &StickerReward::OnQuestionOver));
}

void StickerReward::OnQuestionOver(const Message&) {
  bool added = StickerBook::Grant(picture, pictureIndex);
  Log::Info((added ? "sticker won: " : "sticker already on the board: ") + picture);
  if (GameObject* b = badge.get()) b->SetActive(added);
}

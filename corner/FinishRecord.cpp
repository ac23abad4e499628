#include "corner/FinishRecord.h"

#include "catalogue/Messages.h"
#include "corner/PlayRecord.h"
#include "pictures/Pictures.h"
#include "platform/Log.h"

using namespace engine;

namespace corner {

void FinishRecord::OnEnable() {
  MessageBus::AddListener(msg::QUESTIONOVER, Listener::Of(this, &FinishRecord::OnQuestionOver));
}

void FinishRecord::OnDisable() {
  MessageBus::RemoveListener(msg::QUESTIONOVER, Listener::Of(this, &FinishRecord::OnQuestionOver));
}

void FinishRecord::OnQuestionOver(const Message& message) {
  GameController* g = game.get();
  if (!g || message.sender != g) return;
  PuzzleController* p = g->puzzle.get();
  int pieces = p && p->pieces ? static_cast<int>(p->pieces->size()) : 0;
  if (pieces <= 0) return;
  RecordFinish(picture, pieces);
  Log::Info("finished " + picture + " at " + std::to_string(pieces) + " pieces");
}

void AddFinishRecord(GameObject* host, GameController* game, int pictureIndex) {
  const auto& pictures = app::PictureLibrary::Get().pictures();
  if (!host || !game || pictureIndex < 0 || pictureIndex >= static_cast<int>(pictures.size())) return;
  auto* record = host->AddComponent<FinishRecord>();
  record->game = Ref<GameController>(game);
  record->picture = pictures[pictureIndex].puzzle;
}

}  // namespace corner

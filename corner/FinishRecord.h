// FinishRecord: writes each win of the puzzle screen into the records (PlayRecord.h: the picture
// and the piece count), for the parents' corner.
//
//   corner::AddFinishRecord(manager, game, pictureIndex);   // picture of the library's list
//
// While enabled it listens for "QUESTIONOVER" from its game controller and records `picture` at
// the number of pieces of the controller's puzzle, logging "finished <picture> at <n> pieces".
#pragma once

#include <string>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/MessageBus.h"
#include "platform/Object.h"
#include "play/GameController.h"

namespace corner {

class FinishRecord : public engine::Component {
 public:
  engine::Ref<GameController> game;
  std::string picture;

  void OnEnable() override;
  void OnDisable() override;
  void OnQuestionOver(const engine::Message& message);
};

void AddFinishRecord(engine::GameObject* host, GameController* game, int pictureIndex);

}  // namespace corner

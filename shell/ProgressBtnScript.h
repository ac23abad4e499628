// ProgressBtnScript: a picture button of the menu; its press passes the picture index.
//
// Start sends "OnSceneOver" with 1.0, so entering the menu with N picture buttons adds N scene
// points for the ad scheduler. selectGame(Num): sends "PopButton" with 0, stores Num as the
// keeper's levelNumber and loads "GameScene". The keeper's PiecesNumber is left as it is, so the
// last piece count chosen in this process carries over.
#pragma once

#include "platform/Component.h"

class ProgressBtnScript : public engine::Component {
 public:
  void Start() override;
  void selectGame(int Num);
};

// buttonScript: a scene button; its press passes the name of the scene to open.
//
// OnChangeScene(nameScene): sends "PopButton" with 0 (the click); for exactly "MainMenu" also
// "OnSceneOver" with 1.0 (a scene point for the ad scheduler); then loads the scene by name,
// after the current frame. A name that is not in the build list is logged by the engine.
#pragma once

#include <string>

#include "platform/Component.h"

class buttonScript : public engine::Component {
 public:
  void OnChangeScene(std::string nameScene);
};

#include "shell/buttonScript.h"

#include "platform/MessageBus.h"
#include "platform/Scene.h"
#include "catalogue/Messages.h"
#include "catalogue/Names.h"

using namespace engine;

void buttonScript::OnChangeScene(std::string nameScene) {
  MessageBus::Send(this, msg::PopButton, 0);
  if (nameScene == names::scene::MainMenu) MessageBus::Send(this, msg::OnSceneOver, 1.0f);
  SceneManager::LoadScene(nameScene);
}

#include "shell/ProgressBtnScript.h"

#include "platform/MessageBus.h"
#include "platform/Scene.h"
#include "shell/MainAppManager.h"
#include "catalogue/Messages.h"
#include "catalogue/Names.h"

using namespace engine;

void ProgressBtnScript::Start() { MessageBus::Send(this, msg::OnSceneOver, 1.0f); }

void ProgressBtnScript::selectGame(int Num) {
  MessageBus::Send(this, msg::PopButton, 0);
  if (MainAppManager* keeper = MainAppManager::Instance()) keeper->levelNumber = Num;
  SceneManager::LoadScene(names::scene::GameScene);
}

#include "shell/LevelManagerScript.h"

#include "platform/MessageBus.h"
#include "shell/Messages.h"

using namespace engine;

namespace {
void Show(const Ref<GameObject>& page, bool on) {
  if (GameObject* go = page.get()) go->SetActive(on);
}
}  // namespace

void LevelManagerScript::OnEnable() {
  if (ui::ScrollRect* view = scrollRect.get()) view->set_horizontalNormalizedPosition(0);
  Show(page1, true);
  Show(page2, false);
}

void LevelManagerScript::OnViewPage2() {
  MessageBus::Send(this, msg::PopButton, 0);
  Show(page1, false);
  Show(page2, true);
}

void LevelManagerScript::OnViewPage1() {
  MessageBus::Send(this, msg::PopButton, 0);
  Show(page1, true);
  Show(page2, false);
}

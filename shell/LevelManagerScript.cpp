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
  // While the menu loads, page2's picture buttons have not started yet: hidden now they would
  // not start (nor count their scene point) until the page is first shown. So the first time it
  // is hidden at the end of the first frame, after every Start and before anything is drawn.
  if (firstFramePending_ || !startedOnce_) {
    firstFramePending_ = true;
    return;
  }
  Show(page2, false);
}

void LevelManagerScript::LateUpdate() {
  startedOnce_ = true;
  if (!firstFramePending_) return;
  firstFramePending_ = false;
  if (!page2ShownByButton_) Show(page2, false);
}

void LevelManagerScript::OnViewPage2() {
  MessageBus::Send(this, msg::PopButton, 0);
  page2ShownByButton_ = firstFramePending_;
  Show(page1, false);
  Show(page2, true);
}

void LevelManagerScript::OnViewPage1() {
  MessageBus::Send(this, msg::PopButton, 0);
  Show(page1, true);
  Show(page2, false);
}

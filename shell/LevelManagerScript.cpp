#include "shell/LevelManagerScript.h"

#include "platform/MessageBus.h"
#include "catalogue/Messages.h"

using namespace engine;

namespace {
void Show(const Ref<GameObject>& page, bool on) {
  if (GameObject* go = page.get()) go->SetActive(on);
}
}  // namespace

class LevelManagerScript::AfterStarts : public Component {
 public:
  Ref<LevelManagerScript> chooser;
  void Start() override {
    if (LevelManagerScript* c = chooser.get()) c->StartsDone();
    GameObject::Destroy(this);
  }
};

void LevelManagerScript::OnEnable() {
  if (ui::ScrollRect* view = scrollRect.get()) view->set_horizontalNormalizedPosition(0);
  Show(page1, true);
  // While the menu loads, page2's picture buttons have not started yet: hidden now they would
  // not start (nor count their scene point) until the page is first shown. So the first time it
  // is hidden after every Start of the scene, before anything is drawn.
  if (firstHidePending_ || !startedOnce_) {
    firstHidePending_ = true;
    return;
  }
  Show(page2, false);
}

void LevelManagerScript::Start() { gameObject().AddComponent<AfterStarts>()->chooser = this; }

void LevelManagerScript::StartsDone() {
  startedOnce_ = true;
  if (!firstHidePending_) return;
  firstHidePending_ = false;
  if (!page2ShownByButton_) Show(page2, false);
}

void LevelManagerScript::OnViewPage2() {
  MessageBus::Send(this, msg::PopButton, 0);
  page2ShownByButton_ = firstHidePending_;
  Show(page1, false);
  Show(page2, true);
}

void LevelManagerScript::OnViewPage1() {
  MessageBus::Send(this, msg::PopButton, 0);
  Show(page1, true);
  Show(page2, false);
}

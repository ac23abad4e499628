#include "shell/LevelManagerScript.h"

#include "platform/MessageBus.h"
#include "catalogue/Messages.h"

using namespace engine;

class LevelManagerScript::AfterStarts : public Component {
 public:
  Ref<LevelManagerScript> chooser;
  void Start() override {
    if (LevelManagerScript* c = chooser.get()) c->StartsDone();
    GameObject::Destroy(this);
  }
};

GameObject* LevelManagerScript::Page(int page) const {
  if (page == 0) return page1.get();
  if (page == 1) return page2.get();
  size_t more = static_cast<size_t>(page - 2);
  return page >= 2 && more < morePages.size() ? morePages[more].get() : nullptr;
}

void LevelManagerScript::ShowOnly(int page) {
  shown_ = page;
  // The one shown first, so the page under the finger never blinks off between two pages.
  if (GameObject* p = Page(page)) p->SetActive(true);
  for (int k = 0; k < pageCount(); ++k)
    if (GameObject* p = Page(k); p && k != page) p->SetActive(false);
}

void LevelManagerScript::OnEnable() {
  if (ui::ScrollRect* view = scrollRect.get()) view->set_horizontalNormalizedPosition(0);
  shown_ = 0;
  if (GameObject* first = page1.get()) first->SetActive(true);
  // While the menu loads, the later pages' picture buttons have not started yet: hidden now they
  // would not start (nor count their scene point) until the page is first shown. So the first
  // time they are hidden after every Start of the scene, before anything is drawn.
  if (firstHidePending_ || !startedOnce_) {
    firstHidePending_ = true;
    return;
  }
  ShowOnly(0);
}

void LevelManagerScript::Start() { gameObject().AddComponent<AfterStarts>()->chooser = this; }

void LevelManagerScript::StartsDone() {
  startedOnce_ = true;
  if (!firstHidePending_) return;
  firstHidePending_ = false;
  ShowOnly(shown_);  // the first page, or the one a page button chose meanwhile
}

void LevelManagerScript::OnViewPage(int page) {
  if (page < 0 || page >= pageCount()) return;
  MessageBus::Send(this, msg::PopButton, 0);
  if (!firstHidePending_) return ShowOnly(page);
  shown_ = page;  // the others are hidden once every Start has run
  if (GameObject* p = Page(page)) p->SetActive(true);
}

void LevelManagerScript::OnViewPage2() { OnViewPage(1); }

void LevelManagerScript::OnViewPage1() { OnViewPage(0); }

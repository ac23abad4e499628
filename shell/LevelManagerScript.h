// LevelManagerScript: the paged picture chooser of the menu.
//
// Its pages are page1, page2 and then morePages, in order (as many as the pictures need; any may
// be absent). Every time it is enabled it scrolls the view to its left end (horizontal
// normalized position 0) and shows page1 with every other page hidden, so the chooser always
// opens on its first page whatever the player left it on. OnViewPage(n) (the page buttons; n
// counted from 0) sends "PopButton" with 0 and shows page n alone; OnViewPage1 / OnViewPage2 are
// OnViewPage(0) / OnViewPage(1). A page number beyond the last, and missing pages or scroll view,
// are skipped.
//
// Every picture button starts with the menu (and sends its scene point then): on the first
// enabling, while the scene loads, the later pages stay active through the scene's Starts and are
// hidden right after the last of them, before anything is drawn.
#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Object.h"
#include "platform/ui/ScrollRect.h"

class LevelManagerScript : public engine::Component {
 public:
  engine::Ref<engine::GameObject> page1;
  engine::Ref<engine::GameObject> page2;
  std::vector<engine::Ref<engine::GameObject>> morePages;  // the third page on
  engine::Ref<engine::ui::ScrollRect> scrollRect;

  void OnEnable() override;
  void Start() override;
  void OnViewPage1();
  void OnViewPage2();
  void OnViewPage(int page);
  int pageCount() const { return 2 + static_cast<int>(morePages.size()); }
  int shownPage() const { return shown_; }

 private:
  class AfterStarts;  // added by Start, so it starts after every component waiting with us
  void StartsDone();
  engine::GameObject* Page(int page) const;
  void ShowOnly(int page);
  bool startedOnce_ = false;        // the scene's Starts have run
  bool firstHidePending_ = false;   // the later pages' first hiding waits for them
  int shown_ = 0;
};

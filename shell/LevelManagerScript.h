// LevelManagerScript: the two-page picture chooser of the menu.
//
// Every time it is enabled it scrolls the view to its left end (horizontal normalized position 0)
// and shows page1 with page2 hidden, so the chooser always opens on its first page whatever the
// player left it on. OnViewPage1 / OnViewPage2 (the page buttons) send "PopButton" with 0 and
// show that page, hiding the other. Missing pages or scroll view are skipped.
//
// Every picture button starts with the menu (and sends its scene point then): on the first
// enabling, while the scene loads, page2 stays active through the scene's Starts and is hidden
// right after the last of them, before anything is drawn.
#pragma once

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Object.h"
#include "platform/ui/ScrollRect.h"

class LevelManagerScript : public engine::Component {
 public:
  engine::Ref<engine::GameObject> page1;
  engine::Ref<engine::GameObject> page2;
  engine::Ref<engine::ui::ScrollRect> scrollRect;

  void OnEnable() override;
  void Start() override;
  void OnViewPage1();
  void OnViewPage2();

 private:
  class AfterStarts;  // added by Start, so it starts after every component waiting with us
  void StartsDone();
  bool startedOnce_ = false;        // the scene's Starts have run
  bool firstHidePending_ = false;   // page2's first hiding waits for them
  bool page2ShownByButton_ = false;
};

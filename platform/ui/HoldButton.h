// HoldButton: a button that acts only after it has been held down for a while.
//
//   auto* gear = ...->AddComponent<ui::HoldButton>();   // on an Image, like a Button
//   gear->fill = fillDisc->GetComponent<ui::UIRect>();   // grows from nothing to its full size
//   gear->onClick.AddListener(...);
//
// For controls a small child must not open by chance (the grown-ups' corner): a tap does
// nothing; a press that stays on the button for `holdSeconds` of unscaled time (the game may be
// paused) clicks once, while the finger is still down; sliding off or letting go earlier starts
// again from nothing. While held, `fill` (when set) is sized to progress() of `fillSize` about
// its centre, so the grown-up sees the hold fill up. Click() from code still clicks at once.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/ui/Button.h"
#include "platform/ui/UIRect.h"

namespace engine::ui {

class HoldButton : public Button {
 public:
  float holdSeconds = 1.5f;
  Ref<UIRect> fill;
  Vector2 fillSize{100, 100};

  // 0 to 1: how far the current hold has come.
  float progress() const { return holdSeconds > 0 ? held_ / holdSeconds : 1; }

  void Update() override;
  void OnPress(const PointerEvent& e) override;
  void OnRelease(const PointerEvent& e, bool over) override;
  void OnCancel() override;
  void OnDisable() override;
  // The hold is its own feedback: no shrinking or darkening on top.
  bool showsPressFeedback() const override { return false; }

 private:
  void Reset();
  void ShowFill();
  float held_ = 0;
  bool done_ = false;  // clicked during this press
};

}  // namespace engine::ui

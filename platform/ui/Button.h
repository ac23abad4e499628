// Button: a control that clicks.
//
//   auto* b = ui::NewButton(panel, "Start", "Start", {260, 110});  // see Factory.h
//   b->onClick.AddListener(ui::Call(Ref<OnPuzzleStart>(screen), &OnPuzzleStart::OnGeneratorPuzzleStart));
//
// The click fires on release, and only when the press went down on this button and comes up
// over it again (a press that slides off and is released elsewhere does nothing, as on a phone).
// While held it shrinks slightly and darkens (Control's press feedback). Click() fires onClick
// from code, when interactable.
#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/Event.h"

namespace engine::ui {

class Button : public Control {
 public:
  Event<> onClick;

  void Click();
  void OnRelease(const PointerEvent& e, bool over) override;
};

}  // namespace engine::ui

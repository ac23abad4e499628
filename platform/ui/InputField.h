// InputField: a text box, with an on-screen number pad for numbers.
//
// text() is the field's text; set_text(t) replaces it (calls onValueChanged when it differs),
// SetTextWithoutNotify(t) silently. `characterLimit` (0 = none) and `contentType` apply to what
// the user types, not to set_text. `textComponent` shows the text, `placeholder` shows only while
// the text is empty; both optional (NewInputField in Factory.h wires them).
//
// Editing: a tap on the field (released over it) starts editing (isFocused()):
//   - contentType IntegerNumber opens the number pad: a modal panel drawn by the UI itself on
//     its own canvas (sorting order 30000) with large keys 0-9, delete and OK, and a line that
//     shows the text. Phones show no system keyboard over the game, so this is the way to type.
//     OK, or a tap on the dimmed backdrop, ends editing and closes the pad.
//   - Standard fields take the physical keyboard only and end editing on a press elsewhere.
//   - Either way, while focused, typed text (Input::inputString()) is appended (digits only, and a
//     leading '-', for IntegerNumber), Backspace deletes the last character and Return ends
//     editing.
// Each change calls onValueChanged(text); ending calls onEndEdit(text). Disabling the field (or
// hiding its panel) ends editing silently and closes the pad. One field is focused at a time.
#pragma once

#include <string>

#include "platform/GameObject.h"
#include "platform/Object.h"
#include "platform/ui/Control.h"
#include "platform/ui/Event.h"
#include "platform/ui/Text.h"

namespace engine::ui {

class InputField : public Control {
 public:
  enum class ContentType { Standard, IntegerNumber };

  const std::string& text() const { return text_; }
  void set_text(std::string t);
  void SetTextWithoutNotify(std::string t);

  int characterLimit = 0;
  ContentType contentType = ContentType::Standard;
  Ref<Text> textComponent;
  Ref<Text> placeholder;
  Event<std::string> onValueChanged;
  Event<std::string> onEndEdit;

  bool isFocused() const;
  // The number pad's root object while it is open, else nullptr.
  GameObject* keypad() const;
  void ActivateInputField();   // starts editing, as a tap does
  void DeactivateInputField(); // ends editing (onEndEdit)

  // Typing, as the keys and the keyboard do it (subject to limit and content type).
  void Type(const std::string& utf8);
  void DeleteLast();

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;
  void OnRelease(const PointerEvent& e, bool over) override;

 private:
  void Refresh();
  void Changed();
  std::string text_;
};

// The field being edited, if any.
InputField* FocusedInputField();

}  // namespace engine::ui

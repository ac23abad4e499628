#include "platform/ui/InputField.h"

#include "platform/Input.h"
#include "platform/ui/Factory.h"
#include "platform/ui/Font.h"

namespace engine::ui {

namespace {

struct Focus {
  Ref<InputField> field;
  Ref<GameObject> keypad;
  Ref<Text> display;
};
Focus& F() {
  static Focus f;
  return f;
}

bool Accepts(InputField::ContentType type, const std::string& current, char32_t c) {
  if (c < 0x20 || c == 0x7F) return false;
  if (type == InputField::ContentType::IntegerNumber) {
    if (c >= U'0' && c <= U'9') return true;
    return c == U'-' && current.empty();
  }
  return true;
}

void CloseKeypad() {
  Focus& f = F();
  if (GameObject* k = f.keypad.get()) GameObject::Destroy(k);
  f.keypad.reset();
  f.display.reset();
}

// The number pad: a modal canvas over everything. Keys are 113 × 110 canvas units, over 48 CSS
// px on every phone either way up (the canvas's reference short side of 720 units is never more
// than the screen's short side in CSS px times two), big for an adult's thumb.
void OpenKeypad(InputField* field) {
  CloseKeypad();
  Ref<InputField> target(field);
  GameObject* root = NewCanvas("NumericKeypad", 30000);
  root->GetComponent<Canvas>()->turnsUpright = true;  // keys of one size both ways up

  Image* backdrop = NewImage(root, "Backdrop", {0, 0}, Color{0.1f, 0.08f, 0.06f, 0.45f}, 0);
  backdrop->GetComponent<UIRect>()->StretchToParent();
  Button* outside = backdrop->gameObject().AddComponent<Button>();
  outside->pressedScale = 1;
  outside->pressedTint = Color::white();
  outside->onClick.AddListener([target] {
    if (InputField* f = target.get()) f->DeactivateInputField();
  });

  const float keyW = 113, keyH = 110, gap = 10, pad = 20, displayH = 90;
  const float panelW = pad * 2 + keyW * 3 + gap * 2;
  const float panelH = pad * 2 + displayH + 14 + keyH * 4 + gap * 3;
  Image* panel = NewImage(root, "Panel", {panelW, panelH}, Style::kPanel, 28);
  panel->shadowColor = Style::kShadow;
  panel->shadowOffset = {0, -8};

  Image* display = NewImage(&panel->gameObject(), "Display", {panelW - pad * 2, displayH}, Color::white(), 18);
  display->outlineWidth = 3;
  display->outlineColor = Style::kTrack;
  display->GetComponent<UIRect>()->Place(Anchor::Top, {0, -pad}, {panelW - pad * 2, displayH});
  Text* shown = NewText(&display->gameObject(), "Value", field->text(), 56, {0, 0});
  shown->GetComponent<UIRect>()->Place(Anchor::Stretch, {0, 0}, {-24, 0});
  shown->fontStyle = FontStyle::Bold;
  shown->wrap = false;
  shown->bestFit = true;

  static const char* kLabels[12] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "\xE2\x86\x90", "0", "OK"};
  for (int i = 0; i < 12; ++i) {
    int row = i / 3, col = i % 3;
    std::string label = kLabels[i];
    Button* key = NewButton(&panel->gameObject(), i == 9 ? "Delete" : label, label, {keyW, keyH});
    UIRect* r = key->GetComponent<UIRect>();
    r->anchorMin = r->anchorMax = r->pivot = {0, 1};
    r->sizeDelta = {keyW, keyH};
    r->set_anchoredPosition({pad + col * (keyW + gap), -(pad + displayH + 14 + row * (keyH + gap))});
    Image* face = key->GetComponent<Image>();
    Text* text = key->gameObject().GetComponentInChildren<Text>(true);
    text->fontSize = 54;
    if (i == 11) {
      face->color = Style::kAccent;
      text->color = Color::white();
      key->onClick.AddListener([target] {
        if (InputField* f = target.get()) f->DeactivateInputField();
      });
    } else if (i == 9) {
      face->color = Color{0.96f, 0.62f, 0.55f, 1};
      key->onClick.AddListener([target] {
        if (InputField* f = target.get()) f->DeleteLast();
      });
    } else {
      face->color = Color::white();
      face->outlineWidth = 3;
      face->outlineColor = Style::kButton;
      key->onClick.AddListener([target, label] {
        if (InputField* f = target.get()) f->Type(label);
      });
    }
  }
  F().keypad = Ref<GameObject>(root);
  F().display = Ref<Text>(shown);
}

}  // namespace

InputField* FocusedInputField() { return F().field.get(); }

void ResetInputFocus() { F() = Focus{}; }  // EventRouter.cpp, on engine reset

bool InputField::isFocused() const { return F().field.get() == this; }

GameObject* InputField::keypad() const { return isFocused() ? F().keypad.get() : nullptr; }

void InputField::set_text(std::string t) {
  if (t == text_) return;
  text_ = std::move(t);
  Changed();
}

void InputField::SetTextWithoutNotify(std::string t) {
  text_ = std::move(t);
  Refresh();
}

void InputField::Refresh() {
  if (Text* t = textComponent.get()) t->set_text(text_);
  if (Text* p = placeholder.get()) p->set_enabled(text_.empty());
  if (isFocused())
    if (Text* d = F().display.get()) d->set_text(text_);
}

void InputField::Changed() {
  Refresh();
  onValueChanged.Invoke(text_);
}

void InputField::Type(const std::string& utf8) {
  bool changed = false;
  size_t length = DecodeUtf8(text_).size();
  for (char32_t c : DecodeUtf8(utf8)) {
    if (characterLimit > 0 && static_cast<int>(length) >= characterLimit) break;
    if (!Accepts(contentType, text_, c)) continue;
    text_ += EncodeUtf8(std::u32string(1, c));
    ++length;
    changed = true;
  }
  if (changed) Changed();
}

void InputField::DeleteLast() {
  if (text_.empty()) return;
  PopUtf8(text_);
  Changed();
}

void InputField::ActivateInputField() {
  if (!interactable || isFocused()) return;
  if (InputField* other = F().field.get()) other->DeactivateInputField();
  F().field = Ref<InputField>(this);
  if (contentType == ContentType::IntegerNumber) OpenKeypad(this);
}

void InputField::DeactivateInputField() {
  if (!isFocused()) return;
  F().field.reset();
  CloseKeypad();
  onEndEdit.Invoke(text_);
}

void InputField::OnEnable() { Refresh(); }

void InputField::OnDisable() {
  Control::OnDisable();
  if (isFocused()) {
    F().field.reset();
    CloseKeypad();
  }
}

void InputField::OnDestroy() {
  if (isFocused()) {
    F().field.reset();
    CloseKeypad();
  }
}

void InputField::Update() {
  if (!isFocused()) return;
  const std::string& typed = Input::inputString();
  if (!typed.empty()) Type(typed);
  if (Input::GetKeyDown(KeyCode::Backspace)) DeleteLast();
  if (Input::GetKeyDown(KeyCode::Return)) DeactivateInputField();
}

void InputField::OnRelease(const PointerEvent&, bool over) {
  if (over) ActivateInputField();
}

}  // namespace engine::ui

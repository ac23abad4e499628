#include "grownups/GrownUpsMirror.h"

#include <string>

#include "platform/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "shell/RatePopup.h"

using namespace engine;
using namespace engine::ui;

namespace app {

namespace {

std::string WordsOf(GameObject& go) {
  Text* t = go.GetComponentInChildren<Text>();
  return t ? t->text() : std::string();
}

// What an icon button does, or its words.
std::string ButtonLabel(GameObject& go) {
  const std::string& name = go.name();
  if (name.rfind("close", 0) == 0 || name.rfind("Close", 0) == 0) return "Close";
  if (name.size() == 5 && name.rfind("Star", 0) == 0) {
    int n = name[4] - '0';
    return std::to_string(n) + (n == 1 ? " star" : " stars");
  }
  if (name == "Delete") return "Delete";
  if (name == "SettingsBack" || name == "CreditsBack") return "Previous page";
  if (name == "SettingsNext" || name == "CreditsNext") return "Next page";
  if (name == "Backdrop") return "Done";
  if (name == "music") return "Music: " + WordsOf(go);
  return WordsOf(go);
}

std::string ButtonState(GameObject& go) {
  if (go.name().size() == 5 && go.name().rfind("Star", 0) == 0)
    if (auto* rate = GameObject::FindObjectOfType<RatePopup>())
      if (auto* image = go.GetComponent<Image>(); image && rate->fillStar && image->texture == rate->fillStar)
        return "chosen";
  return {};
}

void Walk(GameObject& go, GrownUpsView& view) {
  if (!go.activeInHierarchy()) return;
  if (auto* field = go.GetComponent<InputField>()) {
    Text* hint = field->placeholder.get();
    view.items.push_back({GrownUpsView::Item::Kind::Field, hint ? hint->text() : go.name(), field->text(),
                          Ref<Control>(field)});
    return;
  }
  if (auto* button = go.GetComponent<Button>(); button && button->enabled()) {
    view.items.push_back({GrownUpsView::Item::Kind::Button, ButtonLabel(go), ButtonState(go), Ref<Control>(button)});
    return;
  }
  if (auto* text = go.GetComponent<Text>(); text && !text->text().empty() && go.name() != "Title")
    view.items.push_back({GrownUpsView::Item::Kind::Text, (go.name() == "SettingsPage" ? "Page " : "") + text->text(),
                          {}, {}});
  for (Transform* child : go.transform().children()) Walk(child->gameObject(), view);
}

// The modal `root` (a dimmed layer holding "Panel"), when it is up.
bool Describe(GameObject* root, const std::string& title, GrownUpsView& view) {
  if (!root || !root->activeInHierarchy()) return false;
  view.panel = root->name();
  Transform* panel = root->transform().Find("Panel");
  view.title = title;
  if (panel)
    if (Transform* heading = panel->Find("Title"))
      if (auto* t = heading->gameObject().GetComponent<Text>()) view.title = t->text();
  if (panel) Walk(panel->gameObject(), view);
  return true;
}

}  // namespace

GrownUpsView DescribeGrownUps() {
  GrownUpsView view;
  if (GameObject* pad = GameObject::Find("NumericKeypad")) {
    view.panel = "NumericKeypad";
    view.title = "Number pad";
    if (Transform* panel = pad->transform().Find("Panel")) Walk(panel->gameObject(), view);
    if (Transform* backdrop = pad->transform().Find("Backdrop")) Walk(backdrop->gameObject(), view);
    return view;
  }
  for (const char* name : {"GatePanel", "CornerPanel", "RatePanel", "CreditsPanel", "SettingsPanel"})
    if (Describe(GameObject::Find(name), "", view)) return view;
  return view;
}

bool PressGrownUp(const GrownUpsView::Item& item) {
  Control* c = item.control.get();
  if (!c || !c->gameObject().activeInHierarchy() || !c->enabled() || !c->interactable) return false;
  if (auto* field = dynamic_cast<InputField*>(c)) {
    field->ActivateInputField();
    return field->isFocused();
  }
  if (auto* button = dynamic_cast<Button*>(c)) {
    button->Click();
    return true;
  }
  return false;
}

}  // namespace app

#include "grownups/SettingsExtras.h"

#include <algorithm>

#include "look/Look.h"
#include "platform/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace app::SettingsExtras {

namespace {
std::vector<SettingsExtra>& List() {
  static std::vector<SettingsExtra> list;
  return list;
}
}  // namespace

void Add(SettingsExtra extra) {
  auto& list = List();
  auto same = std::find_if(list.begin(), list.end(), [&](const SettingsExtra& e) { return e.name == extra.name; });
  if (same != list.end()) *same = std::move(extra);
  else list.push_back(std::move(extra));
}

void Renew(SettingsExtra extra) {
  if (engine::GameObject* row = engine::GameObject::Find(extra.name)) {
    if (engine::Transform* label = row->transform().Find("Label"))
      if (auto* t = label->gameObject().GetComponent<engine::ui::Text>()) t->set_text(extra.label);
    if (engine::Transform* icon = row->transform().Find("Icon"))
      if (auto* i = icon->gameObject().GetComponent<engine::ui::Image>()) i->texture = look::Icon(extra.icon);
  }
  Add(std::move(extra));
}

void Remove(const std::string& name) {
  auto& list = List();
  list.erase(std::remove_if(list.begin(), list.end(), [&](const SettingsExtra& e) { return e.name == name; }),
             list.end());
}

const std::vector<SettingsExtra>& All() { return List(); }

}  // namespace app::SettingsExtras

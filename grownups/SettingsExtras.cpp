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

void Remove(const std::string& name) {
  auto& list = List();
  list.erase(std::remove_if(list.begin(), list.end(), [&](const SettingsExtra& e) { return e.name == name; }),
             list.end());
}

void Relabel(const std::string& name, const std::string& icon, const std::string& label) {
  for (SettingsExtra& e : List())
    if (e.name == name) e.icon = icon, e.label = label;
  if (engine::GameObject* row = engine::GameObject::Find(name)) {
    if (engine::Transform* l = row->transform().Find("Label"))
      if (auto* t = l->gameObject().GetComponent<engine::ui::Text>()) t->set_text(label);
    if (engine::Transform* i = row->transform().Find("Icon"))
      if (auto* image = i->gameObject().GetComponent<engine::ui::Image>()) image->texture = look::Icon(icon);
  }
}

const std::vector<SettingsExtra>& All() { return List(); }

}  // namespace app::SettingsExtras

#include "grownups/SettingsExtras.h"

#include <algorithm>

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

const std::vector<SettingsExtra>& All() { return List(); }

}  // namespace app::SettingsExtras

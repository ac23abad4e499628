#include "platform/MessageBus.h"

#include <algorithm>
#include <map>
#include <vector>

namespace engine {

int32_t Message::AsInt() const {
  if (auto* v = std::get_if<int32_t>(&data)) return *v;
  return 0;
}
float Message::AsFloat() const {
  if (auto* v = std::get_if<float>(&data)) return *v;
  return 0.0f;
}
bool Message::AsBool() const {
  if (auto* v = std::get_if<bool>(&data)) return *v;
  return false;
}
std::string Message::AsString() const {
  if (auto* v = std::get_if<std::string>(&data)) return *v;
  return {};
}

namespace {
std::map<std::string, std::vector<Listener>, std::less<>>& Registry() {
  static std::map<std::string, std::vector<Listener>, std::less<>> r;
  return r;
}
// Drops the registrations whose owner is gone (so a new object at the same address is never
// taken for it).
void Prune(std::vector<Listener>& list) {
  list.erase(std::remove_if(list.begin(), list.end(), [](const Listener& l) { return !l.alive(); }), list.end());
}
}  // namespace

void MessageBus::AddListener(std::string_view name, Listener listener, bool) {
  auto& reg = Registry();
  auto it = reg.find(name);
  if (it == reg.end()) it = reg.emplace(std::string(name), std::vector<Listener>{}).first;
  Prune(it->second);
  it->second.push_back(std::move(listener));
}

void MessageBus::RemoveListener(std::string_view name, const Listener& listener, bool) {
  auto& reg = Registry();
  auto it = reg.find(name);
  if (it == reg.end()) return;
  auto& list = it->second;
  Prune(list);
  auto pos = std::find(list.begin(), list.end(), listener);
  if (pos != list.end()) list.erase(pos);
}

void MessageBus::Send(const void* sender, std::string_view name, MessageData data) {
  auto& reg = Registry();
  auto it = reg.find(name);
  if (it == reg.end()) return;
  Prune(it->second);
  if (it->second.empty()) return;
  // Those registered at the moment of the send; changes made during delivery apply to later sends.
  std::vector<Listener> snapshot = it->second;
  Message m{name, sender, std::move(data)};
  for (const Listener& l : snapshot) l(m);  // one destroyed meanwhile is skipped
}

int MessageBus::ListenerCount(std::string_view name) {
  auto& reg = Registry();
  auto it = reg.find(name);
  if (it == reg.end()) return 0;
  Prune(it->second);
  return static_cast<int>(it->second.size());
}

void MessageBus::Reset() { Registry().clear(); }

}  // namespace engine

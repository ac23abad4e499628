#include "platform/SaveStore.h"

#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/Files.h"
#include "platform/Json.h"
#include "platform/Log.h"

// The file holds one object of integers: {"musicCheck": 1}.

namespace engine {

namespace {

constexpr const char* kFileName = "savedata.json";

struct Store {
  bool loaded = false;
  std::string path;  // the resolved file the values came from
  std::map<std::string, int, std::less<>> values;
};

Store& S() {
  static Store s;
  return s;
}

void Load(Store& s, std::string path) {
  s.values.clear();
  s.path = std::move(path);
  s.loaded = true;
  std::optional<std::string> text = Files::ReadText(kFileName);
  if (!text) {
    if (Files::Exists(kFileName)) Log::Warning("Cannot read save data " + s.path + "; starting with no save data");
    return;
  }
  std::string why;
  JsonValue doc = Json::Parse(*text, &why);
  if (!doc.ok() || !doc.isObject()) {
    if (doc.ok()) why = "not an object";
    Log::Warning("Save data " + s.path + " is corrupt (" + why + "); starting with no save data");
    return;
  }
  int skipped = 0;
  for (auto& [key, value] : doc.members()) {
    std::optional<int> v = value.isNumber() ? value.TryInt() : std::nullopt;
    if (v) {
      s.values[key] = *v;
    } else {
      ++skipped;
    }
  }
  if (skipped > 0) Log::Warning("Save data " + s.path + ": skipped " + std::to_string(skipped) + " unreadable value(s)");
}

// The store for the current data folder, read from its file on first use. A changed data folder
// means another file, so the values of the old one are dropped.
Store& Current() {
  Store& s = S();
  std::string path = Files::Resolve(kFileName);
  if (!s.loaded || s.path != path) Load(s, std::move(path));
  return s;
}

void Write(Store& s) {
  nlohmann::json doc = nlohmann::json::object();
  for (const auto& [key, value] : s.values) doc[key] = value;
  std::string text;
  try {
    text = doc.dump(1, '\t');
  } catch (const nlohmann::json::exception&) {
    Log::Warning("Save data " + s.path + ": a key is not valid UTF-8 and is stored with replacement characters");
    text = doc.dump(1, '\t', false, nlohmann::json::error_handler_t::replace);
  }
  text += '\n';
  Files::WriteText(kFileName, text);  // logs its own warning on failure; memory keeps the value
}

}  // namespace

bool SaveStore::Exists(std::string_view key) {
  Store& s = Current();
  return s.values.find(key) != s.values.end();
}

int SaveStore::LoadInt(std::string_view key, int defaultValue) {
  Store& s = Current();
  auto it = s.values.find(key);
  return it == s.values.end() ? defaultValue : it->second;
}

void SaveStore::SaveInt(std::string_view key, int value) {
  Store& s = Current();
  auto it = s.values.find(key);
  if (it == s.values.end()) {
    s.values.emplace(std::string(key), value);
  } else {
    it->second = value;
  }
  Write(s);
}

void SaveStore::Reload() {
  Store& s = S();
  s.loaded = false;
  s.values.clear();
}

}  // namespace engine

#include "platform/Prefs.h"

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

#include "platform/Files.h"
#include "platform/Json.h"
#include "platform/Log.h"

// The file holds one object; each member is a key and an object naming the value's kind:
//   {"MusicPlayer": {"int": 1}, "Puzzle_a_3x2_timer": {"float": 41.5}, "Puzzle_a_3x2": {"string": "..."}}
// A float is written as its exact double value (and non-finite ones as "NaN", "Infinity",
// "-Infinity"), so it reads back bit for bit.

namespace engine {

namespace {

constexpr const char* kFileName = "prefs.json";

using Value = std::variant<int, float, std::string>;

struct Store {
  bool loaded = false;
  std::string path;  // the resolved file the values came from
  std::map<std::string, Value, std::less<>> values;
};

Store& S() {
  static Store s;
  return s;
}

std::optional<Value> ReadEntry(const JsonValue& entry) {
  if (!entry.isObject() || entry.size() != 1) return std::nullopt;
  if (JsonValue v = entry["int"]; v.exists()) {
    if (!v.isNumber()) return std::nullopt;
    std::optional<int> i = v.TryInt();
    if (!i) return std::nullopt;
    return Value(*i);
  }
  if (JsonValue v = entry["float"]; v.exists()) {
    if (v.isNumber()) {
      double d = *v.TryDouble();
      if (std::fabs(d) > std::numeric_limits<float>::max()) return std::nullopt;
      return Value(static_cast<float>(d));
    }
    std::string t = v.isString() ? v.text() : "";
    if (t == "NaN") return Value(std::numeric_limits<float>::quiet_NaN());
    if (t == "Infinity") return Value(std::numeric_limits<float>::infinity());
    if (t == "-Infinity") return Value(-std::numeric_limits<float>::infinity());
    return std::nullopt;
  }
  if (JsonValue v = entry["string"]; v.isString()) return Value(v.text());
  return std::nullopt;
}

void Load(Store& s, std::string path) {
  s.values.clear();
  s.path = std::move(path);
  s.loaded = true;
  std::optional<std::string> text = Files::ReadText(kFileName);
  if (!text) {
    if (Files::Exists(kFileName)) Log::Warning("Cannot read stored preferences " + s.path + "; starting with empty preferences");
    return;
  }
  std::string why;
  JsonValue doc = Json::Parse(*text, &why);
  if (!doc.ok() || !doc.isObject()) {
    if (doc.ok()) why = "not an object";
    Log::Warning("Stored preferences " + s.path + " are corrupt (" + why + "); starting with empty preferences");
    return;
  }
  int skipped = 0;
  for (auto& [key, entry] : doc.members()) {
    std::optional<Value> v = ReadEntry(entry);
    if (v) {
      s.values[key] = std::move(*v);
    } else {
      ++skipped;
    }
  }
  if (skipped > 0) {
    Log::Warning("Stored preferences " + s.path + ": skipped " + std::to_string(skipped) + " unreadable value(s)");
  }
}

// The store for the current data folder, read from its file on first use. A changed data folder
// means another file, so the values of the old one are dropped.
Store& Current() {
  Store& s = S();
  std::string path = Files::Resolve(kFileName);
  if (!s.loaded || s.path != path) Load(s, std::move(path));
  return s;
}

nlohmann::json EntryJson(const Value& value) {
  if (const int* i = std::get_if<int>(&value)) return {{"int", *i}};
  if (const float* f = std::get_if<float>(&value)) {
    if (std::isnan(*f)) return {{"float", "NaN"}};
    if (std::isinf(*f)) return {{"float", *f < 0 ? "-Infinity" : "Infinity"}};
    return {{"float", static_cast<double>(*f)}};
  }
  return {{"string", std::get<std::string>(value)}};
}

void Write(Store& s) {
  nlohmann::json doc = nlohmann::json::object();
  for (const auto& [key, value] : s.values) doc[key] = EntryJson(value);
  std::string text;
  try {
    text = doc.dump(1, '\t');
  } catch (const nlohmann::json::exception&) {
    // Keys and texts are stored as UTF-8; bytes that are not are kept as U+FFFD.
    Log::Warning("Stored preferences " + s.path + ": a key or text is not valid UTF-8 and is stored with replacement characters");
    text = doc.dump(1, '\t', false, nlohmann::json::error_handler_t::replace);
  }
  text += '\n';
  Files::WriteText(kFileName, text);  // logs its own warning on failure; memory keeps the values
}

template <typename T>
const T* Find(Store& s, std::string_view key) {
  auto it = s.values.find(key);
  if (it == s.values.end()) return nullptr;
  return std::get_if<T>(&it->second);
}

void Set(std::string_view key, Value value) {
  Store& s = Current();
  auto it = s.values.find(key);
  if (it == s.values.end()) {
    s.values.emplace(std::string(key), std::move(value));
  } else {
    it->second = std::move(value);
  }
  Write(s);
}

}  // namespace

void Prefs::SetString(std::string_view key, std::string_view value) { Set(key, Value(std::string(value))); }
void Prefs::SetInt(std::string_view key, int value) { Set(key, Value(value)); }
void Prefs::SetFloat(std::string_view key, float value) { Set(key, Value(value)); }

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
  const std::string* v = Find<std::string>(Current(), key);
  return v ? *v : std::string(defaultValue);
}

int Prefs::GetInt(std::string_view key, int defaultValue) {
  const int* v = Find<int>(Current(), key);
  return v ? *v : defaultValue;
}

float Prefs::GetFloat(std::string_view key, float defaultValue) {
  const float* v = Find<float>(Current(), key);
  return v ? *v : defaultValue;
}

bool Prefs::HasKey(std::string_view key) {
  Store& s = Current();
  return s.values.find(key) != s.values.end();
}

void Prefs::DeleteKey(std::string_view key) {
  Store& s = Current();
  auto it = s.values.find(key);
  if (it != s.values.end()) s.values.erase(it);
  Write(s);
}

void Prefs::DeleteAll() {
  Store& s = Current();
  s.values.clear();
  Write(s);
}

void Prefs::Save() { Write(Current()); }

void Prefs::Reload() {
  Store& s = S();
  s.loaded = false;
  s.values.clear();
}

}  // namespace engine

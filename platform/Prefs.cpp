#include "platform/Prefs.h"

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

#include "platform/KeyValueFile.h"

// The file holds one object; each member is a key and an object naming the value's kind:
//   {"MusicPlayer": {"int": 1}, "Puzzle_a_3x2_timer": {"float": 41.5}, "Puzzle_a_3x2": {"string": "..."}}
// A float is written as its exact double value (and non-finite ones as "NaN", "Infinity",
// "-Infinity"), so it reads back bit for bit.

namespace engine {

namespace {

constexpr const char* kFileName = "prefs.json";

using Value = std::variant<int, float, std::string>;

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

nlohmann::json EntryJson(const Value& value) {
  if (const int* i = std::get_if<int>(&value)) return {{"int", *i}};
  if (const float* f = std::get_if<float>(&value)) {
    if (std::isnan(*f)) return {{"float", "NaN"}};
    if (std::isinf(*f)) return {{"float", *f < 0 ? "-Infinity" : "Infinity"}};
    return {{"float", static_cast<double>(*f)}};
  }
  return {{"string", std::get<std::string>(value)}};
}

struct Codec {
  static std::optional<Value> Read(const JsonValue& entry) { return ReadEntry(entry); }
  static nlohmann::json Write(const Value& value) { return EntryJson(value); }
};

KeyValueFile<Value, Codec>& Store() {
  static KeyValueFile<Value, Codec> store(kFileName, "Stored preferences");
  return store;
}

template <typename T>
const T* Find(std::string_view key) {
  const Value* v = Store().Find(key);
  return v ? std::get_if<T>(v) : nullptr;
}

}  // namespace

void Prefs::SetString(std::string_view key, std::string_view value) { Store().Set(key, Value(std::string(value))); }
void Prefs::SetInt(std::string_view key, int value) { Store().Set(key, Value(value)); }
void Prefs::SetFloat(std::string_view key, float value) { Store().Set(key, Value(value)); }

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
  const std::string* v = Find<std::string>(key);
  return v ? *v : std::string(defaultValue);
}

int Prefs::GetInt(std::string_view key, int defaultValue) {
  const int* v = Find<int>(key);
  return v ? *v : defaultValue;
}

float Prefs::GetFloat(std::string_view key, float defaultValue) {
  const float* v = Find<float>(key);
  return v ? *v : defaultValue;
}

bool Prefs::HasKey(std::string_view key) { return Store().Has(key); }
void Prefs::DeleteKey(std::string_view key) { Store().Erase(key); }
void Prefs::DeleteAll() { Store().Clear(); }
void Prefs::Save() { Store().Write(); }
void Prefs::Reload() { Store().Reload(); }

}  // namespace engine

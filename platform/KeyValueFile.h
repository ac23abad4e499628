// KeyValueFile: a small file of values by key in the data folder, the storage behind Prefs and
// SaveStore.
//
// The file holds one JSON object, a member per key; how a value is written and read back is the
// owner's (`Codec`). The store is read on first use and again whenever the data folder changed
// (another folder is another file); every change is written at once, atomically (Files.h), so a
// killed app loses nothing. A file that cannot be read or parsed is reported as one warning and
// treated as empty; entries that cannot be read are skipped with one warning; keys or texts that
// are not UTF-8 are written with replacement characters (and a warning). Memory keeps a value
// even when writing it failed. Main thread only.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/Files.h"
#include "platform/Json.h"
#include "platform/Log.h"

namespace engine {

// Codec: static std::optional<Value> Read(const JsonValue&); static nlohmann::json Write(const Value&).
template <class Value, class Codec>
class KeyValueFile {
 public:
  // `label` names the store in warnings ("Stored preferences", "Save data").
  KeyValueFile(const char* fileName, const char* label) : file_(fileName), label_(label) {}

  const Value* Find(std::string_view key) {
    auto& v = Current();
    auto it = v.find(key);
    return it == v.end() ? nullptr : &it->second;
  }
  bool Has(std::string_view key) { return Find(key) != nullptr; }
  // Every value, by key.
  const std::map<std::string, Value, std::less<>>& All() { return Current(); }
  void Set(std::string_view key, Value value) {
    auto& v = Current();
    auto it = v.find(key);
    if (it == v.end()) v.emplace(std::string(key), std::move(value));
    else it->second = std::move(value);
    Write();
  }
  void Erase(std::string_view key) {
    auto& v = Current();
    if (auto it = v.find(key); it != v.end()) v.erase(it);
    Write();
  }
  void Clear() {
    Current().clear();
    Write();
  }
  void Write() {
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, value] : Current()) doc[key] = Codec::Write(value);
    std::string text;
    try {
      text = doc.dump(1, '\t');
    } catch (const nlohmann::json::exception&) {
      Log::Warning(std::string(label_) + " " + path_ +
                   ": a key or text is not valid UTF-8 and is stored with replacement characters");
      text = doc.dump(1, '\t', false, nlohmann::json::error_handler_t::replace);
    }
    text += '\n';
    Files::WriteText(file_, text);  // logs its own warning on failure
  }
  // Forget memory; the next use reads the file again.
  void Reload() {
    loaded_ = false;
    values_.clear();
  }

 private:
  std::map<std::string, Value, std::less<>>& Current() {
    std::string path = Files::Resolve(file_);
    if (!loaded_ || path_ != path) Load(std::move(path));
    return values_;
  }

  void Load(std::string path) {
    values_.clear();
    path_ = std::move(path);
    loaded_ = true;
    std::optional<std::string> text = Files::ReadText(file_);
    if (!text) {
      if (Files::Exists(file_)) Log::Warning(std::string("Cannot read ") + label_ + " " + path_ + "; starting empty");
      return;
    }
    std::string why;
    JsonValue doc = Json::Parse(*text, &why);
    if (!doc.ok() || !doc.isObject()) {
      if (doc.ok()) why = "not an object";
      Log::Warning(std::string(label_) + " " + path_ + " is corrupt (" + why + "); starting empty");
      return;
    }
    int skipped = 0;
    for (auto& [key, entry] : doc.members()) {
      if (std::optional<Value> v = Codec::Read(entry)) values_[key] = std::move(*v);
      else ++skipped;
    }
    if (skipped > 0)
      Log::Warning(std::string(label_) + " " + path_ + ": skipped " + std::to_string(skipped) + " unreadable value(s)");
  }

  const char* file_;
  const char* label_;
  bool loaded_ = false;
  std::string path_;  // the resolved file the values came from
  std::map<std::string, Value, std::less<>> values_;
};

}  // namespace engine

// KeyValueFile: a small file of values by key in the data folder, the storage behind Prefs and
// SaveStore.
//
// The file holds one JSON object, a member per key; how a value is written and read back is the
// owner's (`Codec`). The store is read on first use and again whenever the data folder changed
// (another folder is another file); every change is written at once, atomically (Files.h), so a
// killed app loses nothing. Entries that cannot be read are skipped with one warning; keys or
// texts that are not UTF-8 are written with replacement characters (and a warning). Memory keeps
// a value even when writing it failed, and the next write tries it again. Loading clears the
// temporaries of writers killed long ago.
//
// Another process may share the folder (a second window): each write takes the folder's lock
// (Files::Lock), reads the file again and changes only the keys this process changed, so what
// the other stored meanwhile is kept (its sticker, its setting), and memory then holds the
// merged whole; a file that is gone is written again from memory. Browser tabs each have their own
// copy of the folder: there the save to IndexedDB merges by key (Files::MergeByKey). Reads between writes come from memory: another process's change is seen at the
// next write or Reload.
//
// A file that cannot be read or parsed is never written over, since it may be the only copy of
// the player's choices: it is moved aside (Files::MoveAside, "prefs.json.damaged-<time>") and
// what can be read of it is kept (JsonSalvage.h: bad bytes repaired, whole members of a torn or
// damaged object) and written at once as the new file; one warning names both files. When it
// cannot be moved, nothing is written to it at all for the rest of the run (values stay in
// memory, one more warning). An empty file holds nothing to keep and is simply replaced.
// Main thread only.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/Files.h"
#include "platform/Json.h"
#include "platform/JsonSalvage.h"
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
    if (it == v.end()) v.emplace(std::string(key), value);
    else it->second = value;
    pending_.insert_or_assign(std::string(key), std::optional<Value>(std::move(value)));
    Write();
  }
  void Erase(std::string_view key) {
    auto& v = Current();
    if (auto it = v.find(key); it != v.end()) v.erase(it);
    pending_.insert_or_assign(std::string(key), std::nullopt);
    Write();
  }
  // Every key goes, those another process stored included.
  void Clear() {
    Current().clear();
    pending_.clear();
    clearPending_ = true;
    Write();
  }
  // Writes the file: under its lock, what is stored now with this process's changes on top.
  void Write() {
    Current();
    if (blocked_) return;
    Files::Lock lock(file_);
    // A file that is gone was lost (every writer leaves one): memory is all there is, written
    // whole. Otherwise what is stored now, with this process's changes on top.
    if (Files::Exists(file_)) {
      locked_ = true;
      const bool sound = Load(Files::Resolve(file_), /*again=*/true);
      locked_ = false;
      if (!sound) return;  // a damaged file: moved aside and written with the changes, or blocked
      ApplyPending();
    }
    if (WriteFile()) {
      pending_.clear();
      clearPending_ = false;
    }
  }
  // Forget memory; the next use reads the file again.
  void Reload() {
    loaded_ = false;
    blocked_ = false;
    values_.clear();
    pending_.clear();
    clearPending_ = false;
  }

 private:
  std::map<std::string, Value, std::less<>>& Current() {
    std::string path = Files::Resolve(file_);
    if (!loaded_ || path_ != path) {
      if (loaded_) {  // another folder: what was not written belongs to the old one
        pending_.clear();
        clearPending_ = false;
      }
      Load(std::move(path));
    }
    return values_;
  }

  // Reads the file into memory (under the caller's lock). False when it was damaged and has
  // been dealt with (moved aside and what was kept of it written, or blocked). `again`: read
  // once more before a write, which rewrites what was warned about when it was first read.
  bool Load(std::string path, bool again = false) {
    values_.clear();
    path_ = std::move(path);
    loaded_ = true;
    blocked_ = false;
    Files::RemoveStaleTemporaries(file_);
    Files::MergeByKey(file_);
    std::optional<std::string> text = Files::ReadText(file_);
    if (!text) {
      if (!Files::Exists(file_)) return true;
      KeepDamaged("cannot be read", 0);
      return false;
    }
    std::string why;
    JsonValue doc = Json::Parse(*text, &why);
    if (doc.ok() && doc.isObject()) {
      int skipped = Take(doc);
      if (skipped > 0 && !again)
        Log::Warning(std::string(label_) + " " + path_ + ": skipped " + std::to_string(skipped) + " unreadable value(s)");
      return true;
    }
    if (doc.ok()) why = "not an object";
    if (text->empty()) {
      if (!again) Log::Warning(std::string(label_) + " " + path_ + " is corrupt (empty); starting empty");
      return true;
    }
    int dropped = 0;
    int kept = 0;
    if (std::optional<JsonValue> salvaged = JsonSalvage::Object(*text, &dropped)) {
      dropped += Take(*salvaged);
      kept = static_cast<int>(values_.size());
    }
    KeepDamaged("is corrupt (" + why + ")", kept, dropped);
    return false;
  }

  // This process's changes on top of what was read.
  void ApplyPending() {
    if (clearPending_) values_.clear();
    for (const auto& [key, value] : pending_) {
      if (value) values_.insert_or_assign(key, *value);
      else values_.erase(key);
    }
  }

  bool WriteFile() {
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, value] : values_) doc[key] = Codec::Write(value);
    std::string text;
    try {
      text = doc.dump(1, '\t');
    } catch (const nlohmann::json::exception&) {
      Log::Warning(std::string(label_) + " " + path_ +
                   ": a key or text is not valid UTF-8 and is stored with replacement characters");
      text = doc.dump(1, '\t', false, nlohmann::json::error_handler_t::replace);
    }
    text += '\n';
    return Files::WriteText(file_, text);  // logs its own warning on failure
  }

  // Reads a parsed object's entries into memory; returns how many could not be read.
  int Take(const JsonValue& doc) {
    int skipped = 0;
    for (auto& [key, entry] : doc.members()) {
      if (std::optional<Value> v = Codec::Read(entry)) values_[key] = std::move(*v);
      else ++skipped;
    }
    return skipped;
  }

  // The file could not be read whole: move it aside, then write what was kept of it with this
  // process's changes on top.
  void KeepDamaged(const std::string& fault, int kept, int dropped = 0) {
    std::optional<Files::Lock> lock;
    if (!locked_) lock.emplace(file_);
    ApplyPending();
    std::string what = std::string(label_) + " " + path_ + " " + fault + "; kept " + std::to_string(kept) +
                       " readable value(s)" + (dropped > 0 ? ", lost " + std::to_string(dropped) : "");
    std::optional<std::string> aside = Files::MoveAside(file_);
    if (!aside && Files::Exists(file_)) {
      blocked_ = true;
      Log::Warning(what + "; the file cannot be moved aside, so nothing is written over it and new values stay in memory");
      return;
    }
    Log::Warning(what + (aside ? "; the damaged file is kept as " + *aside : ""));
    if ((kept > 0 || !pending_.empty() || clearPending_) && WriteFile()) {
      pending_.clear();
      clearPending_ = false;
    }
  }

  const char* file_;
  const char* label_;
  bool loaded_ = false;
  bool blocked_ = false;  // a damaged file that could not be moved aside: never written over
  bool locked_ = false;   // Write holds the file's lock
  std::string path_;  // the resolved file the values came from
  std::map<std::string, Value, std::less<>> values_;
  // This process's changes not yet written (a value, or nullopt: erased), and a Clear not yet written.
  std::map<std::string, std::optional<Value>, std::less<>> pending_;
  bool clearPending_ = false;
};

}  // namespace engine

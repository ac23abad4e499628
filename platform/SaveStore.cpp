/*
 * Integer save values by key, each call forwarded to one file-backed store that is created on
 * first use.
 */
#include "platform/SaveStore.h"

#include "platform/KeyValueFile.h"

// The file holds one object of integers: {"musicCheck": 1}.

namespace engine {

namespace {

struct IntCodec {
  static std::optional<int> Read(const JsonValue& v) { return v.isNumber() ? v.TryInt() : std::nullopt; }
  static nlohmann::json Write(int v) { return v; }
};

KeyValueFile<int, IntCodec>& Store() {
  static KeyValueFile<int, IntCodec> store("savedata.json", "Save data");
  return store;
}

}  // namespace

bool SaveStore::Exists(std::string_view key) { return Store().Has(key); }

int SaveStore::LoadInt(std::string_view key, int defaultValue) {
  // A stored 0 comes back as 0; the default is used only when Find returns null.
  const int* v = Store().Find(key);
  return v ? *v : defaultValue;
}

void SaveStore::SaveInt(std::string_view key, int value) { Store().Set(key, value); }
void SaveStore::Reload() { Store().Reload(); }

}  // namespace engine

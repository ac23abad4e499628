#include "shell/SharedVersion.h"

#include "platform/Files.h"
#include "platform/Json.h"
#include "platform/Prefs.h"
#include "catalogue/Names.h"

using namespace engine;

namespace SharedVersion {

bool IsNew(const std::string& version, const std::string& cachePath, std::string_view versionKey) {
  if (Prefs::GetString(names::prefs::jsonversion, "") != version) return true;
  if (!Files::Exists(cachePath)) return false;
  JsonValue cached = Json::Parse(Files::ReadText(cachePath).value_or(""));
  JsonValue cachedVersion = cached[versionKey];
  return !cachedVersion.exists() || cachedVersion.text() != version;
}

void Store(const std::string& version) {
  Prefs::SetString(names::prefs::jsonversion, version);
  Prefs::Save();
}

}  // namespace SharedVersion

// Fuzz target: the cross-promotion feed as a hostile server may send it. Every name and version
// in it becomes a cache file name that stays in the data folder (no separator, not hidden, not
// overlong), and every relative address stays on the feed's server.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "crosspromo/PromoFeed.h"
#include "platform/Json.h"

namespace {
constexpr std::string_view kBase = "http://127.0.0.1:8080/content/crosspromo/feed.json";

void CheckFileName(const std::string& file) {
  if (file.empty() || file.size() > 255 || file[0] == '.' || file.find('/') != std::string::npos ||
      file.find('\\') != std::string::npos)
    __builtin_trap();
  for (unsigned char c : file)
    if (c < 0x20 || c == 0x7F) __builtin_trap();
}

void CheckAddress(const std::string& ref) {
  const std::string resolved = crosspromo::Resolve(kBase, ref);
  // An absolute address (with a scheme, or "//host/..." with the feed's) is the feed's to give.
  const bool absolute = resolved == ref || (ref.rfind("//", 0) == 0 && resolved == "http:" + ref);
  if (!absolute && resolved.rfind("http://127.0.0.1:8080/", 0) != 0) __builtin_trap();
  (void)crosspromo::IsWebAddress(resolved);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::JsonValue doc = engine::Json::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
  const std::string version = doc["lastNetworkUpdate"].text();
  for (const auto& [appId, entries] : doc.members()) {
    for (const auto& [key, value] : entries.members()) {
      CheckFileName(crosspromo::PictureFile(appId, value.text(), version));
      CheckFileName(crosspromo::PictureFile(key, appId, value.text()));
      CheckAddress(value.text());
    }
  }
  return 0;
}

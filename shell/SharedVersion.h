// SharedVersion: when a downloaded document is new to its reader. The ad scheduler (its
// configuration, version under "update") and the cross-promotion feed (version under
// "lastNetworkUpdate") keep the version they last took under one stored preference,
// "jsonversion", and each keeps its document in a cache file of its own.
//
//   if (SharedVersion::IsNew(version, cachePath, "update")) {
//     SharedVersion::Store(version);
//     Files::WriteText(cachePath, text);
//   }
//
// A document is new when the stored "jsonversion" differs from its version, or when its reader's
// cache file holds a document of another version (or one that cannot be read). The second rule
// is what lets the two share the key: when both documents carry the same version and one reader
// has stored it already, the other still sees its own cache is older and takes the new document.
// With no cache file only the stored key decides (the ad scheduler then downloads a second time).
#pragma once

#include <string>
#include <string_view>

namespace SharedVersion {

bool IsNew(const std::string& version, const std::string& cachePath, std::string_view versionKey);
void Store(const std::string& version);

}  // namespace SharedVersion

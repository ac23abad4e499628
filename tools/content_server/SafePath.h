// Maps a request target onto a file inside the served folder, refusing everything that would
// reach outside it.
//
// The target's query and fragment are dropped and its percent-escapes decoded first, so "%2e%2e"
// and "..%2f" are seen as what they mean. Refused: a target not starting with '/', a bad escape,
// a NUL or backslash, any ".." segment, and any file whose real location (after following
// symbolic links) is outside the folder. A folder is served as its index.html when it has one,
// never as a listing.
#pragma once

#include <string>

namespace content_server {

enum class PathStatus { Ok, Refused, NotFound };

struct ResolvedPath {
  PathStatus status = PathStatus::NotFound;
  std::string file;  // the regular file to send, when Ok
};

// `root` must be the canonical path of the served folder.
ResolvedPath ResolveTarget(const std::string& root, const std::string& target);

// Decodes %XX escapes; false on a malformed escape.
bool PercentDecode(const std::string& in, std::string& out);

// The Content-Type for a file name, by its extension.
std::string ContentTypeFor(const std::string& file);

}  // namespace content_server

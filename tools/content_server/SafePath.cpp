/*
 * Turns a request target into a real file path by decoding it once, checking its segments as text,
 * then checking where the joined path really lands on disk. The text checks run before any file
 * system call; the location check must come last, because symbolic links are only known once
 * resolved. A content type is looked up separately, from the file name alone.
 */
#include "SafePath.h"

#include <filesystem>
#include <map>
#include <system_error>
#include <vector>

namespace content_server {

namespace fs = std::filesystem;

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Compares whole path components, so with root /srv/www the path /srv/www2/a is outside, though it
// shares the text prefix.
bool Inside(const fs::path& root, const fs::path& p) {
  auto r = root.begin();
  auto q = p.begin();
  for (; r != root.end(); ++r, ++q) {
    if (q == p.end() || *r != *q) return false;
  }
  return true;
}

}  // namespace

bool PercentDecode(const std::string& in, std::string& out) {
  out.clear();
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '%') {
      out += in[i];
      continue;
    }
    // Both digits must exist: "%4" at the end fails here, while "%2e" gives 2 * 16 + 14 = 46, a
    // dot.
    if (i + 2 >= in.size()) return false;
    int hi = HexValue(in[i + 1]), lo = HexValue(in[i + 2]);
    if (hi < 0 || lo < 0) return false;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return true;
}

ResolvedPath ResolveTarget(const std::string& root, const std::string& target) {
  ResolvedPath result;
  std::string raw = target.substr(0, target.find_first_of("?#"));
  std::string path;
  if (raw.empty() || raw[0] != '/' || !PercentDecode(raw, path)) {
    result.status = PathStatus::Refused;
    return result;
  }
  fs::path rel;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string seg = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    // One past the end stops the loop after the last segment.
    start = slash == std::string::npos ? path.size() + 1 : slash + 1;
    if (seg.empty() || seg == ".") continue;
    if (seg == ".." || seg.find('\0') != std::string::npos || seg.find('\\') != std::string::npos) {
      result.status = PathStatus::Refused;
      return result;
    }
    // Segments hold no slash, so `rel` stays relative; joining an absolute path would discard
    // `base`.
    rel /= seg;
  }
  const fs::path base(root);
  fs::path full = base / rel;
  std::error_code ec;
  if (fs::is_directory(full, ec)) full /= "index.html";
  // Fails if nothing exists there, including a folder without index.html, leaving the default
  // NotFound.
  fs::path real = fs::canonical(full, ec);
  if (ec) return result;  // missing
  if (!Inside(base, real)) {
    result.status = PathStatus::Refused;
    return result;
  }
  if (!fs::is_regular_file(real, ec)) return result;
  result.status = PathStatus::Ok;
  result.file = real.string();
  return result;
}

std::string ContentTypeFor(const std::string& file) {
  static const std::map<std::string, std::string> types = {
      {".json", "application/json"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".html", "text/html; charset=utf-8"},
      {".htm", "text/html; charset=utf-8"},
      {".js", "text/javascript"},
      {".mjs", "text/javascript"},
      {".wasm", "application/wasm"},
      {".css", "text/css"},
      {".ogg", "audio/ogg"},
      {".svg", "image/svg+xml"},
      {".webmanifest", "application/manifest+json"},
      {".txt", "text/plain; charset=utf-8"},
      {".ico", "image/x-icon"},
      {".ttf", "font/ttf"},
  };
  std::string ext = fs::path(file).extension().string();
  // Lowercases ASCII only, so "A.PNG" matches ".png" whatever the locale.
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  auto it = types.find(ext);
  return it == types.end() ? "application/octet-stream" : it->second;
}

}  // namespace content_server

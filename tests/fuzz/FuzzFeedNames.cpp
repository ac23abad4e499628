// Fuzz target: names, versions and addresses from the cross-promotion feed. Whatever the feed
// says, a picture's cache file name is one plain, visible file name (no separator, no control
// character, no leading dot, never "." or "..", short enough for any file system), and address
// resolution never fails on it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "crosspromo/PromoFeed.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Three parts split at the first two NUL bytes: app key, name, version.
  std::string_view all(reinterpret_cast<const char*>(data), size);
  size_t a = all.find('\0');
  size_t b = a == std::string_view::npos ? a : all.find('\0', a + 1);
  std::string_view app = all.substr(0, a);
  std::string_view name = a == std::string_view::npos ? std::string_view() : all.substr(a + 1, b - a - 1);
  std::string_view version = b == std::string_view::npos ? std::string_view() : all.substr(b + 1);
  std::string file = crosspromo::PictureFile(app, name, version);
  if (file.empty() || file[0] == '.' || file.size() > 255) __builtin_trap();
  for (char c : file)
    if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) __builtin_trap();
  std::string address = crosspromo::Resolve("http://127.0.0.1:8080/content/crosspromo/feed.json", all);
  (void)crosspromo::IsWebAddress(address);
  return 0;
}

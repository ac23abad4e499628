#include "crosspromo/PromoFeed.h"

#include <cstdint>
#include <cstdio>

#include "platform/Json.h"
#include "platform/OpenUrl.h"

namespace crosspromo {

bool IsFeed(std::string_view text) { return engine::Json::Parse(std::string(text)).isObject(); }

std::string NameKey(int n) {
  if (n < 1 || n > kPictureCount) return {};
  std::string key = "image" + std::to_string(n);
  switch (n) {
    case 1: return key + "Background";
    case 2: return key + "Header";
    case 3: return key + "CloseButton";
    case 4: return key + "app1";
    case 5: return key + "DownloadButton";
    case 6: return key + "MidBanner";
    case 7: return key + "MidTitle";
    default: break;
  }
  // From 8 on the pictures pair up: an even n is a tile ("GameBg"), the odd one after it the
  // icon of app 2, 3, ... 13.
  return n % 2 == 0 ? key + "GameBg" : key + "app" + std::to_string((n - 9) / 2 + 2);
}

namespace {

// Three parts and "_", "_v", ".png" must stay within the 255 bytes a file name may have.
constexpr size_t kMaxPart = 80;

bool Unsafe(unsigned char c) {
  switch (c) {
    case '/': case '\\': case ':': case '*': case '?': case '"': case '<': case '>': case '|': return true;
    default: return c < 0x20 || c == 0x7f;
  }
}

std::string Hex(uint64_t h) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return buf;
}

}  // namespace

std::string SafeNamePart(std::string_view part) {
  std::string out;
  out.reserve(part.size());
  for (char c : part) out += Unsafe(static_cast<unsigned char>(c)) ? '_' : c;
  if (!out.empty() && out[0] == '.') out.insert(out.begin(), '_');
  if (out.size() > kMaxPart) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : part) h = (h ^ c) * 1099511628211ull;
    out = out.substr(0, kMaxPart - 17) + "-" + Hex(h);
  }
  return out;
}

std::string PictureFile(std::string_view appId, std::string_view name, std::string_view version) {
  return SafeNamePart(appId) + "_" + SafeNamePart(name) + "_v" + SafeNamePart(version) + ".png";
}

// Whether `ref` starts with a scheme ("https:", "mailto:", "javascript:").
static bool HasScheme(std::string_view ref) {
  for (size_t i = 0; i < ref.size(); ++i) {
    char c = ref[i];
    bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (c == ':') return i > 0;
    if (!alpha && (i == 0 || !((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'))) return false;
  }
  return false;
}

std::string Resolve(std::string_view base, std::string_view ref) {
  if (HasScheme(ref)) return std::string(ref);
  size_t hostStart = base.find("://");
  if (hostStart == std::string_view::npos) return std::string(ref);
  size_t pathStart = base.find('/', hostStart + 3);
  if (pathStart == std::string_view::npos) pathStart = base.size();
  if (!ref.empty() && ref[0] == '/') {
    if (ref.size() > 1 && ref[1] == '/') return std::string(base.substr(0, hostStart + 1)) + std::string(ref);
    return std::string(base.substr(0, pathStart)) + std::string(ref);
  }
  std::string_view path = base.substr(0, base.find_first_of("?#"));
  size_t slash = path.rfind('/');
  if (slash == std::string_view::npos || slash < pathStart) return std::string(path) + "/" + std::string(ref);
  return std::string(path.substr(0, slash + 1)) + std::string(ref);
}

bool IsWebAddress(std::string_view url) {
  size_t colon = url.find("://");
  if (colon == std::string_view::npos || !engine::IsOpenableUrl(url)) return false;
  std::string scheme(url.substr(0, colon));
  for (char& c : scheme)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return (scheme == "http" || scheme == "https") && url.size() > colon + 3;
}

}  // namespace crosspromo

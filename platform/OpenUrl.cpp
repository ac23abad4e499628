#include "platform/OpenUrl.h"

#include "platform/Log.h"

namespace engine {

namespace {

std::function<bool(const std::string&)>& Opener() {
  static std::function<bool(const std::string&)> opener;
  return opener;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// For the log: a refused address may hold anything.
std::string Shown(const std::string& url) {
  std::string out = url.size() > 200 ? url.substr(0, 200) + "..." : url;
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  return out;
}

}  // namespace

bool IsOpenableUrl(std::string_view url) {
  for (char ch : url) {
    auto c = static_cast<unsigned char>(ch);
    if (c <= 0x20 || c == 0x7f) return false;
  }
  for (std::string_view scheme : {std::string_view("http://"), std::string_view("https://"), std::string_view("mailto:")})
    if (StartsWithNoCase(url, scheme)) return url.size() > scheme.size();
  return false;
}

bool OpenUrl(const std::string& url) {
  if (!IsOpenableUrl(url)) {
    Log::Warning("Not opening " + Shown(url) + ": only http, https and mailto addresses are opened");
    return false;
  }
  auto& opener = Opener();
  if (!opener) {
    Log::Warning("Cannot open " + url + ": no browser on this platform");
    return false;
  }
  return opener(url);
}

void SetUrlOpener(std::function<bool(const std::string&)> opener) { Opener() = std::move(opener); }

}  // namespace engine

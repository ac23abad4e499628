#include "AdRequests.h"

#include <map>
#include <vector>

#include "SafePath.h"

namespace content_server {

namespace {
const char* const kKnown[] = {"sdk", "unit", "max_ad_content_rating", "tag_for_child_directed_treatment", "test"};

// Keeps the log to one line of plain text whatever the request carried.
std::string Plain(const std::string& s) {
  std::string out;
  for (char c : s) out += (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7f) ? '?' : c;
  return out.substr(0, 120);
}
}  // namespace

bool IsAdRequest(const std::string& path) {
  size_t slash = path.rfind('/');
  return path.find("/ads/") != std::string::npos && slash != std::string::npos &&
         path.size() > 5 && path.compare(path.size() - 5, 5, ".json") == 0 && path.find("/ads/") + 4 == slash;
}

std::string DescribeAdRequest(const std::string& target) {
  size_t q = target.find('?');
  std::string path = target.substr(0, q);
  std::string format = path.substr(path.rfind('/') + 1);
  format = format.substr(0, format.size() - 5);
  std::map<std::string, std::string> params;
  std::vector<std::string> extra;
  if (q != std::string::npos) {
    std::string query = target.substr(q + 1);
    size_t start = 0;
    while (start <= query.size()) {
      size_t amp = query.find('&', start);
      std::string pair = query.substr(start, amp == std::string::npos ? std::string::npos : amp - start);
      size_t eq = pair.find('=');
      std::string key, value;
      if (!PercentDecode(pair.substr(0, eq), key)) key = pair.substr(0, eq);
      if (eq != std::string::npos && !PercentDecode(pair.substr(eq + 1), value)) value = pair.substr(eq + 1);
      bool known = false;
      for (const char* k : kKnown) known = known || key == k;
      if (known) params[key] = value;
      else if (!key.empty()) extra.push_back(key);
      if (amp == std::string::npos) break;
      start = amp + 1;
    }
  }
  std::string line = "ad-request " + Plain(format);
  for (const char* k : kKnown) line += std::string(" ") + k + "=" + (params.count(k) ? Plain(params[k]) : "-");
  std::string others;
  for (const auto& e : extra) others += (others.empty() ? "" : ",") + Plain(e);
  return line + " extra=" + (others.empty() ? "none" : others);
}

}  // namespace content_server

#include "platform/ads/HouseAds.h"

#include <atomic>
#include <cstdio>
#include <mutex>

#include "platform/Json.h"

namespace engine::ads {

namespace {

std::mutex& UrlMutex() {
  static std::mutex m;
  return m;
}
std::string& Service() {
  static std::string s = "http://127.0.0.1:8080/content/ads/";
  return s;
}
std::atomic<uint64_t> g_turn{0};

std::string Escape(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
        c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    }
  }
  return out;
}

// A picture path the service may name: relative, plain characters, no way upwards.
bool SafePicturePath(const std::string& p) {
  if (p.empty() || p.size() > 200 || p[0] == '/' || p.find("..") != std::string::npos) return false;
  for (unsigned char c : p)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
          c == '.' || c == '/'))
      return false;
  return true;
}

HouseAdAnswer Failed(std::string why) {
  HouseAdAnswer a;
  a.kind = HouseAdAnswer::Kind::Failed;
  a.message = std::move(why);
  return a;
}

HouseAdAnswer NoFill() {
  HouseAdAnswer a;
  a.kind = HouseAdAnswer::Kind::NoFill;
  a.message = "No fill";
  return a;
}

}  // namespace

void HouseAds::SetServiceUrl(std::string url) {
  if (url.empty() || url.back() != '/') url += '/';
  std::lock_guard<std::mutex> lock(UrlMutex());
  Service() = std::move(url);
}

std::string HouseAds::serviceUrl() {
  std::lock_guard<std::mutex> lock(UrlMutex());
  return Service();
}

std::string HouseAds::RequestUrl(const HouseAdQuery& q) {
  std::string url = serviceUrl() + Escape(q.format) + ".json?sdk=" + Escape(q.sdk) + "&unit=" + Escape(q.unit);
  for (const auto& [k, v] : q.extras) url += "&" + Escape(k) + "=" + Escape(v);
  if (q.test) url += "&test=1";
  return url;
}

HouseAdAnswer HouseAds::ParseAnswer(const std::string& text, uint64_t turn) {
  JsonValue doc = Json::Parse(text);
  if (!doc.isObject()) return Failed("Bad ad answer");
  if (doc["fill"].text() != "True") return NoFill();
  JsonValue list = doc["creatives"];
  if (!list.isArray() || list.size() == 0) return NoFill();
  JsonValue c = list[static_cast<std::size_t>(turn % list.size())];
  auto creative = std::make_shared<Creative>();
  creative->image = c["image"].text();
  creative->title = c["title"].text();
  creative->seconds = c["seconds"].isNumber() ? c["seconds"].AsFloat(0) : 0;
  if (creative->seconds < 0 || creative->seconds > 60) creative->seconds = 0;
  if (!SafePicturePath(creative->image)) return Failed("Bad creative path");
  HouseAdAnswer a;
  a.kind = HouseAdAnswer::Kind::Filled;
  a.creative = std::move(creative);
  return a;
}

void HouseAds::Load(const std::shared_ptr<AdTransport>& transport, HouseAdQuery query,
                    std::function<void(HouseAdAnswer)> done) {
  std::weak_ptr<AdTransport> weak = transport;
  transport->Get(RequestUrl(query), [weak, done](AdHttpResult r) {
    if (!r.ok) return done(Failed(r.error.empty() ? "Ad request failed" : r.error));
    if (r.status == 204) return done(NoFill());
    HouseAdAnswer a = ParseAnswer(r.body, g_turn++);
    auto t = weak.lock();
    if (a.kind != HouseAdAnswer::Kind::Filled || !t) return done(std::move(a));
    auto creative = std::const_pointer_cast<Creative>(a.creative);
    t->Get(serviceUrl() + creative->image, [creative, done](AdHttpResult pic) {
      if (!pic.ok || pic.body.empty()) return done(Failed("Creative picture failed: " + pic.error));
      creative->bytes.assign(pic.body.begin(), pic.body.end());
      HouseAdAnswer filled;
      filled.kind = HouseAdAnswer::Kind::Filled;
      filled.creative = creative;
      done(std::move(filled));
    });
  });
}

}  // namespace engine::ads

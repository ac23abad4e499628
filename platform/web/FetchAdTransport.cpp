#include "platform/web/FetchAdTransport.h"

#include <emscripten/fetch.h>

#include <cstring>
#include <string>

#include "platform/ads/AdTransport.h"

namespace engine {

namespace {

constexpr unsigned long long kMaxBytes = 8ull * 1024ull * 1024ull;

struct Pending {
  std::function<void(ads::AdHttpResult)> done;
};

void Finish(emscripten_fetch_t* f) {
  auto* p = static_cast<Pending*>(f->userData);
  ads::AdHttpResult r;
  r.status = f->status;
  if (f->status >= 200 && f->status < 400 && f->numBytes <= kMaxBytes) {
    r.ok = true;
    r.body.assign(f->data, static_cast<size_t>(f->numBytes));
  } else {
    r.error = f->status ? "HTTP " + std::to_string(f->status) : std::string("Network error");
  }
  emscripten_fetch_close(f);
  if (p) {
    auto done = std::move(p->done);
    delete p;
    if (done) done(std::move(r));
  }
}

class FetchAdTransport : public ads::AdTransport {
 public:
  void Get(const std::string& url, std::function<void(ads::AdHttpResult)> done) override {
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
      ads::AdHttpResult r;
      r.error = "Unsupported URL: " + url;
      done(std::move(r));
      return;
    }
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = 15000;
    attr.userData = new Pending{std::move(done)};
    attr.onsuccess = Finish;
    attr.onerror = Finish;
    emscripten_fetch(&attr, url.c_str());
  }
  void Run(std::function<void()> work) override { work(); }
};

}  // namespace

void InstallFetchAdTransport() {
  ads::InstallAdTransportFactory([](const std::string&) { return std::make_shared<FetchAdTransport>(); });
}

}  // namespace engine

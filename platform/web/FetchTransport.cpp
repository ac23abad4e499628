#include "platform/web/FetchTransport.h"
#include "platform/web/FetchAdTransport.h"

#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/TransferList.h"
#include "platform/WebRequest.h"

// The page side: platform/web/WebFetch.js.
extern "C" {
unsigned jigsaw_fetch_start(const char* url, size_t maxBytes);
void jigsaw_fetch_state(unsigned id, double* out);
void jigsaw_fetch_status_text(unsigned id, char* dst, size_t size);
size_t jigsaw_fetch_take(unsigned id, char* dst, size_t size);
void jigsaw_fetch_end(unsigned id);
}

namespace engine {

namespace {

const char* ReasonPhrase(int code) {
  switch (code) {
    case 200: return "OK";
    case 201: return "Created";
    case 202: return "Accepted";
    case 204: return "No Content";
    case 206: return "Partial Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 410: return "Gone";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    default: return "";
  }
}

std::string StatusLine(int code, const char* text) {
  std::string reason = text && *text ? text : ReasonPhrase(code);
  return "HTTP/1.1 " + std::to_string(code) + (reason.empty() ? "" : " " + reason);
}

// What the page says of one transfer (jigsaw_fetch_state).
struct PageState {
  enum Phase { kWaiting = 0, kReceiving = 1, kComplete = 2, kFailed = 3 };
  enum Failure { kNone = 0, kNoResponse = 1, kBrokeOff = 2, kTooLarge = 3 };
  int phase = kWaiting;
  int failure = kNone;
  int status = 0;
  int64_t length = -1;
  uint64_t received = 0;
  size_t statusTextBytes = 0;

  static PageState Of(unsigned id) {
    double v[6] = {};
    jigsaw_fetch_state(id, v);
    PageState s;
    s.phase = static_cast<int>(v[0]);
    s.failure = static_cast<int>(v[1]);
    s.status = static_cast<int>(v[2]);
    s.length = static_cast<int64_t>(v[3]);
    s.received = static_cast<uint64_t>(v[4]);
    s.statusTextBytes = static_cast<size_t>(v[5]);
    return s;
  }
};

struct Transfer {
  std::shared_ptr<HttpExchange> exchange;
  unsigned id = 0;  // the page's transfer; 0 once released
  double startedAt = 0;
};

class FetchTransport final : public TransferList<Transfer> {
 public:
  ~FetchTransport() override { ReleaseAll(); }

  void Start(std::shared_ptr<HttpExchange> exchange) override {
    auto t = std::make_unique<Transfer>();
    t->exchange = std::move(exchange);
    t->startedAt = emscripten_get_now();
    t->id = jigsaw_fetch_start(t->exchange->url.c_str(), t->exchange->maxBodyBytes);
    Track(std::move(t));
  }

  void Poll() override {
    if (transfers_.empty()) return;
    double now = emscripten_get_now();
    // Finishing may let go of the last holder of some other request, which cancels it: work on
    // a snapshot and drop finished transfers afterwards.
    std::vector<Transfer*> snapshot;
    for (auto& t : transfers_) snapshot.push_back(t.get());
    std::vector<Transfer*> done;
    for (Transfer* t : snapshot)
      if (Tracks(t) && Step(*t, now)) done.push_back(t);
    for (Transfer* t : done) Drop(t);
  }

 private:
  // Applies what the page says; true when the transfer is over.
  static bool Step(Transfer& t, double now) {
    HttpExchange& x = *t.exchange;
    const PageState s = PageState::Of(t.id);
    if (s.phase >= PageState::kReceiving && s.status > 0 && x.responseCode == 0) {
      x.responseCode = s.status;
      x.statusLine = StatusLine(s.status, "");
      x.contentLength = s.length;
    }
    const size_t cap = x.maxBodyBytes;
    if (s.phase == PageState::kComplete) {
      if (s.received > cap) {
        x.Finish("Response body larger than " + std::to_string(cap) + " bytes");
        return true;
      }
      std::string text(s.statusTextBytes + 1, '\0');
      jigsaw_fetch_status_text(t.id, text.data(), text.size());
      x.statusLine = StatusLine(s.status, text.c_str());
      // The body moves straight into the exchange: one copy of it in the program's memory.
      x.body.resize(static_cast<size_t>(s.received));
      x.body.resize(jigsaw_fetch_take(t.id, x.body.data(), x.body.size()));
      if (x.contentLength < 0) x.contentLength = static_cast<int64_t>(x.body.size());
      x.Finish();
      return true;
    }
    if (s.phase == PageState::kFailed) {
      if (s.failure == PageState::kTooLarge) {
        x.Finish("Response body larger than " + std::to_string(cap) + " bytes");
      } else if (s.failure == PageState::kBrokeOff && s.length > 0 && s.received < static_cast<uint64_t>(s.length)) {
        x.Finish("transfer closed with " + std::to_string(static_cast<uint64_t>(s.length) - s.received) +
                 " bytes remaining to read");
      } else if (s.failure == PageState::kBrokeOff) {
        x.Finish("Network error while receiving " + x.url);
      } else {
        x.Finish("Network error: cannot fetch " + x.url +
                 " (the server could not be reached, refused the connection, or does not allow this page)");
      }
      return true;
    }
    if (x.timeoutSeconds > 0 && now - t.startedAt >= x.timeoutSeconds * 1000.0) {
      char buf[160];
      std::snprintf(buf, sizeof buf, "Operation timed out after %.0f milliseconds with %llu bytes received",
                    now - t.startedAt, static_cast<unsigned long long>(s.received));
      x.Finish(buf);
      return true;
    }
    return false;
  }

  // Aborts the page's transfer if it still runs and forgets it: the page keeps nothing of the
  // program's, so nothing it hears of that transfer later can reach `t`.
  void Release(Transfer& t) override {
    if (!t.id) return;
    jigsaw_fetch_end(t.id);
    t.id = 0;
  }
};

}  // namespace

void InstallFetchTransport() {
  static std::shared_ptr<FetchTransport> transport = std::make_shared<FetchTransport>();
  InstallHttpTransport(transport);
  // The ad libraries' requests ride on it too.
  InstallFetchAdTransport();
}

}  // namespace engine

#include "platform/web/FetchTransport.h"
#include "platform/web/FetchAdTransport.h"

#include <emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/TransferList.h"
#include "platform/WebRequest.h"

// Emscripten 3.1.6's emscripten_fetch_close() frees the transfer but leaves its XMLHttpRequest
// running, and that request's handlers later write into the freed memory. So a transfer that
// is dropped early is aborted here first (abort() fires no load or error handler), and closed
// only then.
EM_JS(void, jigsaw_fetch_abort, (unsigned id), {
  var xhr = Fetch.xhrs[id - 1];
  if (xhr) xhr.abort();
});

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

// The announced body size from the raw header block ("name: value\r\n" lines), -1 if none.
int64_t ContentLengthOf(const std::string& headers) {
  size_t pos = 0;
  while (pos < headers.size()) {
    size_t end = headers.find('\n', pos);
    if (end == std::string::npos) end = headers.size();
    std::string line = headers.substr(pos, end - pos);
    pos = end + 1;
    size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string name = line.substr(0, colon);
    for (char& c : name)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (name != "content-length") continue;
    int64_t v = 0;
    bool any = false;
    for (size_t i = colon + 1; i < line.size(); ++i) {
      char c = line[i];
      if (c >= '0' && c <= '9') {
        if (v > (INT64_MAX - 9) / 10) return -1;
        v = v * 10 + (c - '0');
        any = true;
      } else if (c != ' ' && c != '\t' && c != '\r') {
        return -1;
      }
    }
    return any ? v : -1;
  }
  return -1;
}

struct Transfer {
  std::shared_ptr<HttpExchange> exchange;
  emscripten_fetch_t* fetch = nullptr;
  double startedAt = 0;
  // Noted by the browser's callbacks, applied in Poll().
  bool headers = false;
  int status = 0;
  int64_t contentLength = -1;
  uint64_t received = 0;
  bool ended = false;      // onsuccess or onerror came
  bool responded = false;  // ... with a whole response (any status)
  std::string statusText;
  std::string body;
};

void NoteHeaders(Transfer& t, emscripten_fetch_t* f) {
  // Status 0 at any state is a failed transfer, not a response.
  if (t.headers || f->readyState < 2 || f->status == 0 || f->status >= 1000) return;
  t.headers = true;
  t.status = f->status;
  size_t n = emscripten_fetch_get_response_headers_length(f);
  if (n > 0) {
    std::vector<char> buf(n + 1);
    emscripten_fetch_get_response_headers(f, buf.data(), buf.size());
    t.contentLength = ContentLengthOf(std::string(buf.data()));
  }
}

void OnReadyState(emscripten_fetch_t* f) {
  if (auto* t = static_cast<Transfer*>(f->userData)) NoteHeaders(*t, f);
}

void OnProgress(emscripten_fetch_t* f) {
  auto* t = static_cast<Transfer*>(f->userData);
  if (!t) return;
  NoteHeaders(*t, f);
  t->received = std::max<uint64_t>(t->received, f->dataOffset + f->numBytes);
}

void OnEnd(emscripten_fetch_t* f) {
  auto* t = static_cast<Transfer*>(f->userData);
  if (!t || t->ended) return;
  NoteHeaders(*t, f);
  t->ended = true;
  // A status means the whole response came (2xx reach onsuccess, the others onerror); a network
  // error (nothing came, or the body broke off) leaves it 0.
  t->responded = f->status > 0 && f->status < 1000;
  if (t->responded) {
    t->status = f->status;
    t->statusText = f->statusText;
    if (f->data && f->numBytes > 0) t->body.assign(f->data, static_cast<size_t>(f->numBytes));
    t->received = f->numBytes;
  }
}

class FetchTransport final : public TransferList<Transfer> {
 public:
  ~FetchTransport() override { ReleaseAll(); }

  void Start(std::shared_ptr<HttpExchange> exchange) override {
    auto t = std::make_unique<Transfer>();
    t->exchange = std::move(exchange);
    t->startedAt = emscripten_get_now();
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.onsuccess = OnEnd;
    attr.onerror = OnEnd;
    attr.onprogress = OnProgress;
    attr.onreadystatechange = OnReadyState;
    attr.userData = t.get();
    t->fetch = emscripten_fetch(&attr, t->exchange->url.c_str());
    if (!t->fetch) {
      t->exchange->Finish("Cannot start a web transfer");
      return;
    }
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
  // Applies what the browser said; true when the transfer is over.
  static bool Step(Transfer& t, double now) {
    HttpExchange& x = *t.exchange;
    if (t.headers && x.responseCode == 0) {
      x.responseCode = t.status;
      x.statusLine = StatusLine(t.status, "");
      x.contentLength = t.contentLength;
    }
    const size_t cap = x.maxBodyBytes;
    if ((t.contentLength >= 0 && static_cast<uint64_t>(t.contentLength) > cap) || t.received > cap) {
      x.Finish("Response body larger than " + std::to_string(cap) + " bytes");
      return true;
    }
    if (t.ended) {
      if (t.responded) {
        x.responseCode = t.status;
        x.statusLine = StatusLine(t.status, t.statusText.c_str());
        if (x.contentLength < 0) x.contentLength = static_cast<int64_t>(t.body.size());
        if (x.Append(t.body.data(), t.body.size())) x.Finish();
      } else if (t.headers && t.contentLength > 0 && t.received < static_cast<uint64_t>(t.contentLength)) {
        x.Finish("transfer closed with " + std::to_string(static_cast<uint64_t>(t.contentLength) - t.received) +
                 " bytes remaining to read");
      } else if (t.headers) {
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
                    now - t.startedAt, static_cast<unsigned long long>(t.received));
      x.Finish(buf);
      return true;
    }
    return false;
  }

  // Stops the browser's transfer (if it still runs) and frees it; no callback reaches `t` after.
  void Release(Transfer& t) override {
    emscripten_fetch_t* f = t.fetch;
    if (!f) return;
    t.fetch = nullptr;
    f->userData = nullptr;
    f->__attributes.onsuccess = nullptr;
    f->__attributes.onerror = nullptr;
    f->__attributes.onprogress = nullptr;
    f->__attributes.onreadystatechange = nullptr;
    if (f->readyState != 4) jigsaw_fetch_abort(f->id);
    emscripten_fetch_close(f);
  }
};

}  // namespace

void InstallFetchTransport() {
  static std::shared_ptr<FetchTransport> transport = std::make_shared<FetchTransport>();
  InstallHttpTransport(transport);
  // The ad libraries fetch with callbacks of their own.
  InstallFetchAdTransport();
}

}  // namespace engine

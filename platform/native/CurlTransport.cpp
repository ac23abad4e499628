#include "platform/native/CurlTransport.h"
#include "platform/native/ThreadedAdTransport.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/TransferList.h"
#include "platform/WebRequest.h"

namespace engine {

namespace {

struct Transfer {
  CURL* easy = nullptr;
  std::shared_ptr<HttpExchange> exchange;
  char errorText[CURL_ERROR_SIZE] = {};
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t n = size * count;
  // A short count makes libcurl stop the transfer; Append has already said why.
  return t->exchange->Append(data, n) ? n : 0;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t n = size * count;
  std::string line(data, n);
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' ')) line.pop_back();
  HttpExchange& x = *t->exchange;
  if (line.compare(0, 5, "HTTP/") == 0) {
    // Each response of a redirect chain starts again; the last one counts.
    x.statusLine = line;
    x.contentLength = -1;
  } else if (line.empty()) {
    long code = 0;
    curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &code);
    x.responseCode = code;
    curl_off_t length = -1;
    if (curl_easy_getinfo(t->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK) x.contentLength = length;
  }
  return n;
}

class CurlTransport final : public TransferList<Transfer> {
 public:
  CurlTransport() : multi_(curl_multi_init()) {}
  ~CurlTransport() override {
    ReleaseAll();
    if (multi_) curl_multi_cleanup(multi_);
  }

  void Start(std::shared_ptr<HttpExchange> exchange) override {
    auto t = std::make_unique<Transfer>();
    t->exchange = std::move(exchange);
    t->easy = multi_ ? curl_easy_init() : nullptr;
    if (!t->easy) {
      t->exchange->Finish("Cannot start a web transfer");
      return;
    }
    const HttpExchange& x = *t->exchange;
    CURL* e = t->easy;
    curl_easy_setopt(e, CURLOPT_URL, x.url.c_str());
    // Only the web: a redirect to file://, ftp:// and the like is refused.
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_USERAGENT, "jigsaw/1");
    if (x.timeoutSeconds > 0) {
      long ms = static_cast<long>(x.timeoutSeconds * 1000.0 + 0.5);
      curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, ms < 1 ? 1L : ms);
    }
    // Refuses an announced size above the cap before any body byte; OnBody checks the rest.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(x.maxBodyBytes));
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorText);
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    if (curl_multi_add_handle(multi_, e) != CURLM_OK) {
      t->exchange->Finish("Cannot start a web transfer");
      curl_easy_cleanup(e);
      return;
    }
    Track(std::move(t));
  }

  void Poll() override {
    if (transfers_.empty()) return;
    int running = 0;
    CURLMcode mc = curl_multi_perform(multi_, &running);
    if (mc != CURLM_OK) Log::Warning(std::string("Web transfers: ") + curl_multi_strerror(mc));
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      CURL* easy = msg->easy_handle;
      CURLcode result = msg->data.result;
      auto it = std::find_if(transfers_.begin(), transfers_.end(), [&](const auto& t) { return t->easy == easy; });
      if (it == transfers_.end()) continue;
      Transfer* t = it->get();
      Complete(*t, result);
      Drop(t);  // found again: finishing may have cancelled others
    }
  }

 private:
  void Complete(Transfer& t, CURLcode result) {
    HttpExchange& x = *t.exchange;
    long code = 0;
    if (curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &code) == CURLE_OK && code != 0) x.responseCode = code;
    if (result == CURLE_OK) {
      x.Finish();
    } else if (result == CURLE_FILESIZE_EXCEEDED) {
      x.Finish("Response body larger than " + std::to_string(x.maxBodyBytes) + " bytes");
    } else {
      x.Finish(t.errorText[0] ? std::string(t.errorText) : std::string(curl_easy_strerror(result)));
    }
  }

  void Release(Transfer& t) override {
    if (!t.easy) return;
    curl_multi_remove_handle(multi_, t.easy);
    curl_easy_cleanup(t.easy);
    t.easy = nullptr;
  }

  CURLM* multi_;
};

}  // namespace

void InstallCurlTransport() {
  static std::shared_ptr<CurlTransport> transport = [] {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    return std::make_shared<CurlTransport>();
  }();
  InstallHttpTransport(transport);
  // The ad libraries fetch on threads of their own, with the same library.
  InstallThreadedAdTransport();
}

}  // namespace engine

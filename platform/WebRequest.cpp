#include "platform/WebRequest.h"

#include <cmath>
#include <utility>

#include "platform/Runtime.h"

namespace engine {

namespace {

std::shared_ptr<HttpTransport>& Installed() {
  static std::shared_ptr<HttpTransport> transport;
  return transport;
}

bool HasHttpScheme(const std::string& url) {
  auto startsWith = [&](const char* scheme) {
    size_t i = 0;
    for (; scheme[i]; ++i) {
      if (i >= url.size()) return false;
      char c = url[i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c != scheme[i]) return false;
    }
    return url.size() > i;  // something after "://"
  };
  return startsWith("http://") || startsWith("https://");
}

const char* const kAborted = "Request aborted";

}  // namespace

bool HttpExchange::Append(const char* data, size_t size) {
  if (size > maxBodyBytes || body.size() > maxBodyBytes - size) {
    Finish("Response body larger than " + std::to_string(maxBodyBytes) + " bytes");
    return false;
  }
  body.append(data, size);
  return true;
}

void HttpExchange::Finish(std::string why) {
  if (finished) return;
  finished = true;
  failure = std::move(why);
}

void InstallHttpTransport(std::shared_ptr<HttpTransport> transport) {
  static bool hooked = false;
  if (!hooked) {
    hooked = true;
    Runtime& rt = Runtime::Get();
    rt.afterQueueHooks.push_back([] {
      if (auto t = Installed()) t->Poll();
    });
    rt.resetHooks.push_back([] {
      if (auto t = Installed()) t->CancelAll();
    });
  }
  auto& slot = Installed();
  if (slot == transport) return;
  if (slot) slot->CancelAll();
  slot = std::move(transport);
}

std::shared_ptr<HttpTransport> CurrentHttpTransport() { return Installed(); }

WebRequest::WebRequest(std::string url) : exchange_(std::make_shared<HttpExchange>()) {
  exchange_->url = std::move(url);
}

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
  return std::shared_ptr<WebRequest>(new WebRequest(std::move(url)));
}

WebRequest::~WebRequest() {
  // Nobody can read this request any more: free the connection.
  if (transport_ && !exchange_->finished) transport_->Cancel(exchange_.get());
}

void WebRequest::Send() {
  if (sent_) return;
  sent_ = true;
  if (exchange_->finished) return;  // aborted before it was sent
  if (!HasHttpScheme(exchange_->url)) {
    exchange_->Finish("Unsupported URL: " + exchange_->url);
    return;
  }
  transport_ = Installed();
  if (!transport_) {
    exchange_->Finish("No web transport on this platform");
    return;
  }
  exchange_->timeoutSeconds = timeout_;
  exchange_->maxBodyBytes = maxBodyBytes_;
  transport_->Start(exchange_);
}

void WebRequest::Abort() {
  if (exchange_->finished) return;
  if (transport_) transport_->Cancel(exchange_.get());
  exchange_->Finish(kAborted);
}

WaitUntil WebRequest::Wait() {
  return WaitUntil([self = shared_from_this()] { return self->isDone(); });
}

float WebRequest::progress() const {
  const HttpExchange& x = *exchange_;
  if (x.finished && x.failure.empty()) return 1.0f;
  if (x.contentLength <= 0) return 0.0f;
  double share = static_cast<double>(x.body.size()) / static_cast<double>(x.contentLength);
  // Every byte may be in while the transfer is not over (or has failed after them): stay below 1.
  const float belowOne = std::nextafter(1.0f, 0.0f);
  float p = static_cast<float>(share);
  return p < belowOne ? p : belowOne;
}

std::string WebRequest::error() const {
  const HttpExchange& x = *exchange_;
  if (!x.finished) return {};
  if (!x.failure.empty()) return x.failure;
  if (x.responseCode >= 400) {
    if (!x.statusLine.empty()) return x.statusLine;
    return "HTTP error " + std::to_string(x.responseCode);
  }
  return {};
}

std::vector<uint8_t> WebRequest::bytes() const {
  const std::string& b = exchange_->body;
  return std::vector<uint8_t>(b.begin(), b.end());
}

}  // namespace engine

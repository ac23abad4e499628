#include "platform/web/FetchAdTransport.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Runtime.h"
#include "platform/WebRequest.h"
#include "platform/ads/AdTransport.h"

namespace engine {

namespace {

constexpr size_t kMaxBytes = 8u * 1024u * 1024u;
constexpr float kTimeoutSeconds = 15.0f;

struct Pending {
  std::shared_ptr<WebRequest> request;
  std::function<void(ads::AdHttpResult)> done;
};

// The requests of one transport; the transport holds it, the frame hook only looks.
struct Book {
  std::vector<Pending> pending;
};

std::vector<std::weak_ptr<Book>>& Books() {
  static std::vector<std::weak_ptr<Book>> books;
  return books;
}

ads::AdHttpResult ResultOf(const WebRequest& r) {
  ads::AdHttpResult out;
  out.status = r.responseCode();
  if (r.progress() == 1.0f && r.error().empty()) {
    out.ok = true;
    out.body = r.text();
  } else if (r.progress() == 1.0f) {
    out.error = "HTTP " + std::to_string(r.responseCode());
  } else {
    out.error = r.error();
  }
  return out;
}

// Hands every finished request's answer to its `done`, after the transport step of the frame.
void DeliverFinished() {
  auto& books = Books();
  std::vector<Pending> finished;
  for (auto it = books.begin(); it != books.end();) {
    auto book = it->lock();
    if (!book) {
      it = books.erase(it);
      continue;
    }
    auto& p = book->pending;
    for (auto q = p.begin(); q != p.end();) {
      if (q->request->isDone()) {
        finished.push_back(std::move(*q));
        q = p.erase(q);
      } else {
        ++q;
      }
    }
    ++it;
  }
  // A `done` may start new requests: the books are left alone from here.
  for (Pending& f : finished)
    if (f.done) f.done(ResultOf(*f.request));
}

class FetchAdTransport : public ads::AdTransport {
 public:
  FetchAdTransport() : book_(std::make_shared<Book>()) {
    static bool hooked = false;
    if (!hooked) {
      hooked = true;
      Runtime::Get().afterQueueHooks.push_back(DeliverFinished);
    }
    Books().push_back(book_);
  }
  // The book goes with its requests, which cancels those still running; none is answered.

  void Get(const std::string& url, std::function<void(ads::AdHttpResult)> done) override {
    auto request = WebRequest::Get(url);
    request->set_timeout(kTimeoutSeconds);
    request->set_maxBodyBytes(kMaxBytes);
    request->Send();
    book_->pending.push_back({std::move(request), std::move(done)});
  }
  void Run(std::function<void()> work) override { work(); }

 private:
  std::shared_ptr<Book> book_;
};

}  // namespace

void InstallFetchAdTransport() {
  ads::InstallAdTransportFactory([](const std::string&) { return std::make_shared<FetchAdTransport>(); });
}

}  // namespace engine

// TransferList: the bookkeeping every HttpTransport needs, whatever carries its transfers: the
// open transfers in the order they started, the quiet Cancel of one and the CancelAll that
// finishes each with "Request aborted", and freeing a transfer's platform side exactly once.
//
//   struct Transfer { std::shared_ptr<HttpExchange> exchange; CURL* easy = nullptr; };
//   class CurlTransport final : public TransferList<Transfer> {
//     void Release(Transfer& t) override { ... }   // stop and free the platform's transfer
//     void Start(std::shared_ptr<HttpExchange> x) override { ...; Track(std::move(t)); }
//     void Poll() override { ... Drop(t); }          // a finished one
//     ~CurlTransport() override { ReleaseAll(); }
//   };
//
// Release must leave the transfer so that no platform callback reaches it any more, and may be
// called on one that is already released (it then does nothing). A transport's destructor calls
// ReleaseAll (a base class destructor cannot reach Release).
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/WebRequest.h"

namespace engine {

template <class T>
class TransferList : public HttpTransport {
 public:
  void Cancel(const HttpExchange* exchange) override {
    auto it = std::find_if(transfers_.begin(), transfers_.end(),
                           [&](const auto& t) { return t->exchange.get() == exchange; });
    if (it == transfers_.end()) return;
    Release(**it);
    transfers_.erase(it);
  }

  void CancelAll() override {
    auto all = std::move(transfers_);
    transfers_.clear();
    for (auto& t : all) {
      Release(*t);
      t->exchange->Finish("Request aborted");
    }
  }

 protected:
  virtual void Release(T& t) = 0;

  void Track(std::unique_ptr<T> t) { transfers_.push_back(std::move(t)); }
  // Whether `t` is still open (finishing one exchange may have cancelled another).
  bool Tracks(const T* t) const {
    return std::any_of(transfers_.begin(), transfers_.end(), [&](const auto& u) { return u.get() == t; });
  }
  // Releases a finished transfer and forgets it.
  void Drop(T* t) {
    auto it = std::find_if(transfers_.begin(), transfers_.end(), [&](const auto& u) { return u.get() == t; });
    if (it == transfers_.end()) return;
    std::unique_ptr<T> gone = std::move(*it);
    transfers_.erase(it);
    Release(*gone);
  }
  void ReleaseAll() {
    for (auto& t : transfers_) Release(*t);
    transfers_.clear();
  }

  std::vector<std::unique_ptr<T>> transfers_;
};

}  // namespace engine

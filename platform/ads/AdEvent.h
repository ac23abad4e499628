// AdEvent: an event of our ad client libraries, raised from the library's event thread (a
// full-screen ad's close: from the main thread, where it is seen).
//
//   int id = interstitial->OnAdLoaded.Add([] { ... });   // main thread
//   interstitial->OnAdLoaded.Remove(id);
//   OnAdLoaded.Raise();                                  // the library, on its event thread
//
// Add and Remove may run on the main thread while the event thread raises: the list is locked,
// and Raise calls a snapshot of it outside the lock, so a handler may add or remove handlers. A
// handler removed before a Raise begins is not called by it. Handlers must not touch the game:
// they run off the main thread (hand the work over with MainThread::Post).
#pragma once

#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace engine::ads {

template <class... Args>
class AdEvent {
 public:
  using Handler = std::function<void(Args...)>;

  int Add(Handler h) {
    std::lock_guard<std::mutex> lock(mutex_);
    handlers_.emplace_back(++lastId_, std::move(h));
    return lastId_;
  }
  void Remove(int id) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = handlers_.begin(); it != handlers_.end(); ++it)
      if (it->first == id) {
        handlers_.erase(it);
        return;
      }
  }
  int count() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(handlers_.size());
  }
  void Raise(Args... args) const {
    std::vector<std::pair<int, Handler>> snapshot;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      snapshot = handlers_;
    }
    for (auto& [id, h] : snapshot) h(args...);
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::pair<int, Handler>> handlers_;
  int lastId_ = 0;
};

}  // namespace engine::ads

#include "platform/MainThread.h"

#include <exception>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Guard.h"
#include "platform/Log.h"

namespace engine {

namespace {
std::mutex& Mutex() {
  static std::mutex m;
  return m;
}
std::vector<std::function<void()>>& Queue() {
  static std::vector<std::function<void()>> q;
  return q;
}
}  // namespace

void MainThread::Post(std::function<void()> work) {
  std::lock_guard<std::mutex> lock(Mutex());
  Queue().push_back(std::move(work));
}

void MainThread::Drain() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard<std::mutex> lock(Mutex());
    batch.swap(Queue());
  }
  // One failing piece of work must not cost the rest of the batch (nor the frame).
  for (auto& work : batch) {
    Guard("Posted work", work);
  }
}

void MainThread::Reset() {
  std::lock_guard<std::mutex> lock(Mutex());
  Queue().clear();
}

}  // namespace engine

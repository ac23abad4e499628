#include "platform/Parallel.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <utility>

#if !defined(__EMSCRIPTEN__)
#include <sched.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>
#endif

namespace engine {

#if defined(__EMSCRIPTEN__)

unsigned FreeCores() { return 1; }

void ParallelFor(size_t count, unsigned, const std::function<void(size_t)>& job) {
  for (size_t i = 0; i < count; ++i) job(i);
}

#else

unsigned FreeCores() {
  unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) cores = std::max(1, CPU_COUNT(&set));
  double load[1];
  if (getloadavg(load, 1) == 1 && load[0] > 0) {
    const double idle = static_cast<double>(cores) - load[0];
    return idle < 1 ? 1u : static_cast<unsigned>(idle);
  }
  return cores;
}

namespace {

// One batch at a time: workers sleep until a batch is posted, take its jobs by index, and the
// last one out wakes the caller.
class Pool {
 public:
  static Pool& Get() {
    static Pool* pool = new Pool;  // never destroyed: workers may outlive static destruction
    return *pool;
  }

  void Run(size_t count, unsigned threads, const std::function<void(size_t)>& job) {
    std::lock_guard<std::mutex> turn(callers_);
    const unsigned helpers = static_cast<unsigned>(std::min<size_t>(threads, count)) - 1;
    {
      std::unique_lock<std::mutex> lock(m_);
      while (workers_.size() < helpers) workers_.emplace_back([this] { Work(); });
      job_ = &job;
      count_ = count;
      next_.store(0);
      failure_ = nullptr;
      wanted_ = helpers;
      busy_ = helpers;
      ++batch_;
    }
    wake_.notify_all();
    Take();
    std::unique_lock<std::mutex> lock(m_);
    done_.wait(lock, [this] { return busy_ == 0; });
    job_ = nullptr;
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
  }

 private:
  void Work() {
    uint64_t seen = 0;
    for (;;) {
      {
        std::unique_lock<std::mutex> lock(m_);
        wake_.wait(lock, [&] { return batch_ != seen && wanted_ > 0; });
        seen = batch_;
        --wanted_;
      }
      Take();
      std::lock_guard<std::mutex> lock(m_);
      if (--busy_ == 0) done_.notify_one();
    }
  }

  void Take() {
    for (size_t i; (i = next_.fetch_add(1)) < count_;) {
      try {
        (*job_)(i);
      } catch (...) {
        next_.store(count_);
        std::lock_guard<std::mutex> lock(m_);
        if (!failure_) failure_ = std::current_exception();
      }
    }
  }

  std::mutex callers_, m_;
  std::condition_variable wake_, done_;
  std::vector<std::thread> workers_;
  const std::function<void(size_t)>* job_ = nullptr;
  size_t count_ = 0;
  std::atomic<size_t> next_{0};
  std::exception_ptr failure_;
  unsigned wanted_ = 0, busy_ = 0;
  uint64_t batch_ = 0;
};

}  // namespace

void ParallelFor(size_t count, unsigned threads, const std::function<void(size_t)>& job) {
  if (count == 0) return;
  if (threads <= 1 || count == 1) {
    for (size_t i = 0; i < count; ++i) job(i);
    return;
  }
  Pool::Get().Run(count, threads, job);
}

#endif

}  // namespace engine

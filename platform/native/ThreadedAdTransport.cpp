#include "platform/native/ThreadedAdTransport.h"

#include <curl/curl.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "platform/ads/AdTransport.h"

namespace engine {

namespace {

constexpr size_t kMaxBytes = 8u * 1024u * 1024u;

// What the worker shares with its transport: the thread may outlive the transport object (a job
// that lets go of the last holder ends it from the worker itself).
struct Queue {
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<std::function<void()>> jobs;
  std::atomic<bool> stop{false};
};

size_t Write(char* data, size_t size, size_t n, void* user) {
  auto* body = static_cast<std::string*>(user);
  if (body->size() + size * n > kMaxBytes) return 0;
  body->append(data, size * n);
  return size * n;
}

int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<Queue*>(user)->stop.load() ? 1 : 0;
}

ads::AdHttpResult Fetch(Queue& q, const std::string& url) {
  ads::AdHttpResult r;
  CURL* easy = curl_easy_init();
  if (!easy) {
    r.error = "Cannot start a transfer";
    return r;
  }
  char message[CURL_ERROR_SIZE] = {0};
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT, 15L);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, message);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Write);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &r.body);
  curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Progress);
  curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &q);
  CURLcode rc = curl_easy_perform(easy);
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &r.status);
  curl_easy_cleanup(easy);
  if (rc != CURLE_OK) {
    r.error = message[0] ? message : curl_easy_strerror(rc);
  } else if (r.status >= 400) {
    r.error = "HTTP " + std::to_string(r.status);
  } else {
    r.ok = true;
  }
  return r;
}

class ThreadedAdTransport : public ads::AdTransport {
 public:
  ThreadedAdTransport() : queue_(std::make_shared<Queue>()) {
    worker_ = std::thread([q = queue_] {
      for (;;) {
        std::function<void()> job;
        {
          std::unique_lock<std::mutex> lock(q->mutex);
          q->wake.wait(lock, [&] { return q->stop.load() || !q->jobs.empty(); });
          if (q->stop) return;
          job = std::move(q->jobs.front());
          q->jobs.pop_front();
        }
        job();
      }
    });
  }
  ~ThreadedAdTransport() override {
    {
      std::lock_guard<std::mutex> lock(queue_->mutex);
      queue_->stop = true;
      queue_->jobs.clear();
    }
    queue_->wake.notify_all();
    if (worker_.get_id() == std::this_thread::get_id()) worker_.detach();
    else worker_.join();
  }

  void Get(const std::string& url, std::function<void(ads::AdHttpResult)> done) override {
    std::weak_ptr<Queue> weak = queue_;
    Run([weak, url, done] {
      auto q = weak.lock();
      if (!q) return;
      ads::AdHttpResult r = Fetch(*q, url);
      // A transport that went while this was on its way answers nobody: its library has gone.
      if (!q->stop) done(std::move(r));
    });
  }

  void Run(std::function<void()> work) override {
    {
      std::lock_guard<std::mutex> lock(queue_->mutex);
      if (queue_->stop) return;
      queue_->jobs.push_back(std::move(work));
    }
    queue_->wake.notify_one();
  }

 private:
  std::shared_ptr<Queue> queue_;
  std::thread worker_;
};

}  // namespace

void InstallThreadedAdTransport() {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  ads::InstallAdTransportFactory([](const std::string&) { return std::make_shared<ThreadedAdTransport>(); });
}

}  // namespace engine

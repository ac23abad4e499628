// Helpers for the ad tests: a house-ad service of our own that answers on threads of its own (as
// the real transport does; under node, where there are none, at once), a creative picture, and the
// persistent ad object.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ads/AdManager.h"
#include "ads/AdmobController.h"
#include "ads/SuperAwesomeScript.h"
#include "platform/GameObject.h"
#include "platform/ImageCodec.h"
#include "platform/ads/AdTransport.h"
#include "platform/ads/MobileAds.h"
#include "platform/ads/SuperAwesome.h"
#include "platform/headless/World.h"

namespace adtest {

inline std::string CreativePng() {
  engine::Texture t(8, 4, "creative");
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) t.SetPixel(x, y, {0.4f, 0.7f, 0.9f, 1});
  auto bytes = engine::ImageCodec::EncodePng(t);
  return std::string(bytes.begin(), bytes.end());
}

// An answer of the service: `body` with status 200, or a failure with `status`.
inline engine::ads::AdHttpResult Answer(std::string body, long status = 200) {
  engine::ads::AdHttpResult r;
  r.status = status;
  r.ok = status < 400;
  if (r.ok) r.body = std::move(body);
  else r.error = "HTTP " + std::to_string(status);
  return r;
}

// Answers every GET from a worker thread per library, in order. By default every format fills;
// `answer` may be replaced per test (it runs on the worker: keep it to plain data).
//
// A library may drop its transport late, even from the transport's own thread, so what the
// workers touch (the service's record and each transport's queue) lives in shared state that the
// workers hold themselves: nothing they use is freed under them.
class FakeService {
 public:
  struct Seen {
    std::string library, url;
    std::thread::id thread;
  };

 private:
  struct State {
    std::function<engine::ads::AdHttpResult(const std::string& url)> answer;
    mutable std::mutex mutex;
    std::condition_variable cv;
    std::vector<Seen> seen;
    std::atomic<int> answered{0};
    std::atomic<bool> held{false};
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();

 public:
  std::function<engine::ads::AdHttpResult(const std::string& url)>& answer = state_->answer;

  FakeService() {
    answer = [](const std::string& url) {
      engine::ads::AdHttpResult r;
      r.ok = true;
      r.status = 200;
      r.body = url.find(".png") != std::string::npos
                   ? CreativePng()
                   : R"({"fill": true, "creatives": [{"image": "creatives/a.png", "title": "A", "seconds": 2}]})";
      return r;
    };
  }

  // The libraries' transports point here: they go first.
  ~FakeService() {
    engine::ads::InstallAdTransportFactory(nullptr);
    engine::ads::admob::ResetLibrary();
    engine::ads::superawesome::ResetLibrary();
  }
  FakeService(const FakeService&) = delete;
  FakeService& operator=(const FakeService&) = delete;

  // Installs this service as every library's transport and drops the libraries' old ones.
  void Install() {
    engine::ads::InstallAdTransportFactory([state = state_](const std::string& library) {
      return std::make_shared<Transport>(state, library);
    });
    engine::ads::admob::ResetLibrary();
    engine::ads::superawesome::ResetLibrary();
  }

  std::vector<Seen> seen() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->seen;
  }
  int answered() const { return state_->answered; }
  int Count(const std::string& fragment) const {
    int n = 0;
    for (const auto& s : seen()) n += s.url.find(fragment) != std::string::npos ? 1 : 0;
    return n;
  }
  // Holds every answer back until Release().
  void Hold() { state_->held = true; }
  void Release() {
    state_->held = false;
    state_->cv.notify_all();
  }

 private:
  class Transport : public engine::ads::AdTransport {
   public:
    Transport(std::shared_ptr<State> state, std::string library) : state_(std::move(state)), library_(std::move(library)) {
#ifndef __EMSCRIPTEN__
      thread_ = std::thread([queue = queue_] { Loop(*queue); });
#endif
    }
    ~Transport() override {
      {
        std::lock_guard<std::mutex> lock(queue_->mutex);
        queue_->stop = true;
      }
      queue_->cv.notify_all();
      state_->cv.notify_all();
      if (!thread_.joinable()) return;
      if (thread_.get_id() == std::this_thread::get_id()) thread_.detach();
      else thread_.join();
    }
    void Get(const std::string& url, std::function<void(engine::ads::AdHttpResult)> done) override {
      // The job sees its queue only weakly: the queue holds the job, so a strong hold would be a
      // cycle that outlives both.
      Run([state = state_, queue = std::weak_ptr<Queue>(queue_), library = library_, url, done] {
        {
          std::lock_guard<std::mutex> lock(state->mutex);
          state->seen.push_back({library, url, std::this_thread::get_id()});
        }
        {
          std::unique_lock<std::mutex> lock(state->mutex);
          state->cv.wait(lock, [&] {
            auto q = queue.lock();
            return !state->held || !q || q->stop;
          });
        }
        engine::ads::AdHttpResult r = state->answer(url);
        done(r);
        ++state->answered;
      });
    }
    void Run(std::function<void()> work) override {
#ifdef __EMSCRIPTEN__
      // No threads under node: answered at once, as the browser's transport runs handed-over work.
      work();
      return;
#endif
      {
        std::lock_guard<std::mutex> lock(queue_->mutex);
        queue_->jobs.push_back(std::move(work));
      }
      queue_->cv.notify_all();
    }

   private:
    struct Queue {
      std::mutex mutex;
      std::condition_variable cv;
      std::deque<std::function<void()>> jobs;
      std::atomic<bool> stop{false};
    };
    static void Loop(Queue& queue) {
      for (;;) {
        std::function<void()> job;
        {
          std::unique_lock<std::mutex> lock(queue.mutex);
          queue.cv.wait(lock, [&] { return queue.stop || !queue.jobs.empty(); });
          if (queue.stop) return;
          job = std::move(queue.jobs.front());
          queue.jobs.pop_front();
        }
        job();
      }
    }
    std::shared_ptr<State> state_;
    std::string library_;
    std::shared_ptr<Queue> queue_ = std::make_shared<Queue>();
    std::thread thread_;
  };
};

// Steps frames until `done` holds or `seconds` of real time pass.
inline bool StepUntil(engine::World& world, const std::function<bool()>& done, double seconds = 10.0) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    world.Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

struct AdObject {
  engine::GameObject* go = nullptr;
  AdManager* manager = nullptr;
  AdmobController* admob = nullptr;
  SuperAwesomeScript* sa = nullptr;
};

// The persistent ad object as the game builds it: scheduler first, then the two adapters.
inline AdObject MakeAdObject(bool admob = true, bool sa = true, std::function<void(AdObject&)> settings = {}) {
  AdObject o;
  o.go = engine::GameObject::Create("AdManager");
  o.manager = o.go->AddComponent<AdManager>();
  o.manager->url = "http://127.0.0.1:9/none.json";
  if (admob) o.admob = o.go->AddComponent<AdmobController>();
  if (sa) o.sa = o.go->AddComponent<SuperAwesomeScript>();
  if (settings) settings(o);
  return o;
}

}  // namespace adtest

// AdTransport: how our two ad client libraries reach the house-ad service, and on which thread
// their events are raised.
//
// Each library makes one transport for itself (MakeAdTransport("admob")) and keeps it. Both calls
// hand their work to the library's own event thread:
//   Get(url, done)  an HTTP GET; `done` runs on the event thread with the whole answer.
//   Run(work)       `work` runs on the event thread, after everything handed over before it.
// So a library raises its events from that thread, in the order the work was handed over; only a
// full-screen ad's close is raised at once where it is seen (the main thread), never held behind
// a download. Whoever handles the events hands them to the main thread (MainThread::Post) before
// touching the game.
//
// The native backends install a transport with one worker thread per library (blocking libcurl);
// the browser's runs `done` in the frame's transport step. With none installed, every Get fails at
// once with "No ad transport" (tests install their own, see InstallAdTransportFactory).
// Nothing here logs: Log is main-thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine::ads {

struct AdHttpResult {
  bool ok = false;      // a complete answer with a status below 400
  long status = 0;      // 0 when no answer came
  std::string body;
  std::string error;    // why it failed; empty when ok
};

class AdTransport {
 public:
  virtual ~AdTransport() = default;
  virtual void Get(const std::string& url, std::function<void(AdHttpResult)> done) = 0;
  virtual void Run(std::function<void()> work) = 0;
};

using AdTransportFactory = std::function<std::shared_ptr<AdTransport>(const std::string& library)>;

// Replaces the factory; libraries made afterwards use it (their transports are made lazily).
void InstallAdTransportFactory(AdTransportFactory factory);
std::shared_ptr<AdTransport> MakeAdTransport(const std::string& library);

// The one transport of a library, made on first use and kept; an engine reset (tests) drops
// them all, so the next use makes fresh ones from the factory then installed.
std::shared_ptr<AdTransport> LibraryTransport(const std::string& library);
void DropLibraryTransport(const std::string& library);

}  // namespace engine::ads

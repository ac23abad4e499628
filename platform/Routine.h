// Routine: a timed routine written as a C++20 coroutine and owned by a component.
//
//   Routine Blink() {
//     co_await WaitForSeconds(1.0f);      // game time: frozen while the time scale is 0
//     co_await NextFrame();
//     co_await WaitUntil([this] { return ready; });
//     co_await OtherRoutine();             // runs the child to its end first
//   }
//   ...
//   StartCoroutine(Blink());
//
// StartCoroutine runs the routine at once up to its first wait. Afterwards the engine resumes
// waiting routines once per frame, after every component's Update and before LateUpdate, in the
// order they were started. A wait never ends in the frame it began, so `co_await NextFrame()`
// resumes exactly one frame later and a wait of 0 seconds resumes in the next frame.
//
// A routine belongs to its component: it ends when the component is destroyed, when its object is
// deactivated, or on StopCoroutine / StopAllCoroutines; its coroutine frame is then freed, so a
// routine may safely capture `this`. An exception escaping a routine ends that routine with a
// warning in the log; play goes on.
#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "platform/Coroutine.h"

namespace engine {

class Routine {
 public:
  struct promise_type;
  using Handle = coro::coroutine_handle<promise_type>;

  struct promise_type {
    std::function<bool()> ready;      // the current wait; empty when runnable
    int waitFrame = 0;                // frame in which the current wait began
    std::unique_ptr<Routine> child;   // a routine this one awaits
    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  bool valid() const { return static_cast<bool>(handle_); }
  bool done() const { return !handle_ || handle_.done(); }

  // Resumes the routine if its wait is over. Returns true while it is still running.
  bool Step();

  // Awaiting a routine starts it at once and waits for its end.
  bool await_ready();
  void await_suspend(Handle parent);
  void await_resume() {}

 private:
  Handle handle_;
};

// Suspends the awaiting routine until `ready()` holds, checked once per frame.
struct WaitUntil {
  std::function<bool()> ready;
  explicit WaitUntil(std::function<bool()> f) : ready(std::move(f)) {}
  bool await_ready() const { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() const {}
};

// Waits for seconds of game time (scaled; stands still while the time scale is 0).
WaitUntil WaitForSeconds(float seconds);
// Waits for seconds of unscaled time.
WaitUntil WaitForSecondsRealtime(float seconds);
// Waits for the next frame.
WaitUntil NextFrame();

}  // namespace engine

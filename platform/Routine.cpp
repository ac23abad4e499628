/*
 * Advances coroutines by polling: a suspended routine keeps a child or a predicate in its promise,
 * and Step resumes it only once that wait ends.
 */
#include "platform/Routine.h"

#include <exception>
#include <string>

#include "platform/Guard.h"
#include "platform/Log.h"
#include "platform/Time.h"

namespace engine {

void Routine::promise_type::unhandled_exception() { LogFailure("A routine"); }

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (handle_) handle_.destroy();
    handle_ = std::exchange(o.handle_, {});
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

bool Routine::Step() {
  if (done()) return false;
  promise_type& p = handle_.promise();
  if (p.child) {
    if (p.child->Step()) return true;
    p.child.reset();
  } else if (p.ready) {
    // A wait set in frame 10 is first tested in frame 11, so NextFrame's constant true still holds
    // until a later frame.
    if (Time::frameCount() <= p.waitFrame || !p.ready()) return true;
  }
  // Cleared before resuming, because the body may store its next wait here.
  p.ready = nullptr;
  handle_.resume();
  return !handle_.done();
}

bool Routine::await_ready() {
  // Run the child up to its first wait; if it finished already, the parent goes straight on.
  return !Step();
}

void Routine::await_suspend(Handle parent) {
  parent.promise().child = std::make_unique<Routine>(std::move(*this));
}

void WaitUntil::await_suspend(Routine::Handle h) {
  h.promise().ready = std::move(ready);
  h.promise().waitFrame = Time::frameCount();
}

WaitUntil WaitForSeconds(float seconds) {
  // Fixed at the call, so awaiting the result later shortens the wait.
  float end = Time::time() + seconds;
  return WaitUntil([end] { return Time::time() >= end; });
}

WaitUntil WaitForSecondsRealtime(float seconds) {
  float end = Time::unscaledTime() + seconds;
  return WaitUntil([end] { return Time::unscaledTime() >= end; });
}

WaitUntil NextFrame() {
  return WaitUntil([] { return true; });
}

}  // namespace engine

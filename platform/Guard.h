// Guard: runs a callback of game code so that whatever it throws is logged and play goes on.
//
//   Guard("Posted work", [&] { work(); });                               // false when it threw
//   Guard([&] { return "Update of " + c->name(); }, [&] { c->Update(); });  // text made on failure
//
// logs "Posted work failed: <what()>", or "Posted work failed" for an exception that is no
// std::exception. The description is a text or a callable that makes it, called only on failure
// (so a guard around every component's Update costs nothing while nothing fails). Every exception is caught, of whatever type: one policy wherever the engine
// or a backend calls into the game (component callbacks, UI and pointer listeners, tween
// completions, posted work, routines, scene builders, the backends' frames).
//
// `warnedOnce` (optional) keeps a callback that fails every frame from filling the log: when set,
// only the first failure is logged and the flag turns true.
//
// Inside a catch block (a routine's unhandled_exception), LogFailure(what) logs the exception in
// flight the same way, and FailureReason() is its text alone ("" when it has none).
#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace engine {

std::string FailureReason();
void LogFailure(std::string_view what, bool* warnedOnce = nullptr);

template <class What, class F>
bool Guard(What&& what, F&& f, bool* warnedOnce = nullptr) noexcept {
  try {
    std::forward<F>(f)();
    return true;
  } catch (...) {
    if constexpr (std::is_invocable_v<What>)
      LogFailure(std::string(what()), warnedOnce);
    else
      LogFailure(std::string_view(what), warnedOnce);
    return false;
  }
}

}  // namespace engine

// Event: the listener list behind every UI control's events (onClick, onValueChanged, ...).
//
//   button->onClick.AddListener([] { ... });
//   int id = slider->onValueChanged.AddListener([](float v) { ... });
//   slider->onValueChanged.RemoveListener(id);
//   slider->onValueChanged.RemoveAllListeners();
//
// Invoke calls the listeners in the order they were added. The list may change while it runs:
// a listener added during Invoke is first called by the next Invoke; a listener removed during
// Invoke (RemoveAllListeners included) is not called any more, even later in the same Invoke.
// A listener that throws is logged as a warning and the others still run, so a faulty handler
// never takes the frame down.
//
// Controls bind to operations of game components that may be destroyed before the control is.
// Call() makes a listener that skips the call once its target is gone:
//
//   button->onClick.AddListener(ui::Call(Ref<SettingController>(settings),
//                                        &SettingController::BtnTapped, std::string("music")));
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Guard.h"
#include "platform/Log.h"
#include "platform/Object.h"

namespace engine::ui {

template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;

  // Returns an id for RemoveListener (ids are never 0 and never reused by this event).
  int AddListener(Listener f) {
    int id = ++lastId_;
    entries_.push_back({id, std::make_shared<Listener>(std::move(f))});
    return id;
  }
  void RemoveListener(int id) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
      if (it->id == id) {
        entries_.erase(it);
        return;
      }
  }
  void RemoveAllListeners() { entries_.clear(); }
  int listenerCount() const { return static_cast<int>(entries_.size()); }

  void Invoke(Args... args) {
    std::vector<Entry> snapshot = entries_;
    for (const Entry& e : snapshot) {
      if (!Registered(e.id)) continue;  // removed by an earlier listener of this call
      Guard("A UI event listener", [&] { (*e.fn)(args...); });
    }
  }

 private:
  struct Entry {
    int id;
    std::shared_ptr<Listener> fn;
  };
  bool Registered(int id) const {
    for (const Entry& e : entries_)
      if (e.id == id) return true;
    return false;
  }
  std::vector<Entry> entries_;
  int lastId_ = 0;
};

// A listener that calls target->method(arg) while the target lives, and nothing afterwards.
template <class T, class M, class A>
std::function<void()> Call(Ref<T> target, void (M::*method)(A), std::decay_t<A> arg) {
  return [target, method, arg]() {
    if (T* t = target.get()) (t->*method)(arg);
  };
}
template <class T, class M>
std::function<void()> Call(Ref<T> target, void (M::*method)()) {
  return [target, method]() {
    if (T* t = target.get()) (t->*method)();
  };
}

}  // namespace engine::ui

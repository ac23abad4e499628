// MessageBus: named messages with one data value, delivered synchronously.
//
// Listeners are (owner, member callback) pairs. The owner is an engine Object (a component, as a
// rule) and the registration lives no longer than it: once the owner is destroyed, a listener it
// forgot to remove is never called again and drops out of the bus, as a Ref<T> turns empty. Two
// Listener handles are equal when they name the same owner object and the same callback, so a
// component removes its registration by building a fresh handle for itself:
//
//   void OnEnable() override  { MessageBus::AddListener("QUESTIONOVER", Listener::Of(this, &Ads::OnWin)); }
//   void OnDisable() override { MessageBus::RemoveListener("QUESTIONOVER", Listener::Of(this, &Ads::OnWin)); }
//   MessageBus::Send(this, "QUESTIONOVER", 2.5f);
//
// Send delivers to every listener registered for that name at the moment of the send, once each,
// in registration order, before it returns. A listener may send again; that nested send is
// delivered completely before the outer one goes on. A send with no listener is dropped: no
// error, no log line, nothing kept for later listeners. Removing a handle that is not registered
// does nothing. Names compare exactly. The bus lives for the whole process (Reset() is for tests).
//
// The game's message names, each with its one data kind, are declared once in catalogue/Messages.h
// as MessageName<T> constants; sending through them checks the kind at compile time: the value
// must be a T (for a std::string message, anything a string_view takes), so
// Send(nullptr, msg::QUESTIONOVER, 2) (an int for a float message) does not compile, nor does a
// typed send without a value. Plain string names take any MessageData.
#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <variant>

#include "platform/Object.h"

namespace engine {

using MessageData = std::variant<std::monostate, int32_t, float, bool, std::string>;

struct Message {
  std::string_view name;
  const void* sender = nullptr;
  MessageData data;

  // Each returns the value when the data is of that kind, otherwise the kind's zero.
  int32_t AsInt() const;
  float AsFloat() const;
  bool AsBool() const;
  std::string AsString() const;
};

class Listener {
 public:
  template <class T>
  static Listener Of(T* owner, void (T::*callback)(const Message&)) {
    static_assert(std::is_base_of_v<Object, T>,
                  "a listener's owner must be an engine Object (a component), so the bus sees it go");
    Listener l;
    l.owner_ = owner;
    l.life_ = owner->lifeToken();
    l.type_ = std::type_index(typeid(T));
    static_assert(sizeof(callback) <= sizeof(l.key_), "member pointer too large");
    std::memcpy(l.key_.data(), &callback, sizeof(callback));
    l.keySize_ = sizeof(callback);
    l.call_ = [owner, callback](const Message& m) { (owner->*callback)(m); };
    return l;
  }

  bool operator==(const Listener& o) const {
    return owner_ == o.owner_ && type_ == o.type_ && keySize_ == o.keySize_ &&
           std::memcmp(key_.data(), o.key_.data(), keySize_) == 0;
  }
  // Calls the owner unless it is gone.
  void operator()(const Message& m) const {
    if (alive()) call_(m);
  }
  const void* owner() const { return owner_; }
  bool alive() const { return life_ && *life_; }

 private:
  Listener() = default;
  const void* owner_ = nullptr;
  std::shared_ptr<bool> life_;
  std::type_index type_ = std::type_index(typeid(void));
  std::array<unsigned char, 32> key_{};
  size_t keySize_ = 0;
  std::function<void(const Message&)> call_;
};

// A message name bound to its one data kind.
template <class T>
struct MessageName {
  const char* text;
  constexpr operator std::string_view() const { return text; }
};

namespace MessageBus {
// `immediate` is accepted for the callers' sake; every registration takes effect at once.
void AddListener(std::string_view name, Listener listener, bool immediate = true);
void RemoveListener(std::string_view name, const Listener& listener, bool immediate = true);
void Send(const void* sender, std::string_view name, MessageData data = {});
int ListenerCount(std::string_view name);
void Reset();

// Whether a U may be sent as a message of kind T.
template <class U, class T>
concept DataOfKind = std::same_as<std::remove_cvref_t<U>, T> ||
                     (std::same_as<T, std::string> && std::convertible_to<U, std::string_view>);

template <class T, class U>
  requires DataOfKind<U, T>
void Send(const void* sender, MessageName<T> name, U&& value) {
  Send(sender, std::string_view(name), MessageData(T(std::forward<U>(value))));
}
template <class T, class U>
  requires(!DataOfKind<U, T>)
void Send(const void* sender, MessageName<T> name, U&& value) = delete;
template <class T>
void Send(const void* sender, MessageName<T> name) = delete;
}  // namespace MessageBus

}  // namespace engine

#include "platform/Input.h"

#include <algorithm>
#include <array>
#include <string>

namespace engine {

namespace {

constexpr int kButtons = 3;
constexpr int kKeys = static_cast<int>(KeyCode::Count);

enum class Ev { MouseMove, MouseButton, Scroll, TouchDown, TouchMove, TouchUp, TouchCancel, Key, Text };
// One record serves all kinds, so fields are reused: Scroll carries its steps in x, and Text uses
// only the string.
struct Event {
  Ev kind;
  int id = 0;  // button, finger or key
  float x = 0, y = 0;
  bool down = false;
  std::string text;
};

struct State {
  std::vector<Event> queue;
  Vector2 mouse;
  bool mouseSeen = false;
  std::array<bool, kButtons> realHeld{}, realDown{}, realUp{};
  std::array<bool, kButtons> held{}, down{}, up{};
  std::vector<Touch> touches;
  // The finger acting as button 0: the one that touched while no other finger was down. It
  // keeps the role until it lifts; fingers still down then do not take it over.
  int primaryFinger = 0;
  bool primaryHeld = false;
  bool primaryPressed = false, primaryReleased = false;  // this frame
  Vector2 primaryPosition;  // where that finger is, or lifted
  // The pointer last moved was a finger: mousePosition() stays where it lifted, not at a mouse
  // that has not moved since (or was never seen).
  bool fingerLast = false;
  std::array<bool, kKeys> keyHeld{}, keyDown{}, keyUp{};
  float scroll = 0;
  std::string text;
};

State& S() {
  static State s;
  return s;
}

// The result indexes the key arrays unchecked, so Count is not a valid argument.
int KeyIndex(KeyCode k) { return static_cast<int>(k); }

// Skips finished touches, so an id reused within one frame gets a fresh entry beside its ended
// one. The pointer lasts only until the touch list next grows or shrinks.
Touch* FindTouch(int id) {
  for (Touch& t : S().touches)
    if (t.fingerId == id && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) return &t;
  return nullptr;
}

}  // namespace

Vector3 Input::mousePosition() {
  const State& s = S();
  if (!s.touches.empty() || s.fingerLast) return {s.primaryPosition.x, s.primaryPosition.y, 0};
  return {s.mouse.x, s.mouse.y, 0};
}
bool Input::GetMouseButton(int b) { return b >= 0 && b < kButtons && S().held[b]; }
bool Input::GetMouseButtonDown(int b) { return b >= 0 && b < kButtons && S().down[b]; }
bool Input::GetMouseButtonUp(int b) { return b >= 0 && b < kButtons && S().up[b]; }
int Input::touchCount() { return static_cast<int>(S().touches.size()); }
Touch Input::GetTouch(int i) {
  const auto& t = S().touches;
  return (i >= 0 && i < static_cast<int>(t.size())) ? t[i] : Touch{};
}
const std::vector<Touch>& Input::touches() { return S().touches; }
bool Input::GetKey(KeyCode k) { return S().keyHeld[KeyIndex(k)]; }
bool Input::GetKeyDown(KeyCode k) { return S().keyDown[KeyIndex(k)]; }
bool Input::GetKeyUp(KeyCode k) { return S().keyUp[KeyIndex(k)]; }
float Input::mouseScrollDelta() { return S().scroll; }
const std::string& Input::inputString() { return S().text; }
bool Input::mousePresent() { return S().mouseSeen; }

namespace {
void Push(Ev kind, int id = 0, float x = 0, float y = 0, bool down = false, std::string text = {}) {
  S().queue.push_back(Event{kind, id, x, y, down, std::move(text)});
}
}  // namespace

void InputFeed::MouseMove(float x, float y) { Push(Ev::MouseMove, 0, x, y); }
void InputFeed::MouseButton(int b, bool down) {
  // Other buttons are dropped here because BeginFrame indexes its arrays with the id directly.
  if (b >= 0 && b < kButtons) Push(Ev::MouseButton, b, 0, 0, down);
}
void InputFeed::Scroll(float steps) { Push(Ev::Scroll, 0, steps); }
void InputFeed::TouchDown(int id, float x, float y) { Push(Ev::TouchDown, id, x, y); }
void InputFeed::TouchMove(int id, float x, float y) { Push(Ev::TouchMove, id, x, y); }
void InputFeed::TouchUp(int id, float x, float y) { Push(Ev::TouchUp, id, x, y); }
void InputFeed::TouchCancel(int id) { Push(Ev::TouchCancel, id); }
void InputFeed::Key(KeyCode k, bool down) { Push(Ev::Key, static_cast<int>(k), 0, 0, down); }
void InputFeed::Text(const std::string& utf8) { Push(Ev::Text, 0, 0, 0, false, utf8); }

void InputFeed::BeginFrame() {
  State& s = S();
  s.realDown.fill(false);
  s.realUp.fill(false);
  s.keyDown.fill(false);
  s.keyUp.fill(false);
  s.scroll = 0;
  s.text.clear();
  s.primaryPressed = s.primaryReleased = false;
  // Fingers lifted last frame are gone; the others rest until they move.
  s.touches.erase(std::remove_if(s.touches.begin(), s.touches.end(),
                                 [](const Touch& t) {
                                   return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
                                 }),
                  s.touches.end());
  for (Touch& t : s.touches) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {0, 0};
  }

  std::vector<Event> events;
  events.swap(s.queue);
  for (const Event& e : events) {
    switch (e.kind) {
      case Ev::MouseMove:
        s.mouse = {e.x, e.y};
        s.mouseSeen = true;
        s.fingerLast = false;
        break;
      case Ev::MouseButton:
        if (e.down && !s.realHeld[e.id]) s.realDown[e.id] = true;
        if (!e.down && s.realHeld[e.id]) s.realUp[e.id] = true;
        s.realHeld[e.id] = e.down;
        break;
      case Ev::Scroll:
        s.scroll += e.x;
        break;
      case Ev::TouchDown:
        if (!FindTouch(e.id)) {
          bool othersDown = std::any_of(s.touches.begin(), s.touches.end(), [](const Touch& t) {
            return t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
          });
          s.touches.push_back(Touch{e.id, {e.x, e.y}, {0, 0}, TouchPhase::Began});
          if (!othersDown && !s.primaryHeld) {
            s.primaryFinger = e.id;
            s.primaryHeld = true;
            s.primaryPressed = true;
            s.primaryPosition = {e.x, e.y};
            s.fingerLast = true;
          }
        }
        break;
      case Ev::TouchMove:
      case Ev::TouchUp:
        if (Touch* t = FindTouch(e.id)) {
          Vector2 p{e.x, e.y};
          t->deltaPosition += p - t->position;
          t->position = p;
          if (e.kind == Ev::TouchUp) t->phase = TouchPhase::Ended;
          else if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
          if (s.primaryHeld && e.id == s.primaryFinger) {
            s.primaryPosition = p;
            if (e.kind == Ev::TouchUp) {
              s.primaryHeld = false;
              s.primaryReleased = true;
            }
          }
        }
        break;
      case Ev::TouchCancel:
        if (Touch* t = FindTouch(e.id)) {
          t->phase = TouchPhase::Canceled;
          if (s.primaryHeld && e.id == s.primaryFinger) {
            s.primaryHeld = false;
            s.primaryReleased = true;
          }
        }
        break;
      case Ev::Key:
        if (e.down && !s.keyHeld[e.id]) s.keyDown[e.id] = true;
        if (!e.down && s.keyHeld[e.id]) s.keyUp[e.id] = true;
        s.keyHeld[e.id] = e.down;
        break;
      case Ev::Text:
        s.text += e.text;
        break;
    }
  }

  for (int b = 0; b < kButtons; ++b) {
    s.held[b] = s.realHeld[b];
    s.down[b] = s.realDown[b];
    s.up[b] = s.realUp[b];
  }
  s.held[0] = s.held[0] || s.primaryHeld;
  s.down[0] = s.down[0] || s.primaryPressed;
  s.up[0] = s.up[0] || s.primaryReleased;
}

// Also discards queued events and holds, so a release arriving afterwards produces no Up.
void InputFeed::Reset() { S() = State{}; }

}  // namespace engine

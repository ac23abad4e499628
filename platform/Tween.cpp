#include "platform/Tween.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Guard.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/Time.h"
#include "platform/Transform.h"

namespace engine {

namespace {

enum class Kind { MoveX, ScaleX, Shake };

struct Active {
  Kind kind = Kind::MoveX;
  Ref<GameObject> target;
  Transform* transform = nullptr;
  float duration = 0, elapsed = 0;
  float from = 0, to = 0;   // MoveX / ScaleX
  Vector3 origin, strength;  // Shake
  int oscillations = 0;
  std::function<void()> onComplete;
  Tween::Clock clock = Tween::Clock::Game;
  bool dead = false;
};

std::vector<Active>& List() {
  static std::vector<Active> list;
  return list;
}

void Apply(Active& a, float p) {
  Transform& t = *a.transform;
  switch (a.kind) {
    case Kind::MoveX: {
      float e = 1 - (1 - p) * (1 - p);  // ease out
      Vector3 lp = t.localPosition();
      lp.x = a.from + (a.to - a.from) * e;
      t.set_localPosition(lp);
      break;
    }
    case Kind::ScaleX: {
      Vector3 s = t.localScale();
      s.x = a.from + (a.to - a.from) * p;
      t.set_localScale(s);
      break;
    }
    case Kind::Shake: {
      float amount = (1 - p) * std::sin(2 * Mathf::PI * a.oscillations * p);
      t.set_localPosition(a.origin + a.strength * (p >= 1 ? 0.0f : amount));
      break;
    }
  }
}

void Advance() {
  auto& list = List();
  float dt = Time::deltaTime();
  float realDt = std::min(Time::unscaledDeltaTime(), Time::maximumDeltaTime);
  // Completions may start new tweens: work on what exists now, append the rest afterwards.
  std::vector<Active> running;
  running.swap(list);
  struct Completion {
    std::string name;  // the target's, for the log: the callback may destroy or rename it
    std::function<void()> call;
  };
  std::vector<Completion> done;
  for (Active& a : running) {
    if (a.dead || !a.target) continue;
    a.elapsed += a.clock == Tween::Clock::Real ? realDt : dt;
    float p = a.duration > 0 ? std::min(1.0f, a.elapsed / a.duration) : 1.0f;
    Apply(a, p);
    if (p >= 1) {
      a.dead = true;
      if (a.onComplete) done.push_back({a.target->name(), std::move(a.onComplete)});
    }
  }
  running.erase(std::remove_if(running.begin(), running.end(), [](const Active& a) { return a.dead; }), running.end());
  // Tweens started meanwhile (none can be: starts only happen from callbacks below) keep order.
  running.insert(running.end(), std::make_move_iterator(list.begin()), std::make_move_iterator(list.end()));
  list.swap(running);
  // A failing completion must not end the frame before the sweep and a scene load.
  for (auto& c : done) {
    Guard([&] { return "Tween completion of " + c.name; }, c.call);
  }
}

void EnsureInstalled() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  Runtime::Get().afterRoutineHooks.push_back(Advance);
  Runtime::Get().resetHooks.push_back([] { List().clear(); });
}

Active Make(Kind kind, Transform& t, float duration) {
  Active a;
  a.kind = kind;
  a.target = Ref<GameObject>(&t.gameObject());
  a.transform = &t;
  a.duration = duration;
  return a;
}

void Start(Active a) {
  EnsureInstalled();
  for (Active& other : List())
    if (other.transform == a.transform && other.kind == a.kind) other.dead = true;
  List().push_back(std::move(a));
}

}  // namespace

void Tween::MoveLocalX(Transform& t, float toX, float duration, std::function<void()> onComplete) {
  Active a = Make(Kind::MoveX, t, duration);
  a.from = t.localPosition().x;
  a.to = toX;
  a.onComplete = std::move(onComplete);
  Start(std::move(a));
}

void Tween::ScaleX(Transform& t, float toX, float duration, std::function<void()> onComplete) {
  if (duration <= 0) {
    for (Active& other : List())
      if (other.transform == &t && other.kind == Kind::ScaleX) other.dead = true;
    Vector3 s = t.localScale();
    s.x = toX;
    t.set_localScale(s);
    if (onComplete) onComplete();
    return;
  }
  Active a = Make(Kind::ScaleX, t, duration);
  a.from = t.localScale().x;
  a.to = toX;
  a.onComplete = std::move(onComplete);
  Start(std::move(a));
}

void Tween::ShakePosition(Transform& t, float duration, Vector3 strength, int oscillations,
                          std::function<void()> onComplete, Clock clock) {
  // A shake started over a running shake keeps the original resting place.
  Vector3 origin = t.localPosition();
  for (Active& other : List())
    if (other.transform == &t && other.kind == Kind::Shake && !other.dead) origin = other.origin;
  Active a = Make(Kind::Shake, t, duration);
  a.origin = origin;
  a.strength = strength;
  a.oscillations = oscillations;
  a.onComplete = std::move(onComplete);
  a.clock = clock;
  Start(std::move(a));
}

void Tween::Kill(Transform& t) {
  for (Active& a : List())
    if (a.transform == &t) a.dead = true;
}

int Tween::activeCount() {
  int n = 0;
  for (const Active& a : List())
    if (!a.dead && a.target) ++n;
  return n;
}

}  // namespace engine

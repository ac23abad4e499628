// DemoScene: the engine's demo scene, shared by `jigsaw demo` (desktop) and the web build's demo
// mode: the lion picture behind three coloured squares to drag with the mouse or a finger, a
// "Tap me" button at the top right and a label at the top that counts the button's clicks.
//
//   app::DemoEvents events;
//   events.clicked = [](int n) { ... };                // after the label shows the n-th click
//   events.dropped = [](int i, Vector3 world) { ... }; // square i was let go at `world`
//   SceneManager::SetBuildList({{app::kDemoSceneName, [events] { app::BuildDemoScene(events); }}});
//
// BuildDemoScene creates the objects (call it from a scene builder) and returns handles to the
// ones a runner reports on; the handles turn empty when the scene is unloaded. Nothing in here
// stores anything: runners that want the clicks remembered do that in `clicked`.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/ui/Text.h"

namespace app {

inline constexpr const char* kDemoSceneName = "Demo";
inline constexpr const char* kDemoGreeting = "Drag the squares, tap the button";

struct DemoEvents {
  std::function<void(int clicks)> clicked;
  std::function<void(int index, engine::Vector3 world)> dropped;
};

struct DemoObjects {
  engine::Ref<engine::GameObject> button;
  std::vector<engine::Ref<engine::GameObject>> sprites;  // the three squares, left to right
  engine::Ref<engine::ui::Text> label;
};

// `greeting` is the label's first text.
DemoObjects BuildDemoScene(DemoEvents events, const std::string& greeting = kDemoGreeting);

// Where things are on screen now, in screen pixels (y up); (0, 0) when the object is gone.
engine::Vector2 DemoButtonCenter(const DemoObjects& demo);
engine::Vector2 DemoSpriteCenter(const DemoObjects& demo, int index);

}  // namespace app

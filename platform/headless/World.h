// World: the headless engine as tests and command-line tools drive it.
//
//   engine::World world;                      // fresh engine state, temp data folder, 1280×720
//   GameObject* go = GameObject::Create("x");
//   auto* c = go->AddComponent<MyComponent>();
//   world.Step();                             // one frame of 1/30 s on the virtual clock
//   world.Tap(640, 360);                      // mouse press and release, one frame each
//
// Each Step is one frame of the one frame loop (FrameLoop.h) on the empty platform (Backend.h):
// no input but what the calls below queue, nothing drawn (a run that wants pixels renders them
// itself), guarded as on every backend. Sound is pulled from the mixer every frame as a device would (keep an AudioCapture to read
// it). A World resets the engine when it is made and when it goes, so tests never see each other's
// objects, listeners, clock or input; the random generator starts from the same seed in each, and
// the engine's seed source is pinned (Random.h), so every cut and scatter repeats.
// Only one World may live at a time.
//
// Coordinates are screen pixels with (0, 0) at the bottom-left, as Input reports them.
#pragma once

#include <memory>
#include <string>

#include "platform/Backend.h"
#include "platform/FrameLoop.h"
#include "platform/Input.h"
#include "platform/Math.h"

namespace engine {

class AudioCapture;

class World {
 public:
  explicit World(int screenWidth = 1280, int screenHeight = 720);
  // The same without the network (no HTTP transport installed): for tools that fetch nothing, so
  // their program need not load the network library at all (World.cpp does not refer to it).
  struct Offline {};
  explicit World(Offline, int screenWidth = 1280, int screenHeight = 720);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // Frames on the virtual clock.
  void Step(int frames = 1);
  void StepSeconds(float seconds);  // whole frames of frameTime() until at least `seconds` passed
  float frameTime() const { return frameTime_; }
  void set_frameTime(float seconds) { frameTime_ = seconds; }
  // Loads a scene by build index at once (as at start-up).
  void LoadScene(int buildIndex);
  void Quit();

  // Mouse (each call only queues the event; it takes effect with the next Step).
  void MouseMove(Vector2 p);
  void MouseDown(Vector2 p, int button = 0);
  void MouseUp(Vector2 p, int button = 0);
  // Press at p, step, release, step.
  void Tap(Vector2 p);
  // Press at p, step, keep it down for `seconds` more, release, step.
  void Hold(Vector2 p, float seconds);
  // Press at `from`, move in `steps` frames to `to`, release there; one frame per step.
  void Drag(Vector2 from, Vector2 to, int steps = 5);
  // Touches.
  void TouchDown(int id, Vector2 p);
  void TouchMove(int id, Vector2 p);
  void TouchUp(int id, Vector2 p);
  // Key down in one frame, up in the next.
  void PressKey(KeyCode key);

  const std::string& dataFolder() const { return dataFolder_; }

 private:
  float frameTime_ = 1.0f / 30.0f;
  Backend backend_;
  FrameLoop loop_{backend_};
  std::string dataFolder_;
  // Pulls the mixer every frame as a sound device would, so sounds end in headless runs too.
  std::unique_ptr<AudioCapture> device_;
};

}  // namespace engine

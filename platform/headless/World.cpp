#include "platform/headless/World.h"

#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/Files.h"
#include "platform/headless/AudioCapture.h"
#include "platform/Random.h"
#include "platform/Runtime.h"
#include "platform/Screen.h"

namespace engine {

namespace {
bool g_worldAlive = false;

std::string MakeTempFolder() {
  namespace fs = std::filesystem;
  fs::path base = fs::temp_directory_path();
  static int counter = 0;
  for (int attempt = 0; attempt < 1000; ++attempt) {
    fs::path p = base / ("jigsaw-test-" + std::to_string(static_cast<int>(::getpid())) + "-" + std::to_string(counter++));
    std::error_code ec;
    if (fs::create_directories(p, ec)) return p.string();
  }
  throw std::runtime_error("cannot create a temporary data folder");
}
}  // namespace

World::World(Offline, int w, int h) {
  if (g_worldAlive) throw std::logic_error("only one World may live at a time");
  g_worldAlive = true;
  Runtime::Get().Reset();
  Random::InitState(1);  // the same sequence in every test, whatever ran before
  Random::PinSeed(1);    // and the same cut and scatter
  Screen::Set(w, h);
  dataFolder_ = MakeTempFolder();
  Files::SetDataFolder(dataFolder_);
  device_ = std::make_unique<AudioCapture>(false);
}

World::~World() {
  device_.reset();
  Runtime::Get().Reset();
  Random::UnpinSeed();
  std::error_code ec;
  std::filesystem::remove_all(dataFolder_, ec);
  g_worldAlive = false;
}

void World::Step(int frames) {
  for (int i = 0; i < frames; ++i) loop_.Step(frameTime_);
}

void World::StepSeconds(float seconds) {
  float passed = 0;
  while (passed < seconds) {
    Step();
    passed += frameTime_;
  }
}

void World::LoadScene(int buildIndex) { Runtime::Get().LoadSceneNow(buildIndex); }
void World::Quit() { Runtime::Get().Quit(); }

void World::MouseMove(Vector2 p) { InputFeed::MouseMove(p.x, p.y); }
void World::MouseDown(Vector2 p, int button) {
  InputFeed::MouseMove(p.x, p.y);
  InputFeed::MouseButton(button, true);
}
void World::MouseUp(Vector2 p, int button) {
  InputFeed::MouseMove(p.x, p.y);
  InputFeed::MouseButton(button, false);
}
void World::Tap(Vector2 p) {
  MouseDown(p);
  Step();
  MouseUp(p);
  Step();
}
void World::Hold(Vector2 p, float seconds) {
  MouseDown(p);
  Step();
  StepSeconds(seconds);
  MouseUp(p);
  Step();
}
void World::Drag(Vector2 from, Vector2 to, int steps) {
  MouseDown(from);
  Step();
  for (int i = 1; i <= steps; ++i) {
    float t = static_cast<float>(i) / steps;
    MouseMove(from + (to - from) * t);
    Step();
  }
  MouseUp(to);
  Step();
}
void World::TouchDown(int id, Vector2 p) { InputFeed::TouchDown(id, p.x, p.y); }
void World::TouchMove(int id, Vector2 p) { InputFeed::TouchMove(id, p.x, p.y); }
void World::TouchUp(int id, Vector2 p) { InputFeed::TouchUp(id, p.x, p.y); }
void World::PressKey(KeyCode key) {
  InputFeed::Key(key, true);
  Step();
  InputFeed::Key(key, false);
  Step();
}

}  // namespace engine

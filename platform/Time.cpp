/*
 * Keeps one process-wide clock that BeginFrame advances and the getters read. Totals add up in
 * double, so small steps are not lost in a long run, and narrow to float when read.
 */
#include "platform/Time.h"

#include <algorithm>

namespace engine {

namespace {
struct Clock {
  double time = 0, unscaled = 0, realtime = 0;
  float delta = 0, unscaledDelta = 0, scale = 1;
  int frames = 0;
  int targetFps = -1;
};
Clock& C() {
  static Clock c;
  return c;
}
}  // namespace

float Time::time() { return static_cast<float>(C().time); }
float Time::deltaTime() { return C().delta; }
float Time::unscaledTime() { return static_cast<float>(C().unscaled); }
float Time::unscaledDeltaTime() { return C().unscaledDelta; }
float Time::timeScale() { return C().scale; }
void Time::set_timeScale(float s) { C().scale = std::max(0.0f, s); }
int Time::frameCount() { return C().frames; }
float Time::realtimeSinceStartup() { return static_cast<float>(C().realtime); }

// Real time takes the whole step, the others the capped one: 0.5 s at scale 2 adds 0.5 to
// realtime, 1/3 to unscaled and 2/3 to time.
void Time::BeginFrame(double real) {
  Clock& c = C();
  real = std::max(0.0, real);
  c.realtime += real;
  float step = static_cast<float>(std::min(real, static_cast<double>(maximumDeltaTime)));
  c.unscaledDelta = step;
  c.unscaled += step;
  c.delta = step * c.scale;
  c.time += c.delta;
  ++c.frames;
}

// Returns the scale to 1 as well; only the target frame rate survives.
void Time::Reset() {
  int fps = C().targetFps;
  C() = Clock{};
  C().targetFps = fps;
}

int Application::targetFrameRate() { return C().targetFps; }
void Application::set_targetFrameRate(int fps) { C().targetFps = fps; }

}  // namespace engine

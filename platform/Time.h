// Time: the game clock, the frame step and the time scale.
//
// time() is game time in seconds: it advances by deltaTime() each frame, where
// deltaTime = min(real frame step, maximumDeltaTime) × timeScale. A time scale of 0 pauses both
// (the game's pause); unscaledTime()/unscaledDeltaTime() keep running. frameCount() counts frames
// from 0 (the first Frame() makes it 1). The backend supplies the real step of each frame: a
// virtual clock in headless runs, the wall clock in a window or browser.
#pragma once

namespace engine {

namespace Time {
float time();
float deltaTime();
float unscaledTime();
float unscaledDeltaTime();
float timeScale();
void set_timeScale(float scale);
int frameCount();
float realtimeSinceStartup();
inline constexpr float maximumDeltaTime = 1.0f / 3.0f;

// Engine side: called once at the start of each frame with the real step in seconds.
void BeginFrame(double realDeltaSeconds);
void Reset();
}  // namespace Time

namespace Application {
// Frames per second the backend should pace itself to; -1 means as fast as the display allows.
int targetFrameRate();
void set_targetFrameRate(int fps);
}  // namespace Application

}  // namespace engine

// The web build's demo mode and the browser tests' hook, for app/main/web_main.cpp.
//
// StartWebDemo(): the engine's demo scene (app/DemoScene.h), remembering in the data folder how
// often its button was tapped ("demo.taps") and how often the quit step ran ("demo.quits"), so a
// reload shows what was stored; the label greets with the stored count.
//
// InstallWebTestHook() (only with ?test=1): window.jigsawTest for tests/web/web_test.mjs:
//   state()                     the demo's state as JSON: label, clicks, stored counts, where the
//                               button and squares are (page CSS pixels), touches and presses seen,
//                               frame times and the backend's stats, finished web requests
//   request(url, timeoutSeconds) starts a WebRequest; its outcome appears in state().requests[id]
//   openUrl(url)                engine::OpenUrl, true when handed on
//   setTargetFrameRate(fps), setMaxPixels(n)
// WatchTestFrame() is the backend's afterFrame hook that collects what state() reports.
#pragma once

namespace app {

void StartWebDemo();
void InstallWebTestHook();
void WatchTestFrame();

}  // namespace app

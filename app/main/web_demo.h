// The web build's demo mode and the browser tests' hook, for app/main/web_main.cpp.
//
// StartWebDemo(): the engine's demo scene (app/DemoScene.h), remembering in the data folder how
// often its button was tapped ("demo.taps") and how often the quit step ran ("demo.quits"), so a
// reload shows what was stored; the label greets with the stored count.
//
// InstallWebTestHook() (only with ?test=1): window.jigsawTest for the browser tests in tests/web/.
// Points are in the page's CSS pixels (from the viewport's top-left, y down), where a touch lands.
//   state()                     scene, the demo's state (label, clicks, stored counts, where the
//                               button and squares are), touches and presses seen, frame times and
//                               the backend's stats (rest: whether the frames rest, frames run
//                               resting, wakes, the first frame after the last wake and whether it
//                               drew), finished web requests, keys (presses of each engine key
//                               by name: "Tab", "LeftArrow", ...), typed (all text typed), and menuInteractiveAtMs:
//                               performance.now() of the first frame on which the game's menu
//                               answered a tap on its first picture, or on a first visit on the
//                               guide over it (-1 until then)
//   request(url, timeoutSeconds) starts a WebRequest; its outcome appears in state().requests[id]
//   openUrl(url)                engine::OpenUrl, true when handed on
//   setTargetFrameRate(fps), setMaxPixels(n)
//   frames()                    frames run so far (cheap; state().frames without the rest)
//   compareRenderers()          {gpu, max, over4, mean}: the frame drawn by the GPU renderer and
//                               read back against the software renderer's (web::CompareRenderers)
//   compareIcons()              {icons, differ, decoded, taken}: every ui/icons PNG as the game
//                               holds it (look::Icon) against the file decoded afresh, pixel for
//                               pixel, and how many PNGs were decoded ahead and taken by the game
//                               before this check (web::preparedPngs)
// The game's queries (automation/Automation.h), read between frames:
//   where(name)                 {x, y} of the UI object's (or world sprite's, a sticker's) centre,
//                               or null when it is not on screen
//   pieces()                    [{index, grab: {x, y}, drop: {x, y}}]: the resting loose pieces,
//                               pressed at grab and released at drop they go home
//   text(name)                  the label's text, or null
//   scene(), active(name), solved(), tune() (the win tune plays), pieceCount()
//   musicOn()                   the stored music choice is not "off" and the music keeper plays
// WatchTestFrame() is the backend's afterFrame hook that collects what state() reports.
#pragma once

namespace app {

void StartWebDemo();
void InstallWebTestHook();
void WatchTestFrame();

}  // namespace app

// `jigsaw demo`: the engine's demo scene in a desktop window: a picture, three sprites to drag
// with the mouse or a finger, a button and a label. It prints what happens on standard output,
// one line per event, so the window can be driven and checked from a script:
//
//   ready window W H               the first frame is on screen (window size in points)
//   button X Y                     where the button's centre is, in window points (y down)
//   sprite N X Y                   where sprite N's centre is, in window points
//   click N                        the button was clicked for the N-th time
//   touch PHASE X Y                a finger went down, moved or up (screen pixels)
//   dragged N X Y                  sprite N was dropped at world X Y
#include <cstdio>
#include <string>
#include <vector>

#include "app/commands/Command.h"
#include "app/DemoScene.h"
#include "platform/Assets.h"
#include "platform/Input.h"
#include "platform/Scene.h"
#include "platform/Screen.h"
#include "platform/desktop/DesktopApp.h"

using namespace engine;

namespace {

void Say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

// Window points (y down) of a screen pixel (y up), for a script that drives the window.
Vector2 ToWindowPoints(Vector2 screen, int windowW, int windowH) {
  float kx = static_cast<float>(windowW) / Screen::width(), ky = static_cast<float>(windowH) / Screen::height();
  return {screen.x * kx, (Screen::height() - screen.y) * ky};
}

// Reports touches and, on the first frame, where things are.
class Reporter : public Component {
 public:
  int windowW = 0, windowH = 0;
  app::DemoObjects demo;
  bool told = false;
  void Update() override {
    if (!told) {
      told = true;
      Say("ready window " + std::to_string(windowW) + " " + std::to_string(windowH));
      if (demo.button) {
        Vector2 w = ToWindowPoints(app::DemoButtonCenter(demo), windowW, windowH);
        Say("button " + std::to_string(static_cast<int>(w.x)) + " " + std::to_string(static_cast<int>(w.y)));
      }
      for (size_t i = 0; i < demo.sprites.size(); ++i) {
        if (!demo.sprites[i]) continue;
        Vector2 w = ToWindowPoints(app::DemoSpriteCenter(demo, static_cast<int>(i)), windowW, windowH);
        Say("sprite " + std::to_string(i) + " " + std::to_string(static_cast<int>(w.x)) + " " +
            std::to_string(static_cast<int>(w.y)));
      }
    }
    for (const Touch& t : Input::touches()) {
      const char* phase = t.phase == TouchPhase::Began ? "began" : t.phase == TouchPhase::Moved ? "moved"
                          : t.phase == TouchPhase::Ended ? "ended" : nullptr;
      if (!phase) continue;
      char buf[96];
      std::snprintf(buf, sizeof buf, "touch %s %.0f %.0f", phase, t.position.x, t.position.y);
      Say(buf);
    }
  }
};

void BuildDemo(int windowW, int windowH) {
  app::DemoEvents events;
  events.clicked = [](int n) { Say("click " + std::to_string(n)); };
  events.dropped = [](int index, Vector3 p) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "dragged %d %.2f %.2f", index, p.x, p.y);
    Say(buf);
  };
  app::DemoObjects demo = app::BuildDemoScene(events);
  auto* reporter = GameObject::Create("Reporter")->AddComponent<Reporter>();
  reporter->windowW = windowW;
  reporter->windowH = windowH;
  reporter->demo = demo;
}

int Demo(const std::vector<std::string>& args) {
  desktop::Options options;
  options.title = "Jigsaw demo";
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--mouse-as-touch") options.mouseAsTouch = true;
    else if (args[i] == "--size" && i + 1 < args.size()) std::sscanf(args[++i].c_str(), "%dx%d", &options.width, &options.height);
    else {
      std::fprintf(stderr, "usage: jigsaw demo [--mouse-as-touch] [--size WxH]\n");
      return 2;
    }
  }
  options.assetRoot = std::string(JIGSAW_SOURCE_DIR) + "/assets";
  int w = options.width, h = options.height;
  options.start = [w, h] {
    SceneManager::SetBuildList({{"Demo", [w, h] { BuildDemo(w, h); }}});
    SceneManager::LoadScene(0);
  };
  return desktop::Run(options);
}

}  // namespace

JIGSAW_COMMAND(demo, "demo [--mouse-as-touch] [--size WxH]", "The engine's demo scene in a window", Demo);

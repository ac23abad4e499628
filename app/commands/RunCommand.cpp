// `jigsaw run SCRIPT`: plays the real game (same scenes, same assets) without a window, from a
// script of timed taps, drags and keys, writing its log and screenshots. See the README for
// the script language; in short, one command per line:
//
//   wait SECONDS            frames until SECONDS of game time have passed
//   frames N                N frames
//   tap NAME                press and release on the centre of the UI object NAME
//   tap-at X Y              press and release at X Y (pixels from the top-left)
//   drag X0 Y0 X1 Y1        press, move, release (pixels from the top-left)
//   drag-to NAME X Y        press on the object NAME (a control or a sticker), move, release at X Y
//   expect-at NAME X Y      stop unless the object NAME's centre is within 3 pixels of X Y
//   key escape              press and release Escape
//   slider NAME VALUE       tap the slider NAME where its value is VALUE
//   solve                   drag every loose piece home through the pointer, one by one
//   screenshot NAME         write OUT/NAME.png
//   expect-scene NAME       stop with an error unless NAME is the active scene
//   expect-active NAME      stop with an error unless an active object NAME exists
//   expect-inactive NAME    ... unless no active object NAME exists
//   expect-text NAME TEXT   ... unless the label NAME reads TEXT (NAME without spaces)
//   expect-pieces N         ... unless the running puzzle has N pieces
//   expect-log TEXT         ... unless a log line so far contains TEXT
//   log TEXT                write TEXT into the log
//   # ...                   a comment
//
// The log (OUT/run.log) has every engine line and one line per command. Exit status: 0 when the
// script ran to its end, 1 when an expectation failed or a command could not be carried out,
// 2 for bad arguments or an unreadable script.
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/Automation.h"
#include "app/Command.h"
#include "app/Game.h"
#include "platform/Files.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/Screen.h"
#include "platform/SoftwareRenderer.h"
#include "platform/headless/World.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UIRect.h"
#include "platform/GameObject.h"

using namespace engine;

namespace {

struct Runner {
  World* world = nullptr;
  std::string out;
  std::ofstream log;
  LogCapture capture;
  size_t echoed = 0;
  SoftwareRenderer renderer;

  void FlushEngineLog() {
    const auto& lines = capture.lines();
    for (; echoed < lines.size(); ++echoed)
      log << (lines[echoed].level == LogLevel::Warning ? "[warn] " : "[info] ") << lines[echoed].text << "\n";
    log.flush();
  }
  void Say(const std::string& s) {
    FlushEngineLog();
    log << "[run] " << s << "\n";
    log.flush();
  }
  void Step(int frames = 1) {
    world->Step(frames);
    FlushEngineLog();
  }
  // Pixels from the top-left to screen points (y up).
  static Vector2 FromTopLeft(float x, float y) { return {x, static_cast<float>(Screen::height()) - y}; }

  void Tap(Vector2 p) {
    world->MouseDown(p);
    Step();
    world->MouseUp(p);
    Step();
  }
  void Drag(Vector2 from, Vector2 to, int steps = 8) {
    world->MouseDown(from);
    Step();
    for (int i = 1; i <= steps; ++i) {
      world->MouseMove(from + (to - from) * (static_cast<float>(i) / steps));
      Step();
    }
    world->MouseUp(to);
    Step();
  }

  bool Solve(std::string& error) {
    int guard = 0;
    while (!app::automation::PuzzleSolved()) {
      if (++guard > 400) {
        error = "pieces still loose after 400 tries";
        return false;
      }
      auto loose = app::automation::LoosePieces();
      if (loose.empty()) {
        Step();  // the loose ones are still gliding
        continue;
      }
      Drag(loose.front().grab, loose.front().drop);
      Step(2);
    }
    // Let the last glides end and the game notice.
    for (int i = 0; i < 90 && !app::automation::PuzzleSolved(); ++i) Step();
    Step(2);
    if (!app::automation::PuzzleSolved()) {
      error = "the puzzle is not assembled";
      return false;
    }
    return true;
  }

  bool SetSlider(const std::string& name, float value, std::string& error) {
    for (GameObject* go : AllGameObjects()) {
      if (go->name() != name || !go->activeInHierarchy()) continue;
      auto* slider = go->GetComponent<ui::Slider>();
      auto* rect = go->GetComponent<ui::UIRect>();
      if (!slider || !rect) continue;
      Rect r = rect->ScreenRect();
      // The handle travels between half its height from either end (see ui::NewSlider).
      float n = (value - slider->minValue) / (slider->maxValue - slider->minValue);
      float inset = r.height * 0.5f;
      Tap({r.x + inset + n * (r.width - 2 * inset), r.y + r.height * 0.5f});
      return true;
    }
    error = "no slider named " + name;
    return false;
  }

  // Runs one line; false with `error` set when it fails.
  bool Run(const std::string& line, std::string& error) {
    std::istringstream in(line);
    std::string cmd;
    in >> cmd;
    std::string rest;
    std::getline(in, rest);
    size_t first = rest.find_first_not_of(' ');
    rest = first == std::string::npos ? "" : rest.substr(first);
    std::istringstream args(rest);
    if (cmd == "wait") {
      float s = 0;
      if (!(args >> s)) return (error = "wait needs seconds", false);
      world->StepSeconds(s);
      FlushEngineLog();
    } else if (cmd == "frames") {
      int n = 0;
      if (!(args >> n)) return (error = "frames needs a count", false);
      Step(n);
    } else if (cmd == "tap") {
      auto p = app::automation::WhereIs(rest);
      if (!p) return (error = "nothing named " + rest + " on the screen", false);
      Tap(*p);
    } else if (cmd == "tap-at") {
      float x, y;
      if (!(args >> x >> y)) return (error = "tap-at needs X Y", false);
      Tap(FromTopLeft(x, y));
    } else if (cmd == "drag") {
      float x0, y0, x1, y1;
      if (!(args >> x0 >> y0 >> x1 >> y1)) return (error = "drag needs X0 Y0 X1 Y1", false);
      Drag(FromTopLeft(x0, y0), FromTopLeft(x1, y1));
    } else if (cmd == "drag-to" || cmd == "expect-at") {
      // The name may hold spaces ("Sticker 1"): the point is the last two words.
      std::istringstream words(rest);
      std::vector<std::string> w;
      for (std::string word; words >> word;) w.push_back(word);
      float x, y;
      if (w.size() < 3 || std::sscanf(w[w.size() - 2].c_str(), "%f", &x) != 1 ||
          std::sscanf(w[w.size() - 1].c_str(), "%f", &y) != 1)
        return (error = cmd + " needs NAME X Y", false);
      std::string name = w[0];
      for (size_t i = 1; i + 2 < w.size(); ++i) name += " " + w[i];
      auto p = app::automation::WhereIs(name);
      if (!p) return (error = "nothing named " + name + " on the screen", false);
      Vector2 target = FromTopLeft(x, y);
      if (cmd == "drag-to") {
        Drag(*p, target);
      } else if ((*p - target).magnitude() > 3) {
        Vector2 at = FromTopLeft(p->x, p->y);  // the same flip turns it back
        return (error = name + " is at " + std::to_string(int(at.x)) + " " + std::to_string(int(at.y)), false);
      }
    } else if (cmd == "key") {
      if (rest != "escape") return (error = "only the escape key is known", false);
      world->PressKey(KeyCode::Escape);
      FlushEngineLog();
    } else if (cmd == "slider") {
      std::string name;
      float v;
      if (!(args >> name >> v)) return (error = "slider needs NAME VALUE", false);
      return SetSlider(name, v, error);
    } else if (cmd == "solve") {
      return Solve(error);
    } else if (cmd == "screenshot") {
      if (rest.empty()) return (error = "screenshot needs a name", false);
      if (!renderer.Screenshot(out + "/" + rest + ".png")) return (error = "cannot write the screenshot", false);
    } else if (cmd == "expect-scene") {
      if (SceneManager::activeSceneName() != rest)
        return (error = "the active scene is " + SceneManager::activeSceneName() + ", not " + rest, false);
    } else if (cmd == "expect-active") {
      if (!app::automation::IsActive(rest)) return (error = rest + " is not active", false);
    } else if (cmd == "expect-inactive") {
      if (app::automation::IsActive(rest)) return (error = rest + " is active", false);
    } else if (cmd == "expect-text") {
      std::string name;
      args >> name;
      std::string want;
      std::getline(args, want);
      if (!want.empty() && want[0] == ' ') want.erase(0, 1);
      auto text = app::automation::TextOf(name);
      if (!text) return (error = "no label named " + name, false);
      if (*text != want) return (error = name + " reads '" + *text + "', not '" + want + "'", false);
    } else if (cmd == "expect-pieces") {
      int n = -1;
      args >> n;
      if (app::automation::PieceCount() != n)
        return (error = "the puzzle has " + std::to_string(app::automation::PieceCount()) + " pieces, not " + rest, false);
    } else if (cmd == "expect-log") {
      if (!capture.Contains(rest)) return (error = "no log line contains: " + rest, false);
    } else if (cmd == "log") {
      Log::Info(rest);
      FlushEngineLog();
    } else {
      error = "unknown command: " + cmd;
      return false;
    }
    return true;
  }
};

int Run(const std::vector<std::string>& args) {
  std::string script, out = "run-out", dataDir;
  int width = 1280, height = 720;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& target) {
      if (i + 1 >= args.size()) return false;
      target = args[++i];
      return true;
    };
    std::string size;
    if (a == "--out") {
      if (!value(out)) return 2;
    } else if (a == "--data-dir") {
      if (!value(dataDir)) return 2;
    } else if (a == "--size") {
      if (!value(size) || std::sscanf(size.c_str(), "%dx%d", &width, &height) != 2 || width < 64 || height < 64) {
        std::fprintf(stderr, "jigsaw run: --size needs WIDTHxHEIGHT\n");
        return 2;
      }
    } else if (script.empty() && !a.empty() && a[0] != '-') {
      script = a;
    } else {
      std::fprintf(stderr, "usage: jigsaw run SCRIPT [--out DIR] [--size WxH] [--data-dir DIR]\n");
      return 2;
    }
  }
  std::ifstream in(script);
  if (script.empty() || !in) {
    std::fprintf(stderr, "jigsaw run: cannot read the script '%s'\n", script.c_str());
    return 2;
  }
  Files::SetDataFolder(out);  // creates the folder (and its parents)
  Log::SetEcho(false);

  World world(width, height);
  if (!dataDir.empty()) Files::SetDataFolder(dataDir);
  Runner r;
  r.world = &world;
  r.out = out;
  r.log.open(out + "/run.log");
  app::Boot();
  r.FlushEngineLog();

  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    line = line.substr(start);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    r.Say(line);
    std::string error;
    if (!r.Run(line, error)) {
      r.Say("FAILED at line " + std::to_string(number) + ": " + error);
      r.renderer.Screenshot(out + "/failure.png");
      std::fprintf(stderr, "jigsaw run: line %d (%s): %s\n", number, line.c_str(), error.c_str());
      return 1;
    }
  }
  r.Say("done");
  return 0;
}

}  // namespace

JIGSAW_COMMAND(run, "run SCRIPT [--out DIR] [--size WxH] [--data-dir DIR]",
               "Play the game headless from a script of taps, drags and keys", Run);

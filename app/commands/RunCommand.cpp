// `jigsaw run SCRIPT`: plays the real game (same scenes, same assets) without a window, from a
// script of timed taps, drags and keys, writing its log and screenshots. See the README for
// the script language; in short, one command per line:
//
//   wait SECONDS            frames until SECONDS of game time have passed
//   frames N                N frames
//   await-active NAME       frames until an active object NAME exists, for at most 20 s of real
//                           time (what comes over the network takes real time, not game time)
//   tap NAME                press and release on the centre of the UI object NAME (a press-and-hold
//                           control, the grown-ups' gear, is held until it acts)
//   hold NAME SECONDS       press on NAME, keep it down SECONDS, release
//   tap-if NAME             tap NAME when it is on the screen, else nothing (the first-launch guide's
//                           "GuideSkip" in scripts that may run on a used data folder)
//   tap-at X Y              press and release at X Y (pixels from the top-left)
//   drag X0 Y0 X1 Y1        press, move, release (pixels from the top-left)
//   drag-to NAME X Y        press on the object NAME (a control or a sticker), move, release at X Y
//   expect-at NAME X Y      stop with an error unless the object NAME's centre is within 3 pixels of X Y
//   key NAME                press and release a key: escape, backspace, left, right, up, down, tab,
//                           enter, space
//   background SECONDS      the app goes to the background (the quit step, as a hidden page or a
//                           minimised window) for SECONDS of frames without input
//   slider NAME VALUE       tap the slider NAME where its value is VALUE
//   solve                   drag every loose piece home through the pointer, one by one
//   hold-piece SHARE        press on the piece solve would take next and carry it SHARE of the
//                           way home (0..1), still held
//   release                 release the pointer where it is
//   screenshot NAME         write OUT/NAME.png
//   expect-scene NAME       stop with an error unless NAME is the active scene
//   expect-active NAME      stop with an error unless an active object NAME exists
//   expect-inactive NAME    ... unless no active object NAME exists
//   expect-text NAME TEXT   ... unless the label NAME reads TEXT (NAME without spaces)
//   expect-pieces N         ... unless the running puzzle has N pieces
//   expect-log TEXT         ... unless a log line so far contains TEXT
//   expect-opened ADDRESS   ... unless the game handed ADDRESS to the platform to open since the
//                           last expect-opened / expect-no-opened (or the start)
//   expect-no-opened        ... unless it handed on no address since then
//   layout FILE             write the screen's layout (board, controls, pieces) as JSON to OUT/FILE
//   page-to PAGER NAME      tap PAGER (a page-turning button) until NAME is on the screen
//   drop-file PATH          hand the game the file PATH, as a file dropped on the desktop window
//   log TEXT                write TEXT into the log
//   # ...                   a comment, on a line of its own or after a command (a '#' that
//                           follows a blank)
//
// No address is ever really opened: each one the game hands to the platform (and OpenUrl lets
// through) is logged as "Open URL: ADDRESS" instead.
//
// The log (OUT/run.log) has every engine line and one line per command. Exit status: 0 when the
// script ran to its end, 1 when an expectation failed or a command could not be carried out,
// 2 for bad arguments (--size is 64 to 4096 each way), an unreadable script (a folder is none),
// or an output or data folder that cannot be written. `wait` takes at most an hour of game time
// and `frames` as many frames (108000): a bigger number is a typo that would run for days.
// `screenshot` and `layout` write inside OUT only.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "automation/Automation.h"
#include "app/commands/Command.h"
#include "automation/LayoutReport.h"
#include "app/commands/NumberOption.h"
#include "app/Game.h"
#include "platform/Files.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/OpenUrl.h"
#include "platform/PickedFiles.h"
#include "platform/Scene.h"
#include "platform/Screen.h"
#include "platform/SoftwareRenderer.h"
#include "platform/headless/World.h"
#include "platform/native/DataFolder.h"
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
  std::vector<std::string> opened;  // addresses handed on since the last expect-(no-)opened
  std::optional<Vector2> pointer;   // where the held pointer is, between hold-piece and release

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
  static std::string Joined(const std::vector<std::string>& list) {
    std::string s;
    for (const std::string& item : list) s += (s.empty() ? "" : " ") + item;
    return s;
  }
  // Pixels from the top-left to screen points (y up).
  static Vector2 FromTopLeft(float x, float y) { return {x, static_cast<float>(Screen::height()) - y}; }

  void Tap(Vector2 p) {
    world->MouseDown(p);
    Step();
    world->MouseUp(p);
    Step();
  }
  void Hold(Vector2 p, float seconds) {
    world->Hold(p, seconds);
    FlushEngineLog();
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
  bool Run(const std::string& line, std::string& error);
};

// One script command: its words after the name (`rest`, and the same as a stream in `args`).
struct Line {
  const std::string& rest;
  std::istringstream& args;
};
using Action = bool (*)(Runner&, Line, std::string& error);
struct Command {
  const char* name;
  Action run;
};

bool Fail(std::string& error, std::string why) {
  error = std::move(why);
  return false;
}

// An hour of game time: the longest `wait`, and as many frames the most `frames` runs.
constexpr float kMaxWaitSeconds = 3600;
constexpr int kMaxFrames = 108000;

// A file name for OUT/NAME (screenshot, layout): nothing absolute and no "..", so a script writes
// inside the output folder only.
bool InsideOutput(const std::string& name) {
  return !name.empty() && name[0] != '/' && name.find("..") == std::string::npos;
}

// "Sticker 1 900 400": a name that may hold spaces, then a point (pixels from the top-left).
bool NameAndPoint(const std::string& rest, std::string& name, Vector2& point) {
  std::istringstream words(rest);
  std::vector<std::string> w;
  for (std::string word; words >> word;) w.push_back(word);
  float x, y;
  if (w.size() < 3 || std::sscanf(w[w.size() - 2].c_str(), "%f", &x) != 1 ||
      std::sscanf(w[w.size() - 1].c_str(), "%f", &y) != 1)
    return false;
  name = w[0];
  for (size_t i = 1; i + 2 < w.size(); ++i) name += " " + w[i];
  point = Runner::FromTopLeft(x, y);
  return true;
}

// The script language, one entry per command (the README's table, in its order).
const Command kCommands[] = {
    {"wait",
     [](Runner& r, Line l, std::string& error) {
       float s = -1;
       if (!(l.args >> s) || !(s >= 0 && s <= kMaxWaitSeconds))
         return Fail(error, "wait needs seconds from 0 to " + std::to_string(int(kMaxWaitSeconds)) + ", not '" + l.rest + "'");
       r.world->StepSeconds(s);
       r.FlushEngineLog();
       return true;
     }},
    {"await-active",
     [](Runner& r, Line l, std::string& error) {
       auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
       while (!app::automation::IsActive(l.rest)) {
         if (std::chrono::steady_clock::now() > deadline) return Fail(error, l.rest + " did not become active");
         r.Step(1);
         std::this_thread::sleep_for(std::chrono::milliseconds(2));
       }
       return true;
     }},
    {"frames",
     [](Runner& r, Line l, std::string& error) {
       int n = 0;
       if (std::string problem = app::NumberOption("frames", l.rest, 0, kMaxFrames, n); !problem.empty())
         return Fail(error, problem);
       r.Step(n);
       return true;
     }},
    {"tap",
     [](Runner& r, Line l, std::string& error) {
       auto p = app::automation::WhereIs(l.rest);
       if (!p) return Fail(error, "nothing named " + l.rest + " on the screen");
       float hold = app::automation::HoldSecondsOf(l.rest).value_or(0);
       if (hold > 0) r.Hold(*p, hold);
       else r.Tap(*p);
       return true;
     }},
    {"hold",
     [](Runner& r, Line l, std::string& error) {
       std::string name;
       std::istringstream words(l.rest);
       std::vector<std::string> w;
       for (std::string word; words >> word;) w.push_back(word);
       float seconds = 0;
       if (w.size() < 2 || std::sscanf(w.back().c_str(), "%f", &seconds) != 1 || seconds < 0)
         return Fail(error, "hold needs NAME SECONDS");
       name = w[0];
       for (size_t i = 1; i + 1 < w.size(); ++i) name += " " + w[i];
       auto p = app::automation::WhereIs(name);
       if (!p) return Fail(error, "nothing named " + name + " on the screen");
       r.Hold(*p, seconds);
       return true;
     }},
    {"tap-at",
     [](Runner& r, Line l, std::string& error) {
       float x, y;
       if (!(l.args >> x >> y)) return Fail(error, "tap-at needs X Y");
       r.Tap(Runner::FromTopLeft(x, y));
       return true;
     }},
    {"drag",
     [](Runner& r, Line l, std::string& error) {
       float x0, y0, x1, y1;
       if (!(l.args >> x0 >> y0 >> x1 >> y1)) return Fail(error, "drag needs X0 Y0 X1 Y1");
       r.Drag(Runner::FromTopLeft(x0, y0), Runner::FromTopLeft(x1, y1));
       return true;
     }},
    {"tap-if",
     [](Runner& r, Line l, std::string&) {
       if (auto p = app::automation::WhereIs(l.rest)) r.Tap(*p);
       return true;
     }},
    {"drag-to",
     [](Runner& r, Line l, std::string& error) {
       std::string name;
       Vector2 to;
       if (!NameAndPoint(l.rest, name, to)) return Fail(error, "drag-to needs NAME X Y");
       auto p = app::automation::WhereIs(name);
       if (!p) return Fail(error, "nothing named " + name + " on the screen");
       r.Drag(*p, to);
       return true;
     }},
    {"expect-at",
     [](Runner&, Line l, std::string& error) {
       std::string name;
       Vector2 want;
       if (!NameAndPoint(l.rest, name, want)) return Fail(error, "expect-at needs NAME X Y");
       auto p = app::automation::WhereIs(name);
       if (!p) return Fail(error, "nothing named " + name + " on the screen");
       Vector2 at = Runner::FromTopLeft(p->x, p->y);  // the same flip turns it back
       if ((*p - want).magnitude() > 3)
         return Fail(error, name + " is at " + std::to_string(int(at.x)) + " " + std::to_string(int(at.y)));
       return true;
     }},
    {"key",
     [](Runner& r, Line l, std::string& error) {
       static const std::pair<const char*, KeyCode> kKeys[] = {
           {"escape", KeyCode::Escape}, {"left", KeyCode::LeftArrow}, {"right", KeyCode::RightArrow}, {"up", KeyCode::UpArrow},
           {"down", KeyCode::DownArrow},     {"tab", KeyCode::Tab},   {"enter", KeyCode::Return}, {"space", KeyCode::Space}, {"backspace", KeyCode::Backspace}};
       auto k = std::find_if(std::begin(kKeys), std::end(kKeys), [&](const auto& e) { return l.rest == e.first; });
       if (k == std::end(kKeys)) return Fail(error, "no key named '" + l.rest + "' (escape, left, right, up, down, tab, enter, space, backspace)");
       r.world->PressKey(k->second);
       r.FlushEngineLog();
       return true;
     }},
    {"background",
     [](Runner& r, Line l, std::string& error) {
       float s = -1;
       if (!(l.args >> s) || !(s >= 0 && s <= kMaxWaitSeconds))
         return Fail(error, "background needs seconds from 0 to " + std::to_string(int(kMaxWaitSeconds)) + ", not '" + l.rest + "'");
       // As a hidden page or a minimised window: the quit step, then frames with no input.
       r.world->Quit();
       r.world->StepSeconds(s);
       r.FlushEngineLog();
       return true;
     }},
    {"slider",
     [](Runner& r, Line l, std::string& error) {
       std::string name;
       float v;
       if (!(l.args >> name >> v)) return Fail(error, "slider needs NAME VALUE");
       return r.SetSlider(name, v, error);
     }},
    {"solve", [](Runner& r, Line, std::string& error) { return r.Solve(error); }},
    {"hold-piece",
     [](Runner& r, Line l, std::string& error) {
       float share = -1;
       if (!(l.args >> share) || share < 0 || share > 1) return Fail(error, "hold-piece needs a share from 0 to 1");
       if (r.pointer) return Fail(error, "a piece is held already: release first");
       auto loose = app::automation::LoosePieces();
       if (loose.empty()) return Fail(error, "no loose piece to hold");
       Vector2 from = loose.front().grab, to = from + (loose.front().drop - from) * share;
       r.world->MouseDown(from);
       r.Step();
       for (int i = 1; i <= 8; ++i) {
         r.world->MouseMove(from + (to - from) * (i / 8.0f));
         r.Step();
       }
       r.pointer = to;
       return true;
     }},
    {"release",
     [](Runner& r, Line, std::string& error) {
       if (!r.pointer) return Fail(error, "nothing is held");
       r.world->MouseUp(*r.pointer);
       r.pointer.reset();
       r.Step();
       return true;
     }},
    {"screenshot",
     [](Runner& r, Line l, std::string& error) {
       if (!InsideOutput(l.rest)) return Fail(error, "screenshot needs a name inside the output folder");
       if (!r.renderer.Screenshot(r.out + "/" + l.rest + ".png")) return Fail(error, "cannot write the screenshot");
       return true;
     }},
    {"expect-scene",
     [](Runner&, Line l, std::string& error) {
       if (SceneManager::activeSceneName() != l.rest)
         return Fail(error, "the active scene is " + SceneManager::activeSceneName() + ", not " + l.rest);
       return true;
     }},
    {"expect-active",
     [](Runner&, Line l, std::string& error) {
       return app::automation::IsActive(l.rest) || Fail(error, l.rest + " is not active");
     }},
    {"expect-inactive",
     [](Runner&, Line l, std::string& error) {
       return !app::automation::IsActive(l.rest) || Fail(error, l.rest + " is active");
     }},
    {"expect-text",
     [](Runner&, Line l, std::string& error) {
       std::string name;
       l.args >> name;
       std::string want;
       std::getline(l.args, want);
       if (!want.empty() && want[0] == ' ') want.erase(0, 1);
       auto text = app::automation::TextOf(name);
       if (!text) return Fail(error, "no label named " + name);
       if (*text != want) return Fail(error, name + " reads '" + *text + "', not '" + want + "'");
       return true;
     }},
    {"expect-pieces",
     [](Runner&, Line l, std::string& error) {
       int n = -1;
       l.args >> n;
       if (app::automation::PieceCount() != n)
         return Fail(error,
                     "the puzzle has " + std::to_string(app::automation::PieceCount()) + " pieces, not " + l.rest);
       return true;
     }},
    {"expect-log",
     [](Runner& r, Line l, std::string& error) {
       return r.capture.Contains(l.rest) || Fail(error, "no log line contains: " + l.rest);
     }},
    {"expect-opened",
     [](Runner& r, Line l, std::string& error) {
       std::vector<std::string> seen = std::exchange(r.opened, {});
       if (std::find(seen.begin(), seen.end(), l.rest) == seen.end())
         return Fail(error, l.rest + " was not opened" + (seen.empty() ? "" : "; opened: " + Runner::Joined(seen)));
       return true;
     }},
    {"expect-no-opened",
     [](Runner& r, Line, std::string& error) {
       std::vector<std::string> seen = std::exchange(r.opened, {});
       return seen.empty() || Fail(error, "opened: " + Runner::Joined(seen));
     }},
    {"layout",
     [](Runner& r, Line l, std::string& error) {
       if (!InsideOutput(l.rest)) return Fail(error, "layout needs a file name inside the output folder");
       std::ofstream f(r.out + "/" + l.rest);
       if (!(f << app::layout::ToJson(app::layout::Take()))) return Fail(error, "cannot write " + l.rest);
       return true;
     }},
    {"page-to",
     [](Runner& r, Line l, std::string& error) {
       std::string pager, name;
       l.args >> pager;
       std::getline(l.args >> std::ws, name);
       if (pager.empty() || name.empty()) return Fail(error, "page-to needs PAGER NAME");
       for (int turns = 0; turns < 10 && !app::automation::WhereIs(name); ++turns) {
         auto p = app::automation::WhereIs(pager);
         if (!p) break;
         r.Tap(*p);
       }
       return app::automation::WhereIs(name) || Fail(error, "no page shows " + name);
     }},
    {"drop-file",
     [](Runner& r, Line l, std::string& error) {
       if (l.rest.empty()) return Fail(error, "drop-file needs PATH");
       PickedFiles::DeliverPath(l.rest);  // as the desktop window takes a dropped file
       r.FlushEngineLog();
       return true;
     }},
    {"log",
     [](Runner& r, Line l, std::string&) {
       Log::Info(l.rest);
       r.FlushEngineLog();
       return true;
     }},
};

bool Runner::Run(const std::string& line, std::string& error) {
  std::istringstream in(line);
  std::string cmd;
  in >> cmd;
  std::string rest;
  std::getline(in, rest);
  size_t first = rest.find_first_not_of(' ');
  rest = first == std::string::npos ? "" : rest.substr(first);
  std::istringstream args(rest);
  for (const Command& c : kCommands)
    if (cmd == c.name) return c.run(*this, Line{rest, args}, error);
  return Fail(error, "unknown command: " + cmd);
}

int Run(const std::vector<std::string>& args) {
  std::string script, out = "run-out", dataDir;
  int width = 1280, height = 720;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& target) {
      if (i + 1 >= args.size()) {
        std::fprintf(stderr, "jigsaw run: %s needs a value\n", a.c_str());
        return false;
      }
      target = args[++i];
      return true;
    };
    std::string size;
    if (a == "--out") {
      if (!value(out)) return 2;
    } else if (a == "--data-dir") {
      if (!value(dataDir)) return 2;
    } else if (a == "--size") {
      // 64 to 4096 points each way: the frame buffer of the largest is 64 MB.
      if (!value(size)) return 2;
      if (std::string problem = app::SizeOption("--size", size, 64, 4096, width, height); !problem.empty()) {
        std::fprintf(stderr, "jigsaw run: %s\n", problem.c_str());
        return 2;
      }
    } else if (script.empty() && !a.empty() && a[0] != '-') {
      script = a;
    } else {
      std::fprintf(stderr, "usage: jigsaw run SCRIPT [--out DIR] [--size WxH] [--data-dir DIR]\n");
      return 2;
    }
  }
  std::error_code ec;
  if (!script.empty() && std::filesystem::is_directory(script, ec)) {
    std::fprintf(stderr, "jigsaw run: the script '%s' is a folder, not a file\n", script.c_str());
    return 2;
  }
  std::ifstream in(script);
  if (script.empty() || !in) {
    std::fprintf(stderr, "jigsaw run: cannot read the script '%s'\n", script.c_str());
    return 2;
  }
  if (!dataDir.empty()) {
    if (std::string problem = CheckDataFolder(dataDir); !problem.empty()) {
      std::fprintf(stderr, "jigsaw run: %s\n", problem.c_str());
      return 2;
    }
  }
  Files::SetDataFolder(out);  // creates the folder (and its parents)
  Log::SetEcho(false);

  World world(width, height);
  if (!dataDir.empty()) Files::SetDataFolder(dataDir);
  Runner r;
  r.world = &world;
  r.out = out;
  r.log.open(out + "/run.log");
  if (!r.log) {
    std::fprintf(stderr, "jigsaw run: cannot write the log '%s/run.log': %s\n", out.c_str(), std::strerror(errno));
    return 2;
  }
  SetUrlOpener([&r](const std::string& url) {
    Log::Info("Open URL: " + url);
    r.opened.push_back(url);
    return true;
  });
  app::Boot();
  r.FlushEngineLog();

  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    line = line.substr(start);
    // A trailing comment: '#' after a blank or a tab.
    for (size_t i = 1; i < line.size(); ++i)
      if (line[i] == '#' && (line[i - 1] == ' ' || line[i - 1] == '\t')) {
        line.erase(i);
        break;
      }
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
    r.Say(line);
    std::string error;
    if (!r.Run(line, error)) {
      r.Say("FAILED at line " + std::to_string(number) + ": " + error);
      r.renderer.Screenshot(out + "/failure.png");
      std::fprintf(stderr, "jigsaw run: line %d (%s): %s\n", number, line.c_str(), error.c_str());
      SetUrlOpener(nullptr);
      return 1;
    }
  }
  r.Say("done");
  SetUrlOpener(nullptr);
  return 0;
}

}  // namespace

JIGSAW_COMMAND(run, "run SCRIPT [--out DIR] [--size WxH] [--data-dir DIR]",
               "Play the game headless from a script of taps, drags and keys", Run);

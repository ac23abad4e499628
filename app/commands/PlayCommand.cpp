// `jigsaw` / `jigsaw play`: the game in a desktop window, from the splash.
//
//   --fullscreen            start full screen (F11 toggles)
//   --size WxH              window size in screen points, 64 to 8192 each way (default 1280x720)
//   --data-dir DIR          keep the player's data there (default: see DataFolder.h)
//   --mouse-as-touch        turn the mouse into a finger (tests drive touch code this way)
//   --renderer gl|software  draw through the GPU (the default, where a GL context can be had) or
//                           on the CPU
//   --automation            answer queries on standard input, one per line, once per frame, so a
//                           script can drive the real window with real mouse events:
//                             where NAME   -> "at X Y" (window points, y down) or "none"
//                             pieces       -> "pieces N", then N lines "piece I GX GY DX DY":
//                                             grab here, drop there (window points)
//                             text NAME    -> "text T" (the label's text) or "none"
//                             count        -> "count N": the pieces of the running puzzle
//                             scene        -> "scene NAME"
//                             active NAME  -> "yes" or "no"
//                             solved       -> "yes" or "no"
//                             pointer      -> "pointer down X Y" or "pointer up X Y": the primary
//                                             pointer as the last frame saw it (window points)
//                             tune         -> "yes" while the picture's win tune plays
//                             screenshot F -> writes the last presented frame as PNG, "ok"
//                             quit         -> closes the window (after the quit step)
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "automation/Automation.h"
#include "app/commands/Command.h"
#include "app/commands/NumberOption.h"
#include "app/Game.h"
#include "platform/Files.h"
#include "platform/Framebuffer.h"
#include "platform/Input.h"
#include "platform/Scene.h"
#include "platform/desktop/DesktopApp.h"
#include "platform/native/DataFolder.h"

using namespace engine;

namespace {

const char* const kUsage =
    "play [--fullscreen] [--size WxH] [--data-dir DIR] [--mouse-as-touch] [--automation] [--renderer gl|software]";

void Reply(const std::string& s) {
  std::printf("%s\n", s.c_str());
  std::fflush(stdout);
}

std::string Point(Vector2 screen) {
  float x, y;
  desktop::ScreenToWindow(screen.x, screen.y, x, y);
  return std::to_string(static_cast<int>(x + 0.5f)) + " " + std::to_string(static_cast<int>(y + 0.5f));
}

void Answer(const std::string& line) {
  std::string cmd = line.substr(0, line.find(' '));
  std::string arg = line.size() > cmd.size() ? line.substr(cmd.size() + 1) : "";
  if (cmd == "where") {
    auto p = app::automation::WhereIs(arg);
    Reply(p ? "at " + Point(*p) : "none");
  } else if (cmd == "pieces") {
    auto loose = app::automation::LoosePieces();
    Reply("pieces " + std::to_string(loose.size()));
    for (const auto& piece : loose)
      Reply("piece " + std::to_string(piece.index) + " " + Point(piece.grab) + " " + Point(piece.drop));
  } else if (cmd == "text") {
    auto t = app::automation::TextOf(arg);
    Reply(t ? "text " + *t : "none");
  } else if (cmd == "count") {
    Reply("count " + std::to_string(app::automation::PieceCount()));
  } else if (cmd == "scene") {
    Reply("scene " + SceneManager::activeSceneName());
  } else if (cmd == "active") {
    Reply(app::automation::IsActive(arg) ? "yes" : "no");
  } else if (cmd == "tune") {
    Reply(app::automation::WinTunePlaying() ? "yes" : "no");
  } else if (cmd == "pointer") {
    const Vector3 at = Input::mousePosition();
    Reply(std::string("pointer ") + (Input::GetMouseButton(0) ? "down " : "up ") + Point({at.x, at.y}));
  } else if (cmd == "solved") {
    Reply(app::automation::PuzzleSolved() ? "yes" : "no");
  } else if (cmd == "screenshot") {
    const Framebuffer* fb = desktop::LastFrame();
    Reply(fb && WritePng(*fb, arg) ? "ok" : "failed");
  } else if (cmd == "quit") {
    desktop::RequestClose();
    Reply("ok");
  } else {
    Reply("unknown " + cmd);
  }
}

// Reads whole lines from standard input without blocking the frame.
void PumpAutomation() {
  static std::string pending;
  pollfd p{STDIN_FILENO, POLLIN, 0};
  while (::poll(&p, 1, 0) > 0 && (p.revents & (POLLIN | POLLHUP))) {
    char buf[1024];
    ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
    if (n <= 0) break;
    pending.append(buf, static_cast<size_t>(n));
  }
  size_t nl;
  while ((nl = pending.find('\n')) != std::string::npos) {
    std::string line = pending.substr(0, nl);
    pending.erase(0, nl + 1);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) Answer(line);
  }
}

int Play(const std::vector<std::string>& args) {
  desktop::Options options;
  options.title = "Happy Jigsaw";
  std::string dataDir = DefaultDataFolder("jigsaw");
  bool automation = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--fullscreen") {
      options.fullscreen = true;
    } else if (a == "--mouse-as-touch") {
      options.mouseAsTouch = true;
    } else if (a == "--automation") {
      automation = true;
    } else if (a == "--size" && i + 1 < args.size()) {
      // A window of 64 to 8192 points each way.
      if (std::string problem = app::SizeOption("--size", args[++i], 64, 8192, options.width, options.height);
          !problem.empty()) {
        std::fprintf(stderr, "jigsaw play: %s\n", problem.c_str());
        return 2;
      }
    } else if (a == "--data-dir" && i + 1 < args.size()) {
      dataDir = args[++i];
    } else if (a == "--renderer" && i + 1 < args.size() && (args[i + 1] == "gl" || args[i + 1] == "software")) {
      options.renderer = args[++i];
    } else {
      std::fprintf(stderr, "usage: jigsaw %s\n", kUsage);
      return 2;
    }
  }
  if (std::string problem = CheckDataFolder(dataDir); !problem.empty()) {
    std::fprintf(stderr, "jigsaw play: %s\n", problem.c_str());
    return 2;
  }
  options.dataFolder = dataDir;
  if (automation) options.afterFrame = PumpAutomation;
  options.start = [] {
    app::RegisterScenes();
    SceneManager::LoadScene(app::kSplashScene);
  };
  return desktop::Run(options);
}

}  // namespace

JIGSAW_COMMAND(play, kUsage, "Play the game in a window (the default)", Play);

// soak_bench [PUZZLES] [WIDTHxHEIGHT]: plays PUZZLES puzzles (default 1000) to a win through the
// headless game, the way the headless runner does (real scenes and assets, taps and drags through
// the input path), drawing every frame with the software renderer as a device without GL would.
// Every 50 puzzles it prints the resident memory and the frame cost (update, and update + draw:
// mean and 99th percentile); at the end the growth from puzzle 50 (every picture has been
// cut by then) to the last. Not a test: it reports, and exits 1 only when a puzzle cannot be won.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "automation/Automation.h"
#include "app/Game.h"
#include "platform/Framebuffer.h"
#include "platform/Log.h"
#include "platform/SoftwareRenderer.h"
#include "platform/headless/World.h"

using namespace engine;
using Clock = std::chrono::steady_clock;

namespace {

long ResidentKiB() {
  std::ifstream status("/proc/self/status");
  std::string key;
  long value = 0;
  while (status >> key) {
    if (key == "VmRSS:") {
      status >> value;
      return value;
    }
    status.ignore(1 << 12, '\n');
  }
  return -1;
}

struct Soak {
  World& world;
  SoftwareRenderer renderer;
  Framebuffer fb;
  std::vector<double> update, total;  // milliseconds per frame since the last report

  void Frame() {
    const auto t0 = Clock::now();
    world.Step();
    const auto t1 = Clock::now();
    renderer.Render(fb);
    const auto t2 = Clock::now();
    update.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    total.push_back(std::chrono::duration<double, std::milli>(t2 - t0).count());
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  bool TapNamed(const std::string& name) {
    auto at = app::automation::WhereIs(name);
    if (!at) return false;
    world.MouseDown(*at);
    Frame();
    world.MouseUp(*at);
    Frame();
    return true;
  }
  // Drags every resting loose piece home through the pointer until the puzzle is whole.
  bool Solve() {
    for (int guard = 0; guard < 2000 && !app::automation::PuzzleSolved(); ++guard) {
      auto loose = app::automation::LoosePieces();
      if (loose.empty()) {
        Frame();
        continue;
      }
      const Vector2 from = loose.front().grab, to = loose.front().drop;
      world.MouseDown(from);
      Frame();
      for (int i = 1; i <= 6; ++i) {
        world.MouseMove(from + (to - from) * (i / 6.0f));
        Frame();
      }
      world.MouseUp(to);
      Frames(2);
    }
    return app::automation::PuzzleSolved();
  }
  bool WaitFor(const std::string& name, int frames) {
    for (int i = 0; i < frames; ++i) {
      if (app::automation::IsActive(name) && app::automation::WhereIs(name)) return true;
      Frame();
    }
    return false;
  }
};

double Mean(const std::vector<double>& v) {
  double sum = 0;
  for (double x : v) sum += x;
  return v.empty() ? 0 : sum / v.size();
}

double P99(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, v.size() * 99 / 100)];
}

}  // namespace

int main(int argc, char** argv) {
  const int puzzles = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
  int width = 1280, height = 720;
  if (argc > 2 && std::sscanf(argv[2], "%dx%d", &width, &height) != 2) {
    std::fprintf(stderr, "usage: soak_bench [PUZZLES] [WIDTHxHEIGHT]\n");
    return 2;
  }
  Log::SetEcho(false);
  World world(width, height);
  app::Boot({std::string(JIGSAW_SOURCE_DIR) + "/assets", app::kMenuScene});
  Soak soak{world, {}, {}, {}, {}};
  soak.Frames(2);
  if (!soak.TapNamed("Picture 1")) return std::fprintf(stderr, "no Picture 1 on the menu\n"), 1;
  std::printf("%d puzzles at %dx%d, every frame drawn\n", puzzles, width, height);
  std::printf("%8s %10s %14s %14s %14s\n", "puzzles", "RSS MiB", "update ms", "frame ms", "frame p99 ms");
  long baseline = -1, peak = 0;
  const auto start = Clock::now();
  for (int n = 1; n <= puzzles; ++n) {
    if (!soak.WaitFor("Start", 120) || !soak.TapNamed("Start")) return std::fprintf(stderr, "puzzle %d: no Start\n", n), 1;
    soak.Frames(15);
    if (!soak.Solve()) return std::fprintf(stderr, "puzzle %d: not solved\n", n), 1;
    if (!soak.WaitFor("Next", 150) || !soak.TapNamed("Next")) return std::fprintf(stderr, "puzzle %d: no win panel\n", n), 1;
    soak.Frames(3);
    const long rss = ResidentKiB();
    peak = std::max(peak, rss);
    if (n == 50 || (puzzles < 50 && n == 1)) baseline = rss;
    if (n % 50 == 0 || n == puzzles) {
      std::printf("%8d %10.1f %14.3f %14.3f %14.3f\n", n, rss / 1024.0, Mean(soak.update), Mean(soak.total), P99(soak.total));
      std::fflush(stdout);
      soak.update.clear();
      soak.total.clear();
    }
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  const long last = ResidentKiB();
  std::printf("memory: %.1f MiB after puzzle %d, %.1f MiB after puzzle %d (growth %+.2f MiB), peak %.1f MiB\n",
              baseline / 1024.0, puzzles < 50 ? 1 : 50, last / 1024.0, puzzles, (last - baseline) / 1024.0, peak / 1024.0);
  std::printf("time: %.1f s for %d puzzles\n", seconds, puzzles);
  return 0;
}

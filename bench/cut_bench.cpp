// Cutting a picture into a puzzle (the generator's whole CreatePuzzle: edge strips, outlines,
// masking every piece out of the picture, the scene objects and sprites, the controller and its
// Prepare) against the floor of touching every pixel of the same picture once (one pass that
// replaces each pixel's alpha in place).
//
//   build/<folder>/bench/cut_bench --benchmark_min_time=1 --benchmark_repetitions=5
//
// Two sizes: the game's largest piece count (15 = 3 × 5) of a 2048 × 1536 picture, and the
// generator's largest grid (35 × 35) of a 4096 × 3072 picture. The pictures are gradients plus
// noise (BenchPicture.h); the template is assets/tab.png. After the run, each cut's time is
// printed as a multiple of its floor's (the median over repetitions when aggregates are reported,
// else the fastest repetition), with the goal: 15 pieces within 4x, 35 × 35 within 6x.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "BenchPicture.h"
#include "generation/CutSettings.h"
#include "generation/PuzzleGenerator_Runtime.h"
#include "platform/GameObject.h"
#include "platform/ImageCodec.h"
#include "platform/Log.h"
#include "platform/headless/World.h"

using namespace engine;

namespace {

TexturePtr Template() {
  std::ifstream in(std::string(JIGSAW_SOURCE_DIR) + "/assets/tab.png", std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return ImageCodec::Decode(bytes, "tab");
}

void Cut(benchmark::State& state, int width, int height, int cols, int rows) {
  World world;
  Log::SetEcho(false);
  TexturePtr tab = Template();
  if (!tab) {
    state.SkipWithError("assets/tab.png is missing");
    return;
  }
  auto* gen = GameObject::Create("PuzzleGenerator")->AddComponent<PuzzleGenerator_Runtime>();
  gen->image = BenchPicture(width, height, "bench");
  gen->subElement = tab;
  CutSettings{}.ApplyTo(*gen);  // the game's cut
  gen->seedOverride = 1;
  for (auto _ : state) {
    gen->cols = cols;
    gen->rows = rows;
    PuzzleController* puzzle = gen->CreatePuzzle();
    benchmark::DoNotOptimize(puzzle);
    state.PauseTiming();
    if (!puzzle) {
      state.SkipWithError("the cut failed");
      break;
    }
    // Free this cut's pieces before the next one, as leaving the scene would.
    GameObject::Destroy(&puzzle->gameObject());
    gen->puzzleGrid.clear();
    world.Step();
    state.ResumeTiming();
  }
  state.counters["pieces"] = cols * rows;
}

void Floor(benchmark::State& state, int width, int height) {
  TexturePtr picture = BenchPicture(width, height, "bench");
  const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
  uint8_t alpha = 0;
  for (auto _ : state) {
    Rgba8* p = picture->data();
    ++alpha;
    for (size_t i = 0; i < n; ++i) p[i].a = alpha;
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(picture->data()[n / 2]);
}

// Keeps each benchmark's fastest repetition (or, when only aggregates are reported, its median)
// so the ratios can be printed after the run.
class Reporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> fastest, median;  // milliseconds

  double Best(const std::string& name) const {
    auto m = median.find(name);
    if (m != median.end()) return m->second;
    auto f = fastest.find(name);
    return f != fastest.end() ? f->second : -1;
  }

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      const double ms = r.GetAdjustedRealTime() * benchmark::GetTimeUnitMultiplier(benchmark::kMillisecond) /
                        benchmark::GetTimeUnitMultiplier(r.time_unit);
      const std::string& name = r.run_name.function_name;
      if (r.run_type == Run::RT_Aggregate) {
        if (r.aggregate_name == "median") median[name] = ms;
      } else {
        auto it = fastest.find(name);
        if (it == fastest.end() || ms < it->second) fastest[name] = ms;
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  struct Case {
    int width, height, cols, rows;
    double goal;
  };
  const Case cases[] = {{2048, 1536, 3, 5, 4.0}, {4096, 3072, 35, 35, 6.0}};
  for (const Case& c : cases) {
    const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
    const std::string grid = std::to_string(c.cols) + "x" + std::to_string(c.rows);
    benchmark::RegisterBenchmark(("cut/" + size + "/" + grid).c_str(), Cut, c.width, c.height, c.cols, c.rows)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("floor/" + size).c_str(), Floor, c.width, c.height)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  for (const Case& c : cases) {
    const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
    const std::string cut = "cut/" + size + "/" + std::to_string(c.cols) + "x" + std::to_string(c.rows);
    const double a = reporter.Best(cut), b = reporter.Best("floor/" + size);
    if (a <= 0 || b <= 0) continue;
    const double ratio = a / b;
    std::printf("%-26s %8.2f ms   floor %7.2f ms   %5.2fx the floor (goal %.0fx: %s)\n", cut.c_str(), a, b, ratio,
                c.goal, ratio <= c.goal ? "met" : "MISSED");
  }
  return 0;
}

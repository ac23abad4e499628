// Cutting a picture into a puzzle (the generator's whole CreatePuzzle: edge strips, outlines,
// masking every piece out of the picture, the scene objects and sprites, the controller and its
// Prepare) against the floor of touching every pixel of the same picture once (one vectorised
// pass that replaces each pixel's alpha in place, 16 bytes at a time; the scalar byte loop it
// replaced is kept as floor-scalar).
//
//   build/desktop/bench/cut_bench --benchmark_min_time=0.5 --benchmark_repetitions=3
//       --benchmark_report_aggregates_only=true      (one command line; see bench/README.md)
//
// Two sizes: the game's largest piece count (15 = 3 × 5) of a 2048 × 1536 picture, and the
// generator's largest grid (35 × 35) of a 4096 × 3072 picture. The pictures are gradients plus
// noise (BenchPicture.h); the template is assets/tab.png. Each is cut on one thread ("cut") and
// with the pieces masked on worker threads ("cut-threads": CUT_BENCH_THREADS, else every core up
// to 8); "copy" is the pieces' bytes alone (each piece's block copied into a new texture).
//
// The cut tool's path: the 2048 × 1536 picture as a JPEG decoded and cut into 15 pieces
// ("decode+cut", in this process), the same with the pieces encoded as jigsaw cut encodes them
// ("tool": FastPng on the idle cores) and with ImageCodec's stb ("tool-stb"); and the tool as a
// whole process, start to exit: `jigsaw cut` ("process", the game's program) and `jigsaw-cut`
// ("process-own", the cutter's own program), with the process's CPU as the cpu_ms counter.
//
// After the run it prints the load average and each figure against its goal (the median over
// repetitions when aggregates are reported, else the fastest repetition), "met" or "MISSED":
//   cut 2048 × 1536 into 15       <= 4x the floor on one thread, <= 2x with worker threads
//   cut 4096 × 3072 into 35 × 35  <= 5x the floor on one thread
//   the cut tool as a process     <= 2x decode + cut in process
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "BenchPicture.h"
#include "generation/AlphaCopy.h"
#include "generation/CutSettings.h"
#include "generation/PuzzleGenerator_Runtime.h"
#include "platform/GameObject.h"
#include "platform/ImageCodec.h"
#include "platform/Log.h"
#include "platform/SpriteRenderer.h"
#include "platform/headless/World.h"
#include "platform/native/FastPng.h"

#include <stb/stb_image_write.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using namespace engine;

namespace {

TexturePtr Template() {
  std::ifstream in(std::string(JIGSAW_SOURCE_DIR) + "/assets/tab.png", std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return ImageCodec::Decode(bytes, "tab");
}

// A generator with the game's cut settings and the tab template, in the caller's world; null
// (the benchmark skipped) without the template.
PuzzleGenerator_Runtime* Generator(benchmark::State& state) {
  Log::SetEcho(false);
  TexturePtr tab = Template();
  if (!tab) {
    state.SkipWithError("assets/tab.png is missing");
    return nullptr;
  }
  auto* gen = GameObject::Create("PuzzleGenerator")->AddComponent<PuzzleGenerator_Runtime>();
  gen->subElement = tab;
  CutSettings{}.ApplyTo(*gen);  // the game's cut
  gen->seedOverride = 1;
  return gen;
}

void Cut(benchmark::State& state, int width, int height, int cols, int rows, int threads) {
  World world;
  PuzzleGenerator_Runtime* gen = Generator(state);
  if (!gen) return;
  gen->image = BenchPicture(width, height, "bench");
  gen->workerThreads = threads;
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
  state.counters["threads"] = threads;
}

// The bytes a cut must write, alone: every piece's block of the picture copied into a new
// texture of the piece's size with one fixed alpha (CopyWithAlpha, row by row), at the piece's
// place (its cell grown by its outline's extensions). The pieces' sizes and places come from one
// cut made before timing. What the cut spends above this is its own work (outlines, edges, the
// scene); the gap from this to the floor is memory traffic (the floor rewrites a picture that
// stays in the cache, while the pieces are about half as many bytes again, written to new
// memory).
void Copy(benchmark::State& state, int width, int height, int cols, int rows) {
  World world;
  PuzzleGenerator_Runtime* gen = Generator(state);
  if (!gen) return;
  gen->image = BenchPicture(width, height, "bench");
  gen->cols = cols;
  gen->rows = rows;
  PuzzleController* puzzle = gen->CreatePuzzle();
  if (!puzzle) {
    state.SkipWithError("the cut failed");
    return;
  }
  struct Block {
    int x, y, w, h;
  };
  std::vector<Block> blocks;
  const float rx = static_cast<float>(width) / static_cast<float>(cols) / static_cast<float>(gen->elementBaseSize);
  const float ry = static_cast<float>(height) / static_cast<float>(rows) / static_cast<float>(gen->elementBaseSize);
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < cols; ++x) {
      const PuzzleElement& cell = gen->puzzleGrid[static_cast<size_t>(y * cols + x)];
      const int w = cell.texture->width(), h = cell.texture->height();
      const int bx = static_cast<int>(static_cast<float>(x * width) / static_cast<float>(cols) - cell.pixelOffset.x * rx);
      const int by = static_cast<int>(static_cast<float>(height - (y + 1) * height / rows) - cell.pixelOffset.height * ry);
      blocks.push_back({std::clamp(bx, 0, width - w), std::clamp(by, 0, height - h), w, h});
    }
  GameObject::Destroy(&puzzle->gameObject());
  gen->puzzleGrid.clear();
  world.Step();
  const Texture& picture = *gen->image;
  std::vector<TexturePtr> pieces;
  for (auto _ : state) {
    for (const Block& b : blocks) {
      TexturePtr t = MakeUninitializedTexture(b.w, b.h);
      for (int j = 0; j < b.h; ++j)
        CopyWithAlpha(&picture.at(b.x, b.y + j), t->data() + static_cast<size_t>(j) * static_cast<size_t>(b.w), b.w, 255);
      pieces.push_back(std::move(t));
    }
    benchmark::ClobberMemory();
    state.PauseTiming();
    pieces.clear();
    state.ResumeTiming();
  }
}

// One pass that sets every pixel's alpha: 16 bytes at a time, or byte by byte as the floor was.
// The pass is a function of its own that starts on a cache line, so where its loop falls (which
// moves the floor by half on this machine) does not depend on the rest of the program.
__attribute__((noinline, aligned(64))) void SetAlpha(Rgba8* p, size_t n, uint32_t alpha, bool vectorised) {
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i keep = _mm_set1_epi32(0x00FFFFFF), a = _mm_set1_epi32(static_cast<int>(alpha << 24));
  for (; vectorised && i + 4 <= n; i += 4) {
    auto* q = reinterpret_cast<__m128i*>(p + i);
    _mm_storeu_si128(q, _mm_or_si128(_mm_and_si128(_mm_loadu_si128(q), keep), a));
  }
#endif
  for (; i < n; ++i) p[i].a = static_cast<uint8_t>(alpha);
}

void Floor(benchmark::State& state, int width, int height, bool vectorised) {
  TexturePtr picture = BenchPicture(width, height, "bench");
  const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
  uint32_t alpha = 0;
  for (auto _ : state) {
    alpha = (alpha + 1) & 255;
    SetAlpha(picture->data(), n, alpha, vectorised);
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(picture->data()[n / 2]);
}

// The 2048 × 1536 bench picture as a JPEG (quality 90), made once.
const std::vector<uint8_t>& BenchJpeg() {
  static const std::vector<uint8_t> jpeg = [] {
    TexturePtr picture = BenchPicture(2048, 1536, "bench");
    std::vector<uint8_t> out;
    std::vector<Rgba8> topDown(static_cast<size_t>(2048) * 1536);
    for (int y = 0; y < 1536; ++y)
      std::copy_n(&picture->at(0, 1535 - y), 2048, topDown.data() + static_cast<size_t>(y) * 2048);
    stbi_write_jpg_to_func([](void* ctx, void* data, int n) {
      auto* v = static_cast<std::vector<uint8_t>*>(ctx);
      v->insert(v->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + n);
    }, &out, 2048, 1536, 4, topDown.data(), 90);
    return out;
  }();
  return jpeg;
}

// The cut tool as a whole process, as a user runs it, start to exit, on the bench JPEG:
// `jigsaw cut bench.jpg --cols 3 --rows 5 --seed 1 --out DIR` (the game's program, all its
// libraries loaded) or `jigsaw-cut bench.jpg ...` (the cutter's own program). The programs are the
// build's unless JIGSAW_PROGRAM / JIGSAW_CUT_PROGRAM name others (to time an older build).
void Process(benchmark::State& state, bool own) {
  const char* env = std::getenv(own ? "JIGSAW_CUT_PROGRAM" : "JIGSAW_PROGRAM");
  const std::string program = env && *env ? env : own ? JIGSAW_CUT_PROGRAM : JIGSAW_PROGRAM;
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("cut_bench." + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string picture = (dir / "bench.jpg").string(), out = (dir / "out").string();
  {
    std::ofstream f(picture, std::ios::binary);
    f.write(reinterpret_cast<const char*>(BenchJpeg().data()), static_cast<std::streamsize>(BenchJpeg().size()));
  }
  std::vector<std::string> args = {program, picture, "--cols", "3", "--rows", "5", "--seed", "1", "--out", out};
  if (!own) args.insert(args.begin() + 1, "cut");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  double cpu = 0;  // the child's user + system seconds
  for (auto _ : state) {
    pid_t pid = 0;
    int status = 0;
    rusage use{};
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0 ||
        wait4(pid, &status, 0, &use) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError(("cannot run " + program).c_str());
      break;
    }
    cpu += static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
           static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
  }
  // The process's CPU (all its threads), per run: on a loaded machine the wall time mostly waits.
  state.counters["cpu_ms"] = benchmark::Counter(cpu * 1000, benchmark::Counter::kAvgIterations);
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

// The tool's path on a JPEG of the bench picture: decode, cut, and encode the pieces with
// `encoding` (None: decode + cut alone).
enum class Encoding { None, Fast, Stb };

void Tool(benchmark::State& state, Encoding encoding) {
  World world;
  PuzzleGenerator_Runtime* gen = Generator(state);
  if (!gen) return;
  const std::vector<uint8_t>& jpeg = BenchJpeg();
  size_t bytes = 0;
  for (auto _ : state) {
    gen->image = ImageCodec::Decode(jpeg, "bench");
    gen->cols = 3;
    gen->rows = 5;
    PuzzleController* puzzle = gen->CreatePuzzle();
    if (!puzzle) {
      state.SkipWithError("the cut failed");
      break;
    }
    std::vector<const Texture*> pieces;
    Transform& root = puzzle->transform();
    for (int i = 0; i < root.childCount(); ++i)
      pieces.push_back(root.GetChild(i)->gameObject().GetComponent<SpriteRenderer>()->sprite->texture.get());
    bytes = 0;
    if (encoding == Encoding::Fast)
      for (auto& png : FastPng::EncodeAll(pieces)) bytes += png.size();
    if (encoding == Encoding::Stb)
      for (const Texture* t : pieces) bytes += ImageCodec::EncodePng(*t).size();
    state.PauseTiming();
    GameObject::Destroy(&puzzle->gameObject());
    gen->puzzleGrid.clear();
    world.Step();
    state.ResumeTiming();
  }
  state.counters["KB"] = static_cast<double>(bytes) / 1024.0;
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

// The worker threads of the cut-threads rows: CUT_BENCH_THREADS, else every core up to 8 (the
// game takes engine::FreeCores(), which on a busy machine may be 1).
int BenchThreads() {
  if (const char* v = std::getenv("CUT_BENCH_THREADS"); v && std::atoi(v) > 0) return std::atoi(v);
  return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
}

}  // namespace

int main(int argc, char** argv) {
  struct Case {
    int width, height, cols, rows;
    double goal, threadedGoal;  // multiples of the floor; 0: none
  };
  const Case cases[] = {{2048, 1536, 3, 5, 4.0, 2.0}, {4096, 3072, 35, 35, 5.0, 0}};
  const int threads = BenchThreads();
  for (const Case& c : cases) {
    const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
    const std::string grid = std::to_string(c.cols) + "x" + std::to_string(c.rows);
    benchmark::RegisterBenchmark(("cut/" + size + "/" + grid).c_str(), Cut, c.width, c.height, c.cols, c.rows, 1)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("cut-threads/" + size + "/" + grid).c_str(), Cut, c.width, c.height, c.cols, c.rows,
                                 threads)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("copy/" + size + "/" + grid).c_str(), Copy, c.width, c.height, c.cols, c.rows)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("floor/" + size).c_str(), Floor, c.width, c.height, true)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("floor-scalar/" + size).c_str(), Floor, c.width, c.height, false)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  const std::pair<const char*, Encoding> tools[] = {
      {"decode+cut", Encoding::None}, {"tool", Encoding::Fast}, {"tool-stb", Encoding::Stb}};
  for (auto [name, encoding] : tools)
    benchmark::RegisterBenchmark((std::string(name) + "/2048x1536/3x5").c_str(), Tool, encoding)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  benchmark::RegisterBenchmark("process/2048x1536/3x5", Process, false)->Unit(benchmark::kMillisecond)->UseRealTime();
  benchmark::RegisterBenchmark("process-own/2048x1536/3x5", Process, true)->Unit(benchmark::kMillisecond)->UseRealTime();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  auto verdict = [](double ratio, double goal) { return ratio <= goal ? "met" : "MISSED"; };
  double load[3] = {0, 0, 0};
  if (getloadavg(load, 3) != 3) load[0] = load[1] = load[2] = -1;
  std::printf("load average %.2f %.2f %.2f on %u cores; cut-threads used %d threads\n", load[0], load[1], load[2],
              std::thread::hardware_concurrency(), threads);
  for (const Case& c : cases) {
    const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
    const std::string grid = std::to_string(c.cols) + "x" + std::to_string(c.rows);
    const double b = reporter.Best("floor/" + size);
    if (b <= 0) continue;
    const double a = reporter.Best("cut/" + size + "/" + grid);
    if (a > 0)
      std::printf("%-30s %8.2f ms   floor %7.2f ms   %5.2fx the floor (goal %.0fx on one thread: %s)\n",
                  ("cut/" + size + "/" + grid).c_str(), a, b, a / b, c.goal, verdict(a / b, c.goal));
    const double t = reporter.Best("cut-threads/" + size + "/" + grid);
    if (t > 0) {
      if (c.threadedGoal > 0)
        std::printf("%-30s %8.2f ms   floor %7.2f ms   %5.2fx the floor (goal %.0fx with worker threads: %s)\n",
                    ("cut-threads/" + size + "/" + grid).c_str(), t, b, t / b, c.threadedGoal,
                    verdict(t / b, c.threadedGoal));
      else
        std::printf("%-30s %8.2f ms   floor %7.2f ms   %5.2fx the floor\n", ("cut-threads/" + size + "/" + grid).c_str(),
                    t, b, t / b);
    }
    const double k = reporter.Best("copy/" + size + "/" + grid);
    if (k > 0 && a > 0)
      std::printf("%-30s %8.2f ms   the pieces' bytes alone: %.2fx the floor; the cut is %.2fx of it\n",
                  ("copy/" + size + "/" + grid).c_str(), k, k / b, a / k);
    const double s = reporter.Best("floor-scalar/" + size);
    if (s > 0) std::printf("%-30s %8.2f ms   the scalar floor, %.2fx the vectorised one\n", ("floor/" + size).c_str(), s, s / b);
  }
  const double base = reporter.Best("decode+cut/2048x1536/3x5");
  for (const char* tool : {"tool", "tool-stb"}) {
    const double t = reporter.Best(std::string(tool) + "/2048x1536/3x5");
    if (base > 0 && t > 0)
      std::printf("%-30s %8.2f ms   decode+cut %7.2f ms   %5.2fx decode + cut in process\n",
                  (std::string(tool) + "/2048x1536/3x5").c_str(), t, base, t / base);
  }
  for (const char* process : {"process/2048x1536/3x5", "process-own/2048x1536/3x5"}) {
    const double p = reporter.Best(process);
    if (base > 0 && p > 0)
      std::printf("%-30s %8.2f ms   decode+cut %7.2f ms   %5.2fx decode + cut in process (goal 2x: %s)\n", process, p,
                  base, p / base, verdict(p / base, 2.0));
  }
  return 0;
}

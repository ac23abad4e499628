// PNG encoding of a cut's pieces, encoder against encoder: ImageCodec's stb (what the game
// uses), libspng with its defaults, and FastPng (libdeflate) at a few levels and filters. Each
// reports its time for all the pieces and, as a counter, the bytes written, so the cut tool's
// encoder is chosen by measurement.
//
//   build/desktop/bench/png_bench --benchmark_min_time=0.5
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "BenchPicture.h"
#include "generation/CutSettings.h"
#include "generation/PuzzleGenerator_Runtime.h"
#include "platform/GameObject.h"
#include "platform/ImageCodec.h"
#include "platform/Log.h"
#include "platform/SpriteRenderer.h"
#include "platform/headless/World.h"
#include "platform/native/FastPng.h"

using namespace engine;

namespace {

// The 15 pieces of a 2048 × 1536 picture, as jigsaw cut makes them.
const std::vector<TexturePtr>& Pieces() {
  static std::vector<TexturePtr> pieces;
  if (!pieces.empty()) return pieces;
  static World world;
  Log::SetEcho(false);
  std::ifstream in(std::string(JIGSAW_SOURCE_DIR) + "/assets/tab.png", std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto* gen = GameObject::Create("PuzzleGenerator")->AddComponent<PuzzleGenerator_Runtime>();
  gen->image = BenchPicture(2048, 1536, "bench");
  gen->subElement = ImageCodec::Decode(bytes, "tab");
  CutSettings{}.ApplyTo(*gen);
  gen->seedOverride = 1;
  gen->cols = 3;
  gen->rows = 5;
  if (!gen->subElement) return pieces;
  PuzzleController* puzzle = gen->CreatePuzzle();
  if (!puzzle) return pieces;
  Transform& root = puzzle->transform();
  for (int i = 0; i < root.childCount(); ++i)
    if (auto* r = root.GetChild(i)->gameObject().GetComponent<SpriteRenderer>(); r && r->sprite)
      pieces.push_back(r->sprite->texture);
  return pieces;
}

template <class Encode>
void EncodeAll(benchmark::State& state, Encode encode) {
  const auto& pieces = Pieces();
  if (pieces.empty()) {
    state.SkipWithError("the cut failed (assets/tab.png missing?)");
    return;
  }
  size_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    for (const TexturePtr& t : pieces) bytes += encode(*t).size();
  }
  state.counters["KB"] = static_cast<double>(bytes) / 1024.0;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("png/stb", [](benchmark::State& s) { EncodeAll(s, ImageCodec::EncodePng); });
  benchmark::RegisterBenchmark("png/spng", [](benchmark::State& s) { EncodeAll(s, FastPng::EncodeWithSpng); });
  const std::pair<const char*, FastPng::Filter> filters[] = {
      {"none", FastPng::Filter::None}, {"sub", FastPng::Filter::Sub}, {"up", FastPng::Filter::Up}, {"paeth", FastPng::Filter::Paeth}};
  for (int level : {1, 2, 4, 6})
    for (auto [name, filter] : filters)
      benchmark::RegisterBenchmark(("png/libdeflate/" + std::to_string(level) + "/" + name).c_str(),
                                   [level, filter = filter](benchmark::State& s) {
                                     EncodeAll(s, [&](const Texture& t) { return FastPng::Encode(t, level, filter); });
                                   });
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

// One frame of the puzzle screen through the software renderer, against the floor of touching
// every pixel once (a memset of the framebuffer).
//
// The scene: a full-screen picture behind 15 loose pieces of 400 × 360 texels (jigsaw-shaped
// alpha with soft edges, some turned about z, some tilted about x or y while held), each with a
// half-transparent black shadow at sorting order -1, and a UI-like overlay pass: a translucent
// rounded panel, rounded buttons and text-like coverage masks.
//
//   build/<folder>/bench/render_bench --benchmark_min_time=0.5 --benchmark_repetitions=10
//       --benchmark_report_aggregates_only=true      (one command line)
//
// BM_Frame is a full redraw (RenderFull). BM_FrameKinds times, in one run, the three frames the
// puzzle screen has: still (nothing changed: nothing is drawn), one piece dragged a few pixels
// (only what it left and entered is redrawn) and a full redraw, on the main thread, and reports
// each in ms with the ratios drag / full and still / full (goal: a drag under a quarter).
// BM_GlFrameKinds does the same with the GPU renderer (an OpenGL ES 2 context through SDL2; run
// under Xvfb for Mesa's llvmpipe, skipped without a display), timing the main thread's CPU time
// (the GPU's, or llvmpipe's threads', is not the main thread's), and adds a glide frame (all 15
// pieces move a step, as they do home after a start or a drop); the goal there is a frame under
// 2 ms at 2048 × 1536 while pieces glide (glide_cpu_ms). Its full frame includes glFinish.
//
// ms_per_frame and x_memset (frame time / memset time, measured in the same process) are
// reported as counters; BM_FramePart splits a 1920 × 1080 frame into its three layers (with the
// cost per covered pixel) and the overlay. The memset runs on one buffer that stays in the
// last-level cache, while a frame's picture, piece textures and framebuffer (about 25 MB at
// 1920 × 1080) do not: part of the gap to the floor is memory traffic.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "BenchPicture.h"
#include "platform/Camera.h"
#include "platform/Framebuffer.h"
#include "platform/RasterTexture.h"
#include "platform/GameObject.h"
#include "platform/RenderPasses.h"
#include "platform/SoftwareRenderer.h"
#include "platform/Sprite.h"
#include "platform/SpriteRenderer.h"
#include "platform/headless/World.h"
#include "platform/gl/GlRenderer.h"

#include <GLES2/gl2.h>
#include <SDL.h>
#include <time.h>

using namespace engine;

namespace {

// A piece of 400 × 360 texels: a 300 × 260 cell with two knobs and two sockets, soft-edged.
TexturePtr Piece(const Texture& picture, int ox, int oy) {
  const int w = 400, h = 360;
  auto t = MakeTexture(w, h, "piece");
  struct Circle {
    float x, y, r;
    bool add;
  } circles[] = {{350, 180, 45, true}, {200, 330, 45, true}, {50, 180, 40, false}, {200, 50, 40, false}};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float px = x + 0.5f, py = y + 0.5f;
      // Signed distance to the cell (50..350, 50..310), then knobs added and sockets cut.
      float dx = std::max(50 - px, px - 350), dy = std::max(50 - py, py - 310);
      float d = std::max(dx, dy);
      for (const Circle& c : circles) {
        float dc = std::hypot(px - c.x, py - c.y) - c.r;
        d = c.add ? std::min(d, dc) : std::max(d, -dc);
      }
      float cover = std::clamp(0.5f - d, 0.0f, 1.0f);
      Rgba8 p = picture.at((ox + x) % picture.width(), (oy + y) % picture.height());
      p.a = static_cast<uint8_t>(cover * 255 + 0.5f);
      t->at(x, y) = p;
    }
  t->Apply();
  return t;
}

struct Scene {
  TexturePtr picture = BenchPicture(1920, 1080, "picture");
  std::vector<TexturePtr> pieces;

  explicit Scene(int width, int height) {
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->transform().set_position({0, 0, -10});
    auto* cam = camGo->AddComponent<Camera>();
    cam->orthographicSize = 6.5f;

    // The picture stretched over the whole view.
    float viewH = 2 * cam->orthographicSize, viewW = viewH * static_cast<float>(width) / height;
    GameObject* bg = GameObject::Create("background");
    bg->transform().set_position({0, 0, 5});
    bg->transform().set_localScale({viewW / 19.2f, viewH / 10.8f, 1});
    auto* br = bg->AddComponent<SpriteRenderer>();
    br->sprite = Sprite::Create(picture, Rect(0, 0, 1920, 1080), {0.5f, 0.5f}, 100);
    br->sortingOrder = -2;  // behind the shadows

    // 15 loose pieces in a 5 × 3 scatter, pivot on the cell's top-left as the cutter makes them.
    std::mt19937 rng(3);
    for (int i = 0; i < 15; ++i) {
      pieces.push_back(Piece(*picture, 137 * i, 71 * i));
      GameObject* go = GameObject::Create("piece");
      float x = -9.5f + (i % 5) * 4.2f + static_cast<float>(rng() % 100) / 100.0f;
      float y = 5.5f - (i / 5) * 4.0f - static_cast<float>(rng() % 100) / 100.0f;
      go->transform().set_position({x, y, -0.01f * i});
      Vector3 euler{0, 0, 0};
      if (i % 3 == 1) euler.z = static_cast<float>(rng() % 360);  // dropped at a random angle
      if (i == 4) euler.x = 25;                                     // tilted while dragged
      if (i == 9) euler.y = -20;
      if (i == 12) euler = {15, 10, 40};
      go->transform().set_rotation(Quaternion::Euler(euler));
      auto* r = go->AddComponent<SpriteRenderer>();
      r->sprite = Sprite::Create(pieces.back(), Rect(0, 0, 400, 360), {0.125f, 1 - 0.139f}, 100);
      r->sortingOrder = 2;

      GameObject* shadow = GameObject::Create("piece_Shadow");
      shadow->transform().SetParent(&go->transform(), false);
      shadow->transform().set_localPosition({0.1f, -0.1f, 1});
      auto* sr = shadow->AddComponent<SpriteRenderer>();
      sr->sprite = r->sprite;
      sr->color = Color(0, 0, 0, 0.5f);
      sr->sortingOrder = -1;
    }
  }
};

// The UI-like overlay: registered once (passes live for the process), it reads the frame size.
std::vector<uint8_t> g_glyph;
const int kGlyphW = 22, kGlyphH = 30;

void RegisterOverlay() {
  static bool done = false;
  if (done) return;
  done = true;
  g_glyph.resize(kGlyphW * kGlyphH);
  for (int y = 0; y < kGlyphH; ++y)
    for (int x = 0; x < kGlyphW; ++x) {
      // A ring with a stem, anti-aliased: about the ink of a letter.
      float d = std::fabs(std::hypot(x + 0.5f - 11, y + 0.5f - 18) - 8) - 2;
      d = std::min(d, std::max(std::fabs(x + 0.5f - 18) - 2, std::fabs(y + 0.5f - 15) - 14));
      g_glyph[y * kGlyphW + x] = static_cast<uint8_t>(std::clamp(0.5f - d, 0.0f, 1.0f) * 255);
    }
  RenderPasses::AddOverlay(0, [](Framebuffer& fb) {
    float s = fb.height() / 720.0f;
    FillRoundedRect(fb, Rect(20 * s, 16 * s, fb.width() - 40 * s, 86 * s), 24 * s, Color(1, 1, 1, 0.85f));
    for (int b = 0; b < 3; ++b)
      FillRoundedRect(fb, Rect(fb.width() - (100 + 90 * b) * s, 26 * s, 70 * s, 66 * s), 18 * s, Color(0.95f, 0.55f, 0.2f, 1));
    for (int i = 0; i < 24; ++i)
      BlendCoverage(fb, static_cast<int>((40 + i * 26) * s), static_cast<int>(44 * s), g_glyph.data(), kGlyphW, kGlyphH,
                    Color(0.15f, 0.15f, 0.3f, 1));
    FillRoundedRect(fb, Rect(fb.width() * 0.5f - 160 * s, fb.height() - 90 * s, 320 * s, 70 * s), 35 * s,
                    Color(0.2f, 0.7f, 0.3f, 0.9f));
    for (int i = 0; i < 8; ++i)
      BlendCoverage(fb, static_cast<int>(fb.width() * 0.5f + (i * 26 - 104) * s), static_cast<int>(fb.height() - 70 * s),
                    g_glyph.data(), kGlyphW, kGlyphH, Color(1, 1, 1, 1));
  });
}

double MemsetMs(Framebuffer& fb) {
  using Clock = std::chrono::steady_clock;
  const int rounds = 200;
  auto t0 = Clock::now();
  for (int i = 0; i < rounds; ++i) {
    std::memset(static_cast<void*>(fb.data()), i & 0xFF, static_cast<size_t>(fb.width()) * fb.height() * 4);
    benchmark::ClobberMemory();
  }
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / rounds;
}

void BM_Frame(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  World world(w, h);
  RegisterOverlay();
  Scene scene(w, h);
  SoftwareRenderer renderer;
  Framebuffer fb;
  renderer.Render(fb);  // sizes the framebuffer
  double floorMs = MemsetMs(fb);
  using Clock = std::chrono::steady_clock;
  double total = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    renderer.RenderFull(fb);
    benchmark::DoNotOptimize(fb.data());
    benchmark::ClobberMemory();
    total += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  }
  double ms = total / static_cast<double>(state.iterations());
  state.counters["ms_per_frame"] = ms;
  state.counters["memset_ms"] = floorMs;
  state.counters["x_memset"] = ms / floorMs;
}
// Other work on the machine only ever slows a run down, so the fastest repetition is the
// fairest figure: run with --benchmark_repetitions=N and read the _min rows.
double Fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

BENCHMARK(BM_Frame)->Args({1280, 720})->Args({1920, 1080})->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

// Still, drag and full frames, side by side in every iteration so they share the machine's load.
void BM_FrameKinds(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  World world(w, h);
  RegisterOverlay();
  Scene scene(w, h);
  SoftwareRenderer renderer;
  Framebuffer fb;
  renderer.Render(fb);
  Transform* held = nullptr;
  for (SpriteRenderer* r : GameObject::FindObjectsOfType<SpriteRenderer>())
    if (r->gameObject().name() == "piece") held = &r->transform();
  using Clock = std::chrono::steady_clock;
  auto time = [&](auto&& f) {
    auto t0 = Clock::now();
    f();
    benchmark::DoNotOptimize(fb.data());
    benchmark::ClobberMemory();
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  };
  double still = 0, drag = 0, full = 0;
  int step = 0;
  for (auto _ : state) {
    full += time([&] { renderer.RenderFull(fb); });
    still += time([&] { renderer.Render(fb); });
    // A few pixels a frame, back and forth, as a finger drags.
    Vector3 p = held->position();
    const float dx = (step / 20) % 2 ? -0.05f : 0.05f, dy = (step / 10) % 2 ? 0.02f : -0.02f;
    ++step;
    held->set_position({p.x + dx, p.y + dy, p.z});
    drag += time([&] { renderer.Render(fb); });
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["still_ms"] = still / n;
  state.counters["drag_ms"] = drag / n;
  state.counters["full_ms"] = full / n;
  state.counters["drag_over_full"] = drag / full;
  state.counters["still_over_full"] = still / full;
}
BENCHMARK(BM_FrameKinds)->Args({1920, 1080})->Args({2048, 1536})->Unit(benchmark::kMillisecond);

// CPU time of this thread, in ms.
double ThreadMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

void BM_GlFrameKinds(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  if (!std::getenv("DISPLAY") || SDL_Init(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError("no display for a GL context (run under Xvfb)");
    return;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_Window* window = SDL_CreateWindow("render_bench", 0, 0, w, h, SDL_WINDOW_OPENGL);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  {
    World world(w, h);
    RegisterOverlay();
    Scene scene(w, h);
    GlRenderer gl;
    if (!context || !gl.Init()) {
      state.SkipWithError("no OpenGL ES 2 context");
    } else {
      SDL_GL_SetSwapInterval(0);
      gl.Render();
      Transform* held = nullptr;
      std::vector<Transform*> loose;  // every piece, for the glide
      for (SpriteRenderer* r : GameObject::FindObjectsOfType<SpriteRenderer>())
        if (r->gameObject().name() == "piece") loose.push_back(held = &r->transform());
      double still = 0, drag = 0, full = 0, glide = 0;
      int step = 0;
      for (auto _ : state) {
        double t0 = ThreadMs();
        gl.Invalidate();
        gl.Render();
        SDL_GL_SwapWindow(window);
        glFinish();
        double t1 = ThreadMs();
        gl.Render();  // nothing changed: nothing drawn, nothing swapped
        double t2 = ThreadMs();
        Vector3 p = held->position();
        const float dx = (step / 20) % 2 ? -0.05f : 0.05f, dy = (step / 10) % 2 ? 0.02f : -0.02f;
        ++step;
        held->set_position({p.x + dx, p.y + dy, p.z});
        if (gl.Render()) SDL_GL_SwapWindow(window);
        double t3 = ThreadMs();
        // Every piece glides a step, as they do home after a start or a drop.
        for (Transform* piece : loose) {
          Vector3 q = piece->position();
          piece->set_position({q.x - dy, q.y + dx, q.z});
        }
        if (gl.Render()) SDL_GL_SwapWindow(window);
        double t4 = ThreadMs();
        full += t1 - t0;
        still += t2 - t1;
        drag += t3 - t2;
        glide += t4 - t3;
      }
      const double n = static_cast<double>(state.iterations());
      state.counters["still_cpu_ms"] = still / n;
      state.counters["drag_cpu_ms"] = drag / n;
      state.counters["full_cpu_ms"] = full / n;
      state.counters["glide_cpu_ms"] = glide / n;
      state.counters["drag_over_full"] = drag / full;
    }
  }
  if (context) SDL_GL_DeleteContext(context);
  if (window) SDL_DestroyWindow(window);
  SDL_Quit();
}
BENCHMARK(BM_GlFrameKinds)->Args({1920, 1080})->Args({2048, 1536})->Unit(benchmark::kMillisecond);

// The floor: every byte of the framebuffer written once.
void BM_Memset(benchmark::State& state) {
  Framebuffer fb(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  size_t bytes = static_cast<size_t>(fb.width()) * fb.height() * 4;
  int v = 0;
  for (auto _ : state) {
    std::memset(static_cast<void*>(fb.data()), ++v & 0xFF, bytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
}
BENCHMARK(BM_Memset)->Args({1280, 720})->Args({1920, 1080})->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

// The parts of a frame, to see where time goes: each part's quads drawn as the renderer draws
// them (prepared once, then band by band), and the overlay pass alone.
void BM_FramePart(benchmark::State& state) {
  const int w = 1920, h = 1080;
  World world(w, h);
  RegisterOverlay();
  Scene scene(w, h);
  Framebuffer fb(w, h);
  DrawList list;
  SoftwareRenderer::BuildDrawList(w, h, list);
  const int part = static_cast<int>(state.range(0));
  auto inPart = [&](size_t i) {
    const TexturedParallelogram& q = list.quads[i];
    bool shadow = q.tint.r == 0 && q.tint.a < 1;
    bool background = i == 0;  // order -2, then the 15 shadows at -1, then the pieces
    return (part == 0 && shadow) || (part == 1 && background) || (part == 2 && !shadow && !background);
  };
  // Pixels covered by the part's quads (as if opaque), for the cost per pixel.
  Texture white(1, 1);
  white.at(0, 0) = {255, 255, 255, 255};
  int64_t pixels = 0;
  for (size_t i = 0; i < list.quads.size() && part < 3; ++i) {
    if (!inPart(i)) continue;
    fb.Clear({0, 0, 0, 255});
    TexturedParallelogram q = list.quads[i];
    q.texture = &white;
    q.tint = Color::white();
    DrawTexturedParallelogram(fb, q);
    for (int k = 0; k < w * h; ++k) pixels += fb.data()[k].r != 0;
  }
  std::vector<TexturedQuadRaster> rasters(list.quads.size());
  const int kBandRows = 16;  // as SoftwareRenderer draws
  // Cleared band by band as the renderer does, so the part finds the band in the cache as it
  // does in a frame (the clear is a small share: see BM_Clear).
  for (auto _ : state) {
    if (part == 3) {
      fb.Clear(list.clearColor);
      RenderPasses::DrawOverlays(fb);
    } else {
      for (size_t i = 0; i < list.quads.size(); ++i)
        if (inPart(i)) rasters[i].Prepare(fb, list.quads[i]);
      for (int y0 = 0; y0 < h; y0 += kBandRows) {
        int y1 = std::min(h, y0 + kBandRows);
        std::fill(&fb.at(0, y0), &fb.at(0, y0) + static_cast<size_t>(w) * (y1 - y0), list.clearColor);
        for (size_t i = 0; i < list.quads.size(); ++i)
          if (inPart(i)) rasters[i].DrawRows(fb, y0, y1);
      }
    }
    benchmark::ClobberMemory();
  }
  if (pixels > 0) {
    state.counters["Mpixels"] = static_cast<double>(pixels) / 1e6;
    state.counters["ns_per_pixel"] = benchmark::Counter(
        static_cast<double>(pixels), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  }
  const char* labels[] = {"15 shadows", "background", "15 pieces", "overlay"};
  state.SetLabel(labels[part]);
}
BENCHMARK(BM_FramePart)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

// The framebuffer clear alone (a frame's first pass), against the memset floor above.
void BM_Clear(benchmark::State& state) {
  Framebuffer fb(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  uint8_t v = 0;
  for (auto _ : state) {
    fb.Clear({++v, 2, 3, 255});
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Clear)->Args({1920, 1080})->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

}  // namespace

BENCHMARK_MAIN();

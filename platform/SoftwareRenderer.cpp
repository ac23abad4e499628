#include "platform/SoftwareRenderer.h"

#include <algorithm>
#include <cstring>

#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/RasterPixel.h"
#include "platform/RasterTexture.h"
#include "platform/ScreenFade.h"
#include "platform/Screen.h"
#include "platform/SpriteRenderer.h"
#include "platform/Transform.h"

namespace engine {

namespace {

// Rows per band: a band of a 1920-pixel frame (120 KB) and the texture rows its quads sample
// fit in a core's L2 cache together.
constexpr int kBandRows = 16;

struct Entry {
  int order;
  float z;
  int plane;
  size_t index;  // creation order, for ties
  const SpriteRenderer* renderer;
};

}  // namespace

void SoftwareRenderer::BuildDrawList(int width, int height, DrawList& out) {
  out.quads.clear();
  out.clearColor = {0, 0, 0, 255};
  const Camera* cam = Camera::main();
  if (!cam || width <= 0 || height <= 0) return;
  out.clearColor = ToRgba8(cam->backgroundColor);

  // The camera's view in world units, as Camera maps screen points (y up); the framebuffer's
  // rows run down, so world y maps to height - screen y.
  Vector3 cp = cam->transform().position();
  float halfH = cam->orthographicSize, halfW = halfH * (static_cast<float>(width) / static_cast<float>(height));
  if (!(halfH != 0)) return;
  float sx = width / (2.0f * halfW), sy = height / (2.0f * halfH);
  auto project = [&](Vector3 w) {
    return Vector2{((w.x - cp.x) * sx) + width * 0.5f, height - (((w.y - cp.y) * sy) + height * 0.5f)};
  };

  static std::vector<Entry> entries;  // reused from frame to frame (main thread only)
  entries.clear();
  size_t index = 0;
  for (SpriteRenderer* r : GameObject::FindObjectsOfType<SpriteRenderer>()) {
    size_t i = index++;
    if (!r->enabled() || !r->sprite || !r->sprite->texture) continue;
    const Texture& tex = *r->sprite->texture;
    if (tex.width() == 0 || tex.height() == 0) continue;
    entries.push_back({r->sortingOrder, r->transform().position().z, r->orderInPlane, i, r});
  }
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (a.order != b.order) return a.order < b.order;
    if (a.z != b.z) return a.z > b.z;  // far first
    return a.plane < b.plane;
  });

  for (const Entry& e : entries) {
    const SpriteRenderer& r = *e.renderer;
    const Sprite& sp = *r.sprite;
    const Texture& tex = *sp.texture;
    Vector3 corners[4];
    r.WorldCorners(corners);
    Vector2 c0 = project(corners[0]), c1 = project(corners[1]), c2 = project(corners[2]);
    Vector2 c3 = project(corners[3]);
    if (r.drawScale != 1) {
      Vector2 mid = (c0 + c3) * 0.5f;
      for (Vector2* c : {&c0, &c1, &c2, &c3}) *c = mid + (*c - mid) * r.drawScale;
    }
    float minx = std::min({c0.x, c1.x, c2.x, c3.x}), maxx = std::max({c0.x, c1.x, c2.x, c3.x});
    float miny = std::min({c0.y, c1.y, c2.y, c3.y}), maxy = std::max({c0.y, c1.y, c2.y, c3.y});
    if (maxx < 0 || maxy < 0 || minx > width || miny > height) continue;  // off screen

    TexturedParallelogram q;
    q.texture = &tex;
    q.origin = c0;
    q.axisU = c1 - c0;
    q.axisV = c2 - c0;
    float tw = static_cast<float>(tex.width()), th = static_cast<float>(tex.height());
    float u0 = sp.rect.x / tw, u1 = (sp.rect.x + sp.rect.width) / tw;
    float v0 = sp.rect.y / th, v1 = (sp.rect.y + sp.rect.height) / th;
    q.uv0 = {u0, v0};
    q.uvU = {u1, v0};
    q.uvV = {u0, v1};
    Color m = r.material() ? r.material()->color : Color::white();
    q.tint = m * r.color;
    if (!(q.tint.a > 0)) continue;
    out.quads.push_back(q);
  }
}

// Rectangle r of the frame: the world in bands of rows, every quad's part of a band before the
// next band (the band and the texture rows it samples stay in the cache, where quad after quad
// over the whole frame would stream the framebuffer from memory once per layer), then the
// overlays within r. Each pixel gets the same blends in the same order as drawing command by
// command over the whole frame.
void SoftwareRenderer::Draw(Framebuffer& fb, const PixelRect& r, size_t end) {
  const DrawRecording& rec = recorder_.recording();
  const size_t worldCount_ = recorder_.worldCount();
  static std::vector<TexturedQuadRaster> rasters;  // reused from frame to frame (main thread only)
  static std::vector<TexturedQuadRaster*> live;
  if (rasters.size() < worldCount_) rasters.resize(worldCount_);
  live.clear();
  for (size_t i = 0; i < worldCount_; ++i)
    if (!Intersect(rec[i].box, r).empty() && rasters[i].Prepare(fb, rec[i].quad)) live.push_back(&rasters[i]);
  // Each band is composed in a buffer of its own, which stays in the cache, and then streamed to
  // the framebuffer without reading the framebuffer's old pixels in first.
  static std::vector<Rgba8> band;
  const int w = fb.width();
  const size_t stride = static_cast<size_t>(w), cols = static_cast<size_t>(r.x1 - r.x0);
  const bool wholeRows = r.x0 == 0 && r.x1 == w;
  if (band.size() < stride * kBandRows) band.resize(stride * kBandRows);
  const uint32_t clear = raster::Word(recorder_.clearColor());
  for (int y0 = r.y0; y0 < r.y1; y0 += kBandRows) {
    int y1 = std::min(r.y1, y0 + kBandRows);
    if (wholeRows) {
      raster::FillWords(band.data(), stride * (y1 - y0), clear);
    } else {
      for (int y = y0; y < y1; ++y) raster::FillWords(band.data() + (y - y0) * stride + r.x0, cols, clear);
    }
    for (TexturedQuadRaster* q : live)
      if (q->firstRow() < y1 && q->lastRow() >= y0) q->DrawRows(band.data(), stride, y0, y0, y1, r.x0, r.x1);
    if (wholeRows) {
      raster::StreamWords(&fb.at(0, y0), band.data(), stride * (y1 - y0));
    } else {
      for (int y = y0; y < y1; ++y) raster::StreamWords(&fb.at(r.x0, y), band.data() + (y - y0) * stride + r.x0, cols);
    }
  }
  raster::StreamDone();
  ReplayOverlays(fb, r, worldCount_, end);
}

void SoftwareRenderer::ReplayOverlays(Framebuffer& fb, const PixelRect& r, size_t from, size_t end) {
  const DrawRecording& rec = recorder_.recording();
  fb.set_clip(r);
  for (size_t i = from; i < end; ++i)
    if (!Intersect(rec[i].box, r).empty()) rec.Replay(i, fb);
  fb.reset_clip();
}

void SoftwareRenderer::DropBackdrop() {
  backdropLength_ = 0;
  backdrop_ = Framebuffer();
}

bool SoftwareRenderer::Render(Framebuffer& fb) {
  const std::vector<PixelRect>& damage = recorder_.Record(fb);
  if (damage.empty()) return false;
  const DrawRecording& rec = recorder_.recording();
  const size_t n = rec.size(), world = recorder_.worldCount(), same = recorder_.samePrefix();
  const PixelRect whole{0, 0, fb.width(), fb.height()};
  // The backdrop holds while nothing under it changed.
  if (backdropLength_ > 0 && (same < backdropLength_ || backdrop_.width() != fb.width() ||
                              backdrop_.height() != fb.height() || !(backdropClear_ == recorder_.clearColor())))
    DropBackdrop();
  // The second frame in a row that changes only overlays from the same command on: an animation
  // over a still screen. Worth a backdrop when it redraws much more than the animation itself.
  if (backdropLength_ == 0 && same == lastPrefix_ && same > world && same < n) {
    long long area = 0;
    for (const PixelRect& r : damage) area += r.area();
    if (area * 20 > whole.area()) {
      backdrop_.Resize(fb.width(), fb.height());
      Draw(backdrop_, whole, same);
      backdropLength_ = same;
      backdropClear_ = recorder_.clearColor();
    }
  }
  lastPrefix_ = same;
  if (backdropLength_ == 0) {
    for (const PixelRect& r : damage) Draw(fb, r, n);
    return true;
  }
  ++backdropFrames_;
  for (const PixelRect& r : damage) {
    for (int y = r.y0; y < r.y1; ++y)
      std::memcpy(static_cast<void*>(&fb.at(r.x0, y)), &backdrop_.at(r.x0, y), sizeof(Rgba8) * static_cast<size_t>(r.x1 - r.x0));
    ReplayOverlays(fb, r, backdropLength_, n);
  }
  return true;
}

void SoftwareRenderer::RenderFull(Framebuffer& fb) {
  Invalidate();
  DropBackdrop();
  Render(fb);
  if (ScreenFade::active()) {
    ScreenFade::Apply(fb);
    Invalidate();  // fb no longer holds the frame as recorded
  }
}

bool SoftwareRenderer::Screenshot(const std::string& path) {
  RenderFull(own_);
  return WritePng(own_, path);
}

}  // namespace engine

#include "platform/SoftwareRenderer.h"

#include <algorithm>

#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/RenderPasses.h"
#include "platform/Screen.h"
#include "platform/SpriteRenderer.h"
#include "platform/Transform.h"

namespace engine {

namespace {

struct Entry {
  int order;
  float z;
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
    entries.push_back({r->sortingOrder, r->transform().position().z, i, r});
  }
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (a.order != b.order) return a.order < b.order;
    return a.z > b.z;  // far first
  });

  for (const Entry& e : entries) {
    const SpriteRenderer& r = *e.renderer;
    const Sprite& sp = *r.sprite;
    const Texture& tex = *sp.texture;
    Vector3 corners[4];
    r.WorldCorners(corners);
    Vector2 c0 = project(corners[0]), c1 = project(corners[1]), c2 = project(corners[2]);
    Vector2 c3 = project(corners[3]);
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

void SoftwareRenderer::Render(Framebuffer& fb) {
  int w = Screen::width(), h = Screen::height();
  if (fb.width() != w || fb.height() != h) fb.Resize(w, h);
  BuildDrawList(w, h, list_);
  fb.Clear(list_.clearColor);
  for (const TexturedParallelogram& q : list_.quads) DrawTexturedParallelogram(fb, q);
  list_.quads.clear();  // the textures are only borrowed for the frame
  RenderPasses::DrawOverlays(fb);
}

bool SoftwareRenderer::Screenshot(const std::string& path) {
  Render(own_);
  return WritePng(own_, path);
}

}  // namespace engine

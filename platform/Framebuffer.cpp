#include "platform/Framebuffer.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>

#include "platform/Log.h"

namespace engine {

void Framebuffer::Resize(int width, int height) {
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  pixels_.assign(static_cast<size_t>(width_) * height_, Rgba8{0, 0, 0, 255});
}

void Framebuffer::Clear(Rgba8 color) { std::fill(pixels_.begin(), pixels_.end(), color); }

namespace {

inline void BlendPixel(Rgba8& d, float r, float g, float b, float a) {
  if (a <= 0) return;
  if (a >= 1) {
    d = {ToByte(r), ToByte(g), ToByte(b), 255};
    return;
  }
  float ia = 1 - a;
  float da = d.a / 255.0f;
  float oa = a + da * ia;
  d.r = ToByte((r * a + d.r / 255.0f * da * ia) / oa);
  d.g = ToByte((g * a + d.g / 255.0f * da * ia) / oa);
  d.b = ToByte((b * a + d.b / 255.0f * da * ia) / oa);
  d.a = ToByte(oa);
}

}  // namespace

void DrawTexturedParallelogram(Framebuffer& fb, const TexturedParallelogram& q) {
  const Texture* tex = q.texture;
  if (!tex || tex->width() == 0 || tex->height() == 0) return;
  // Inverse of [axisU axisV]: screen offset -> (s, t) in 0..1 across the parallelogram.
  float det = q.axisU.x * q.axisV.y - q.axisU.y * q.axisV.x;
  if (std::fabs(det) < 1e-6f) return;
  float i00 = q.axisV.y / det, i01 = -q.axisV.x / det;
  float i10 = -q.axisU.y / det, i11 = q.axisU.x / det;
  Vector2 corners[4] = {q.origin, q.origin + q.axisU, q.origin + q.axisV, q.origin + q.axisU + q.axisV};
  float minx = corners[0].x, maxx = minx, miny = corners[0].y, maxy = miny;
  for (auto& c : corners) {
    minx = std::min(minx, c.x); maxx = std::max(maxx, c.x);
    miny = std::min(miny, c.y); maxy = std::max(maxy, c.y);
  }
  int x0 = std::max(0, static_cast<int>(std::floor(minx))), x1 = std::min(fb.width() - 1, static_cast<int>(std::ceil(maxx)));
  int y0 = std::max(0, static_cast<int>(std::floor(miny))), y1 = std::min(fb.height() - 1, static_cast<int>(std::ceil(maxy)));
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      float px = x + 0.5f - q.origin.x, py = y + 0.5f - q.origin.y;
      float s = i00 * px + i01 * py, t = i10 * px + i11 * py;
      if (s < 0 || s >= 1 || t < 0 || t >= 1) continue;
      float u = q.uv0.x + (q.uvU.x - q.uv0.x) * s + (q.uvV.x - q.uv0.x) * t;
      float v = q.uv0.y + (q.uvU.y - q.uv0.y) * s + (q.uvV.y - q.uv0.y) * t;
      Color c = tex->GetPixelBilinear(u, v);
      BlendPixel(fb.at(x, y), c.r * q.tint.r, c.g * q.tint.g, c.b * q.tint.b, c.a * q.tint.a);
    }
  }
}

void FillRect(Framebuffer& fb, Rect r, Color c) {
  int x0 = std::max(0, static_cast<int>(std::lround(r.x)));
  int y0 = std::max(0, static_cast<int>(std::lround(r.y)));
  int x1 = std::min(fb.width(), static_cast<int>(std::lround(r.x + r.width)));
  int y1 = std::min(fb.height(), static_cast<int>(std::lround(r.y + r.height)));
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) BlendPixel(fb.at(x, y), c.r, c.g, c.b, c.a);
}

void FillRoundedRect(Framebuffer& fb, Rect r, float radius, Color c) {
  radius = std::max(0.0f, std::min(radius, std::min(r.width, r.height) * 0.5f));
  int x0 = std::max(0, static_cast<int>(std::floor(r.x)));
  int y0 = std::max(0, static_cast<int>(std::floor(r.y)));
  int x1 = std::min(fb.width(), static_cast<int>(std::ceil(r.x + r.width)));
  int y1 = std::min(fb.height(), static_cast<int>(std::ceil(r.y + r.height)));
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      float px = x + 0.5f, py = y + 0.5f;
      // Distance outside the rounded box (negative inside); one pixel of anti-aliasing.
      float qx = std::fabs(px - (r.x + r.width * 0.5f)) - (r.width * 0.5f - radius);
      float qy = std::fabs(py - (r.y + r.height * 0.5f)) - (r.height * 0.5f - radius);
      float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
      float d = std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
      float cover = Mathf::Clamp01(0.5f - d);
      if (cover > 0) BlendPixel(fb.at(x, y), c.r, c.g, c.b, c.a * cover);
    }
  }
}

void BlendCoverage(Framebuffer& fb, int x, int y, const uint8_t* mask, int w, int h, Color c) {
  for (int j = 0; j < h; ++j) {
    int fy = y + j;
    if (fy < 0 || fy >= fb.height()) continue;
    for (int i = 0; i < w; ++i) {
      int fx = x + i;
      if (fx < 0 || fx >= fb.width()) continue;
      uint8_t m = mask[static_cast<size_t>(j) * w + i];
      if (m) BlendPixel(fb.at(fx, fy), c.r, c.g, c.b, c.a * (m / 255.0f));
    }
  }
}

bool WritePng(const Framebuffer& fb, const std::string& path) {
  if (fb.width() == 0 || fb.height() == 0) return false;
  if (!stbi_write_png(path.c_str(), fb.width(), fb.height(), 4, fb.data(), fb.width() * 4)) {
    Log::Warning("Cannot write the screenshot " + path);
    return false;
  }
  return true;
}

}  // namespace engine

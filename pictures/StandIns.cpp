#include "pictures/StandIns.h"

#include <algorithm>
#include <cmath>

#include "platform/ImageCodec.h"
#include "platform/Log.h"

using namespace engine;

namespace app {

namespace {

struct Rgb {
  float r, g, b;
};

Rgb Mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

float Smooth(float edge, float v, float soft) { return std::clamp((v - edge) / soft + 0.5f, 0.0f, 1.0f); }

}  // namespace

TexturePtr GentlePicture(std::string name, int width, int height) {
  TexturePtr t = MakeTexture(width, height, std::move(name));
  const Rgb skyTop{0.45f, 0.74f, 0.97f}, skyLow{0.80f, 0.92f, 1.0f}, sun{1.0f, 0.86f, 0.30f};
  const Rgb farHill{0.55f, 0.82f, 0.45f}, nearHill{0.35f, 0.70f, 0.30f};
  const float w = static_cast<float>(width), h = static_cast<float>(height), soft = 1.5f;
  for (int y = 0; y < height; ++y) {
    const float v = y / h;  // 0 at the bottom, as textures are
    for (int x = 0; x < width; ++x) {
      const float u = x / w;
      Rgb c = Mix(skyLow, skyTop, v);
      const float sunDistance = std::hypot((u - 0.74f) * w, (v - 0.72f) * h);
      c = Mix(c, sun, 1.0f - Smooth(h * 0.11f, sunDistance, soft));
      const float far = 0.38f + 0.07f * std::sin(u * 5.0f + 0.6f);
      c = Mix(c, farHill, 1.0f - Smooth(far * h, y, soft));
      const float near = 0.24f + 0.09f * std::cos(u * 3.4f - 0.4f);
      c = Mix(c, nearHill, 1.0f - Smooth(near * h, y, soft));
      t->at(x, y) = {Byte(c.r), Byte(c.g), Byte(c.b), 255};
    }
  }
  t->Apply();
  return t;
}

TexturePtr DrawnTabTemplate() {
  // The shipped knob's geometry (tools/assets/make_tab_template.sh): head radius 23, fillets of
  // radius 8, a neck of half-width 13, in a 65-wide template.
  constexpr int kWidth = 65, kSamples = 4;
  constexpr float R = 23, r = 8, n = 13, d = n + r, cx = (kWidth - 1) / 2.0f;
  const float yc = r + std::sqrt((R + r) * (R + r) - d * d);
  const int height = static_cast<int>(yc + R + 1.999f);
  const float ty = r + r * (yc - r) / (R + r);  // where a fillet touches the head
  // In "up" coordinates (y from the bottom edge): the head, or the neck between the two fillets.
  auto inside = [&](float x, float y) {
    const float dx = std::fabs(x - cx);
    if (dx * dx + (y - yc) * (y - yc) <= R * R) return true;
    return y <= ty && dx <= d && (dx - d) * (dx - d) + (y - r) * (y - r) > r * r;
  };
  TexturePtr t = MakeTexture(kWidth, height, "tab");
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < kWidth; ++x) {
      int hits = 0;
      for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx)
          hits += inside(x + (sx + 0.5f) / kSamples - 0.5f, y + (sy + 0.5f) / kSamples - 0.5f);
      t->at(x, y) = {255, 255, 255, static_cast<uint8_t>(hits * 255 / (kSamples * kSamples))};
    }
  t->Apply();
  return t;
}

TexturePtr TabTemplate() {
  if (TexturePtr shipped = ImageCodec::LoadTextureAsset("tab")) return shipped;
  Log::Warning("The tab template tab.png cannot be opened; pieces are cut with the drawn knob instead");
  return DrawnTabTemplate();
}

}  // namespace app

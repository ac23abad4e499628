// The benchmarks' picture: smooth colour fields plus noise, so no texel repeats its neighbour and
// nothing about the cost depends on flat areas. The same seed every run.
#pragma once

#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "platform/RasterTexture.h"

inline engine::TexturePtr BenchPicture(int w, int h, const std::string& name) {
  engine::TexturePtr t = engine::MakeTexture(w, h, name);
  std::mt19937 rng(7);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float fx = static_cast<float>(x) / w, fy = static_cast<float>(y) / h;
      const int n = static_cast<int>(rng() % 24);
      t->at(x, y) = {static_cast<uint8_t>(120 + 100 * std::sin(6 * fx + 2 * fy) + n),
                     static_cast<uint8_t>(110 + 90 * std::cos(5 * fy - 3 * fx) + n),
                     static_cast<uint8_t>(100 + 80 * std::sin(9 * fx * fy) + n), 255};
    }
  t->Apply();
  return t;
}

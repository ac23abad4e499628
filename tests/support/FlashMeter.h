// FlashMeter: how often any part of the screen flashes, measured from rendered frames the way the
// flash guidelines count it. The screen is cut into square tiles; a tile's mean relative
// luminance (sRGB made linear) that swings by 0.1 or more against its last turning point, with
// the darker side at 0.8 or below, is one transition, and a flash is a pair of opposing
// transitions. Add one frame per frame time; maxFlashesPerSecond() is the most flashes any tile
// showed within any one second.
#pragma once

#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

#include "platform/Framebuffer.h"

namespace test {

class FlashMeter {
 public:
  FlashMeter(float frameSeconds, int tile) : frame_(frameSeconds), tile_(tile) {}

  void Add(const engine::Framebuffer& fb) {
    const int cols = fb.width() / tile_, rows = fb.height() / tile_;
    if (tiles_.empty()) tiles_.resize(static_cast<size_t>(cols) * rows);
    for (int ty = 0; ty < rows; ++ty)
      for (int tx = 0; tx < cols; ++tx) {
        double sum = 0;
        for (int y = ty * tile_; y < (ty + 1) * tile_; ++y)
          for (int x = tx * tile_; x < (tx + 1) * tile_; ++x) sum += Luminance(fb.at(x, y));
        Feed(tiles_[static_cast<size_t>(ty) * cols + tx], static_cast<float>(sum / (tile_ * tile_)));
      }
    ++frames_;
  }

  float maxFlashesPerSecond() const { return worst_ / 2.0f; }

 private:
  struct Tile {
    bool seen = false;
    int dir = 0;            // +1 rising, -1 falling, 0 not yet moved
    float low = 0, high = 0;  // the extremes since the last transition
    std::deque<int> at;     // frames of the transitions within the last second
  };

  static float Linear(uint8_t c) {
    float s = c / 255.0f;
    return s <= 0.04045f ? s / 12.92f : std::pow((s + 0.055f) / 1.055f, 2.4f);
  }
  static float Luminance(engine::Rgba8 p) { return 0.2126f * Linear(p.r) + 0.7152f * Linear(p.g) + 0.0722f * Linear(p.b); }

  void Feed(Tile& t, float v) {
    if (!t.seen) {
      t.seen = true;
      t.low = t.high = v;
      return;
    }
    t.low = std::min(t.low, v);
    t.high = std::max(t.high, v);
    bool rose = t.dir <= 0 && v - t.low >= 0.1f && t.low <= 0.8f;
    bool fell = t.dir >= 0 && t.high - v >= 0.1f && v <= 0.8f;
    if (!rose && !fell) return;
    t.dir = rose ? 1 : -1;
    t.low = t.high = v;
    t.at.push_back(frames_);
    const int window = std::max(1, static_cast<int>(std::lround(1.0f / frame_)));
    while (!t.at.empty() && t.at.front() <= frames_ - window) t.at.pop_front();
    worst_ = std::max(worst_, static_cast<int>(t.at.size()));
  }

  float frame_;
  int tile_;
  int frames_ = 0;
  int worst_ = 0;
  std::vector<Tile> tiles_;
};

}  // namespace test

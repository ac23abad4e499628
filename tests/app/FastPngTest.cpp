// The cut tool's PNG encoder: every filter and a few levels, on awkward sizes and random pixels
// with random alpha, decode to exactly the pixels encoded; a batch comes back in order.
#include <gtest/gtest.h>

#if !defined(__EMSCRIPTEN__)
#include <random>

#include "platform/ImageCodec.h"
#include "platform/native/FastPng.h"

using namespace engine;

namespace {

TexturePtr Noise(int w, int h, uint32_t seed) {
  auto t = MakeTexture(w, h, "noise");
  std::mt19937 rng(seed);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t v = rng();
      // Runs of one colour and transparent margins too, as pieces have.
      if (x % 7 < 3) v = 0x00000000u;
      t->at(x, y) = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                     static_cast<uint8_t>(v >> 24)};
    }
  t->Apply();
  return t;
}

bool SamePixels(const Texture& a, const Texture& b) {
  if (a.width() != b.width() || a.height() != b.height()) return false;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (!(a.at(x, y) == b.at(x, y))) return false;
  return true;
}

}  // namespace

TEST(FastPng, EveryFilterAndLevelDecodesToTheSamePixels) {
  const std::pair<int, int> sizes[] = {{1, 1}, {3, 2}, {37, 19}, {200, 3}, {2, 150}};
  const FastPng::Filter filters[] = {FastPng::Filter::None, FastPng::Filter::Sub, FastPng::Filter::Up,
                                     FastPng::Filter::Average, FastPng::Filter::Paeth};
  uint32_t seed = 1;
  for (auto [w, h] : sizes)
    for (FastPng::Filter f : filters)
      for (int level : {1, 6, 12}) {
        TexturePtr t = Noise(w, h, seed++);
        std::vector<uint8_t> png = FastPng::Encode(*t, level, f);
        ASSERT_FALSE(png.empty());
        TexturePtr back = ImageCodec::Decode(png, "back");
        ASSERT_NE(back, nullptr) << w << "x" << h << " filter " << static_cast<int>(f) << " level " << level;
        EXPECT_TRUE(SamePixels(*t, *back)) << w << "x" << h << " filter " << static_cast<int>(f) << " level " << level;
      }
  TexturePtr t = Noise(64, 48, 99);
  TexturePtr spng = ImageCodec::Decode(FastPng::EncodeWithSpng(*t), "spng");
  ASSERT_NE(spng, nullptr);
  EXPECT_TRUE(SamePixels(*t, *spng));
}

TEST(FastPng, ABatchIsEncodedInOrderOnEveryCore) {
  std::vector<TexturePtr> keep;
  std::vector<const Texture*> batch;
  for (int i = 0; i < 23; ++i) {
    keep.push_back(Noise(10 + i * 3, 5 + i, static_cast<uint32_t>(i)));
    batch.push_back(i == 5 ? nullptr : keep.back().get());
  }
  auto out = FastPng::EncodeAll(batch);
  ASSERT_EQ(out.size(), batch.size());
  for (size_t i = 0; i < batch.size(); ++i) {
    if (!batch[i]) {
      EXPECT_TRUE(out[i].empty());
      continue;
    }
    TexturePtr back = ImageCodec::Decode(out[i], "back");
    ASSERT_NE(back, nullptr) << i;
    EXPECT_TRUE(SamePixels(*batch[i], *back)) << i;
  }
}
#endif

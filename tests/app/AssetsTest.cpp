// The shipped assets hold what the game reads: every picture decodes with its thumbnail and its
// own win tune, and every sound is audible, unclipped, and (the music) loops without a click.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/Game.h"
#include "pictures/Pictures.h"
#include "platform/Assets.h"
#include "platform/Audio.h"
#include "platform/ImageCodec.h"
#include "platform/Log.h"
#include "platform/headless/World.h"

using namespace engine;

namespace {

class AssetsTest : public ::testing::Test {
 protected:
  void SetUp() override { app::RegisterScenes(); }
  World world;
};

TEST_F(AssetsTest, EveryPictureHasItsThumbnailAndItsTune) {
  auto& library = app::PictureLibrary::Get();
  LogCapture log;  // a picture that cannot be opened would come back as the gentle stand-in
  ASSERT_GE(library.count(), 12);
  ASSERT_LE(library.count(), 16);
  for (int i = 0; i < library.count(); ++i) {
    const auto& info = library.pictures()[i];
    TexturePtr full = library.Full(i);
    ASSERT_TRUE(full) << info.file;
    EXPECT_EQ(full->name(), info.puzzle);
    EXPECT_EQ(full->width() * 3, full->height() * 4) << info.file << " is not 4:3";
    TexturePtr thumb = library.Thumbnail(i);
    ASSERT_TRUE(thumb) << info.thumb;
    EXPECT_LE(thumb->width(), 400) << "thumbnails stay small";
    EXPECT_TRUE(AudioClip::Load("audio/" + std::to_string(i + 1))) << "no win tune for picture " << i + 1;
  }
  EXPECT_FALSE(log.Contains("cannot be opened"));
  EXPECT_FALSE(log.Contains("gentle picture"));
}

struct Level {
  float rms, peak;
};
Level Measure(const AudioClip& c) {
  double sum = 0;
  float peak = 0;
  for (float s : c.samples) {
    sum += static_cast<double>(s) * s;
    peak = std::max(peak, std::fabs(s));
  }
  return {static_cast<float>(std::sqrt(sum / std::max<size_t>(1, c.samples.size()))), peak};
}

TEST_F(AssetsTest, SoundsAreAudibleAndUnclipped) {
  std::vector<std::string> names = {"music_main", "music_lose", "click", "grab", "drop", "snap"};
  for (int i = 1; i <= app::PictureLibrary::Get().count(); ++i) names.push_back(std::to_string(i));
  for (const auto& name : names) {
    AudioClipPtr clip = AudioClip::Load("audio/" + name);
    ASSERT_TRUE(clip) << name;
    Level l = Measure(*clip);
    EXPECT_GT(l.rms, 0.01f) << name << " is (nearly) silent";
    EXPECT_LT(l.peak, 0.99f) << name << " clips";
  }
}

TEST_F(AssetsTest, TheMusicLoopsWithoutAClick) {
  AudioClipPtr clip = AudioClip::Load("audio/music_main");
  ASSERT_TRUE(clip);
  const int ch = clip->channels;
  const size_t frames = clip->samples.size() / ch;
  ASSERT_GT(frames, 1000u);
  // The jump from the last frame back to the first, against the typical step inside the clip.
  std::vector<float> steps;
  for (size_t f = 1; f < frames; f += 7)
    steps.push_back(std::fabs(clip->samples[f * ch] - clip->samples[(f - 1) * ch]));
  std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
  float p99 = steps[steps.size() * 99 / 100];
  for (int c = 0; c < ch; ++c) {
    float seam = std::fabs(clip->samples[c] - clip->samples[(frames - 1) * ch + c]);
    EXPECT_LT(seam, p99) << "the loop jumps by " << seam << " on channel " << c;
  }
}

}  // namespace

// Pictures a child can solve: cut at 15 pieces (3 × 5), every cell should hold detail to match
// (no flat sky or grass) and no two cells should look alike. The measure is checked on small
// made-up pictures, then every shipped picture must pass it; the table it prints names the cells
// that fail. The measure is pictures/PictureDetail.h (a grown-up's photo is judged by it too).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "pictures/PictureDetail.h"
#include "platform/Assets.h"
#include "platform/ImageCodec.h"
#include "platform/Texture.h"

using namespace engine;

namespace {

constexpr int kCols = 3, kRows = 5;

app::DetailVerdict Judge(const Texture& t) { return app::JudgeDetail(t, kCols, kRows); }

// A 300 × 500 picture: each 100 × 100 cell a colour of its own with `stripes` when asked.
TexturePtr Made(bool stripes, bool twins) {
  TexturePtr t = MakeTexture(300, 500);
  for (int y = 0; y < 500; ++y)
    for (int x = 0; x < 300; ++x) {
      int cell = (4 - y / 100) * 3 + x / 100;
      int k = twins && cell == 14 ? 0 : cell;  // the last cell a copy of the first
      uint8_t base = static_cast<uint8_t>(20 + 15 * k);
      bool line = stripes && ((x + y + k * 7) / 6) % 2 == 0;
      t->at(x, y) = {base, static_cast<uint8_t>(255 - base), static_cast<uint8_t>(line ? 40 : 200), 255};
    }
  return t;
}

TEST(PictureDetail, FlatCellsAndTwinsAreFound) {
  app::DetailVerdict plain = Judge(*Made(false, false));
  EXPECT_EQ(plain.flat.size(), 15u) << "cells of one colour each are flat";
  EXPECT_TRUE(plain.alike.empty());
  app::DetailVerdict striped = Judge(*Made(true, false));
  EXPECT_TRUE(striped.flat.empty()) << "striped cells hold detail";
  EXPECT_TRUE(striped.alike.empty());
  app::DetailVerdict twins = Judge(*Made(true, true));
  ASSERT_EQ(twins.alike.size(), 1u);
  EXPECT_EQ(twins.alike[0], (std::pair<int, int>{0, 14}));
}

// Every shipped picture cut at 15 pieces: no flat cell, no two cells alike.
TEST(PictureDetail, ShippedPicturesAt15Pieces) {
  namespace fs = std::filesystem;
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(std::string(JIGSAW_SOURCE_DIR) + "/assets/pictures"))
    if (e.path().extension() == ".jpg") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  ASSERT_FALSE(files.empty()) << "no pictures in assets/pictures";
  const std::string before = Assets::root();
  Assets::SetRoot(std::string(JIGSAW_SOURCE_DIR) + "/assets");  // whatever folder the test runs in
  int failing = 0;
  for (const fs::path& f : files) {
    TexturePtr t = ImageCodec::LoadTextureAsset("pictures/" + f.stem().string());
    EXPECT_TRUE(t) << f;
    if (!t) {
      ++failing;
      continue;
    }
    app::DetailVerdict v = Judge(*t);
    std::string flat, alike;
    for (int c : v.flat) flat += " " + std::to_string(c);
    for (auto [a, b] : v.alike) alike += " " + std::to_string(a) + "~" + std::to_string(b);
    std::printf("%-22s flat:%-28s alike:%s\n", f.stem().string().c_str(), flat.c_str(), alike.c_str());
    if (!v.flat.empty() || !v.alike.empty()) ++failing;
  }
  Assets::SetRoot(before);
  EXPECT_EQ(failing, 0) << failing << " of " << files.size() << " pictures have flat or look-alike cells";
}

}  // namespace

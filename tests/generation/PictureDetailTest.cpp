// Pictures a child can solve: cut at 15 pieces (3 × 5), every cell should hold detail to match
// (no flat sky or grass) and no two cells should look alike. The measure is checked on small
// made-up pictures, then every shipped picture must pass it; the table it prints names the cells
// that fail. tools/assets/detail.py is the same measure, which the picture generator uses to place
// things until every cell passes: keep the two in step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Assets.h"
#include "platform/ImageCodec.h"
#include "platform/Texture.h"

using namespace engine;

namespace {

constexpr int kCols = 3, kRows = 5;
constexpr float kEdge = 0.06f;         // a luma step this large between neighbours is detail
constexpr float kFlatBelow = 0.03f;    // a cell with less detail than this share of pixels is flat
constexpr float kAlikeBelow = 0.045f;  // cells whose small thumbnails differ less than this are alike

struct Cell {
  float detail = 0;             // share of pixels on an edge
  std::vector<float> thumb;     // 8 × 4 RGB means
};

float Luma(Rgba8 p) { return (0.299f * p.r + 0.587f * p.g + 0.114f * p.b) / 255.0f; }

std::vector<Cell> Cells(const Texture& t) {
  std::vector<Cell> out;
  const int cw = t.width() / kCols, ch = t.height() / kRows;
  for (int row = 0; row < kRows; ++row)
    for (int col = 0; col < kCols; ++col) {
      Cell c;
      int x0 = col * cw, y0 = t.height() - (row + 1) * ch;  // rows count from the top
      int edges = 0, n = 0;
      for (int y = y0; y + 2 < y0 + ch; y += 2)
        for (int x = x0; x + 2 < x0 + cw; x += 2) {
          float l = Luma(t.at(x, y));
          if (std::fabs(l - Luma(t.at(x + 2, y))) > kEdge || std::fabs(l - Luma(t.at(x, y + 2))) > kEdge) ++edges;
          ++n;
        }
      c.detail = n ? float(edges) / n : 0;
      for (int ty = 0; ty < 4; ++ty)
        for (int tx = 0; tx < 8; ++tx) {
          float r = 0, g = 0, b = 0;
          int m = 0;
          for (int y = y0 + ty * ch / 4; y < y0 + (ty + 1) * ch / 4; y += 3)
            for (int x = x0 + tx * cw / 8; x < x0 + (tx + 1) * cw / 8; x += 3, ++m) {
              Rgba8 p = t.at(x, y);
              r += p.r, g += p.g, b += p.b;
            }
          c.thumb.insert(c.thumb.end(), {r / m / 255, g / m / 255, b / m / 255});
        }
      out.push_back(std::move(c));
    }
  return out;
}

float Difference(const Cell& a, const Cell& b) {
  float d = 0;
  for (size_t i = 0; i < a.thumb.size(); ++i) d += (a.thumb[i] - b.thumb[i]) * (a.thumb[i] - b.thumb[i]);
  return std::sqrt(d / a.thumb.size());
}

struct Verdict {
  std::vector<int> flat;                    // cells, row by row from the top-left
  std::vector<std::pair<int, int>> alike;
};

Verdict Judge(const Texture& t) {
  Verdict v;
  auto cells = Cells(t);
  for (size_t i = 0; i < cells.size(); ++i) {
    if (cells[i].detail < kFlatBelow) v.flat.push_back(int(i));
    for (size_t j = i + 1; j < cells.size(); ++j)
      if (Difference(cells[i], cells[j]) < kAlikeBelow) v.alike.push_back({int(i), int(j)});
  }
  return v;
}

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
  Verdict plain = Judge(*Made(false, false));
  EXPECT_EQ(plain.flat.size(), 15u) << "cells of one colour each are flat";
  EXPECT_TRUE(plain.alike.empty());
  Verdict striped = Judge(*Made(true, false));
  EXPECT_TRUE(striped.flat.empty()) << "striped cells hold detail";
  EXPECT_TRUE(striped.alike.empty());
  Verdict twins = Judge(*Made(true, true));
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
    Verdict v = Judge(*t);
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

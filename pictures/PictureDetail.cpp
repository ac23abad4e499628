#include "pictures/PictureDetail.h"

#include <cmath>

using namespace engine;

namespace app {

namespace {

struct Cell {
  float detail = 0;
  std::vector<float> thumb;  // 8 × 4 RGB means
};

float Luma(Rgba8 p) { return (0.299f * p.r + 0.587f * p.g + 0.114f * p.b) / 255.0f; }

std::vector<Cell> Cells(const Texture& t, int cols, int rows) {
  std::vector<Cell> out;
  const int cw = t.width() / cols, ch = t.height() / rows;
  for (int row = 0; row < rows; ++row)
    for (int col = 0; col < cols; ++col) {
      Cell c;
      int x0 = col * cw, y0 = t.height() - (row + 1) * ch;  // rows count from the top
      int edges = 0, n = 0;
      for (int y = y0; y + 2 < y0 + ch; y += 2)
        for (int x = x0; x + 2 < x0 + cw; x += 2) {
          float l = Luma(t.at(x, y));
          if (std::fabs(l - Luma(t.at(x + 2, y))) > kDetailEdge || std::fabs(l - Luma(t.at(x, y + 2))) > kDetailEdge)
            ++edges;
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
          if (m == 0) m = 1;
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

}  // namespace

DetailVerdict JudgeDetail(const Texture& picture, int cols, int rows) {
  DetailVerdict v;
  if (cols <= 0 || rows <= 0) return v;
  if (picture.width() < cols * 3 || picture.height() < rows * 3) {  // too small to hold detail at all
    for (int i = 0; i < cols * rows; ++i) v.flat.push_back(i);
    return v;
  }
  auto cells = Cells(picture, cols, rows);
  for (size_t i = 0; i < cells.size(); ++i) {
    v.detail.push_back(cells[i].detail);
    if (cells[i].detail < kDetailFlatBelow) v.flat.push_back(int(i));
    for (size_t j = i + 1; j < cells.size(); ++j)
      if (Difference(cells[i], cells[j]) < kDetailAlikeBelow) v.alike.push_back({int(i), int(j)});
  }
  return v;
}

}  // namespace app

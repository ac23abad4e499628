// PictureDetail: whether a picture cut into a grid gives a child pieces to tell apart.
//
//   DetailVerdict v = JudgeDetail(*picture, 3, 5);   // 15 pieces
//   if (v.fair()) ...
//
// The picture is split into cols × rows cells, as the cut splits it. A cell is flat when fewer
// than 3 % of its pixels (every second pixel, each way) step by more than 0.06 in luma to the
// pixel two to the right or two up: that piece shows only sky or grass and a child has nothing
// to match. Two cells are alike when their 8 × 4 thumbnails of mean colour differ by less than
// 0.045 (root mean square, 0..1): those two pieces look the same. A grid is fair when no cell is
// flat and no two are alike. The shipped pictures pass it at 15 pieces (tests/generation), a
// grown-up's photo is measured at every count when it is added; tools/assets/detail.py is the
// same measure for the picture generator: keep the numbers and the sampling in step.
#pragma once

#include <utility>
#include <vector>

#include "platform/Texture.h"

namespace app {

struct DetailVerdict {
  std::vector<float> detail;                // per cell, row by row from the top-left: share on an edge
  std::vector<int> flat;                    // cells, row by row from the top-left
  std::vector<std::pair<int, int>> alike;   // pairs of cells
  bool fair() const { return flat.empty() && alike.empty(); }
};

inline constexpr float kDetailEdge = 0.06f;         // a luma step this large between neighbours is detail
inline constexpr float kDetailFlatBelow = 0.03f;    // a cell with less detail than this share of pixels is flat
inline constexpr float kDetailAlikeBelow = 0.045f;  // cells whose small thumbnails differ less than this are alike

DetailVerdict JudgeDetail(const engine::Texture& picture, int cols, int rows);

}  // namespace app

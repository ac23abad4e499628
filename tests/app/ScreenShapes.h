// The screen shapes the scenes outside the puzzle screen are checked on: phones both ways up,
// tablets both ways up, desktops, a small phone and a square window, in device pixels.
#pragma once

#include <string>

namespace testshapes {

struct Size {
  int w, h;
  std::string Name() const { return std::to_string(w) + "x" + std::to_string(h); }
};

inline constexpr Size kSizes[] = {{2532, 1170}, {1170, 2532}, {2048, 1536}, {1536, 2048},
                                  {1920, 1080}, {1280, 800},  {844, 390},   {1000, 1000}};

// For INSTANTIATE_TEST_SUITE_P: "2532x1170" and so on.
inline std::string TestName(const auto& info) { return info.param.Name(); }

}  // namespace testshapes

// NumberOption: reads a command-line option's whole-number value within bounds, and SizeOption a
// WIDTHxHEIGHT pair with the same bounds each way.
//
//   std::string problem = NumberOption("--base", text, 1, 1000, o.base);
//   if (!problem.empty()) return Usage(problem);   // "--base must be a whole number from 1 to 1000, not '20000'"
//   problem = SizeOption("--size", "800x600", 64, 4096, width, height);
//
// The bounds keep a typo from asking for gigabytes or overflowing the arithmetic behind the
// option; the message names the option, the allowed range and what was given.
#pragma once

#include <charconv>
#include <string>
#include <system_error>

namespace app {

inline std::string NumberOption(const std::string& option, const std::string& text, int low, int high, int& out) {
  int n = 0;
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, n);
  if (text.empty() || ec != std::errc() || p != end || n < low || n > high)
    return option + " must be a whole number from " + std::to_string(low) + " to " + std::to_string(high) +
           ", not '" + text + "'";
  out = n;
  return {};
}

inline std::string SizeOption(const std::string& option, const std::string& text, int low, int high, int& width,
                              int& height) {
  const size_t x = text.find('x');
  if (x == std::string::npos) return option + " needs WIDTHxHEIGHT, not '" + text + "'";
  int w = 0, h = 0;
  std::string problem = NumberOption(option + " width", text.substr(0, x), low, high, w);
  if (problem.empty()) problem = NumberOption(option + " height", text.substr(x + 1), low, high, h);
  if (problem.empty()) width = w, height = h;
  return problem;
}

}  // namespace app

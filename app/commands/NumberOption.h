// NumberOption: reads a command-line option's whole-number value within bounds.
//
//   std::string problem = NumberOption("--base", text, 1, 1000, o.base);
//   if (!problem.empty()) return Usage(problem);   // "--base must be a whole number from 1 to 1000, not '20000'"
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

}  // namespace app

/*
 * Turns numbers into text with snprintf, searching for the fewest digits that survive a round trip
 * for floats and zero-padding whole numbers.
 */
#include "platform/Format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace engine {

std::string FormatFloat(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  if (value == 0) return std::signbit(value) ? "-0" : "0";
  // The shortest precision that reads back exactly.
  int digits = 1;
  char buf[64];
  // Nine significant digits are enough to identify any float, so the loop finds a match by then.
  for (; digits <= 9; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*e", digits - 1, static_cast<double>(value));
    if (std::strtof(buf, nullptr) == value) break;
  }
  // buf holds d.ddde±XX; rebuild in the chosen notation.
  int exponent = std::atoi(std::strchr(buf, 'e') + 1);
  double mag = std::fabs(static_cast<double>(value));
  if (mag >= 1e-5 && mag < 1e15) {
    // 2.5 needs 2 digits at exponent 0, giving 1 decimal; 1500 needs 2 at exponent 3, giving -2,
    // raised to 0.
    int decimals = digits - 1 - exponent;
    if (decimals < 0) decimals = 0;
    std::snprintf(buf, sizeof buf, "%.*f", decimals, static_cast<double>(value));
    return buf;
  }
  std::string mantissa(buf, std::strchr(buf, 'e'));
  char exp[16];
  std::snprintf(exp, sizeof exp, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  return mantissa + exp;
}

double RoundAwayFromZero(double value) { return std::round(value); }

std::string FormatWhole(double value, int minDigits) {
  double r = RoundAwayFromZero(value);
  char buf[64];
  long long n = static_cast<long long>(r);
  // The sign is written apart so that it does not use up a padded digit: -5 with minDigits 2 gives
  // "-05".
  if (n < 0) std::snprintf(buf, sizeof buf, "-%0*lld", minDigits, -n);
  else std::snprintf(buf, sizeof buf, "%0*lld", minDigits, n);
  return buf;
}

}  // namespace engine

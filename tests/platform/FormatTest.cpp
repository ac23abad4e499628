/*
 * Checks the text made from numbers: FormatFloat against a table of floats and expected strings,
 * FormatWhole with a value and a minimum digit count.
 */
#include <gtest/gtest.h>

#include "platform/Format.h"

using engine::FormatFloat;
using engine::FormatWhole;

TEST(FormatTest, FloatsInTheirShortestNaturalForm) {
  struct Case { float v; const char* text; };
  const Case cases[] = {{0.0f, "0"}, {4.0f, "4"}, {-7.0f, "-7"}, {2.5f, "2.5"}, {0.1f, "0.1"}, {3.9f, "3.9"},
                        {-5.55f, "-5.55"}, {1.0f / 3.0f, "0.33333334"}, {123456.7f, "123456.7"},
                        {1e-7f, "1E-07"}, {1.5e15f, "1.5E+15"}, {0.00001f, "1E-05"}, {0.0001f, "0.0001"}};
  for (const Case& c : cases) EXPECT_EQ(FormatFloat(c.v), c.text) << c.v;
}

TEST(FormatTest, WholeNumbersRoundHalfAwayFromZeroWithPadding) {
  EXPECT_EQ(FormatWhole(23.2, 2), "23");
  EXPECT_EQ(FormatWhole(59.6, 2), "60");
  // The half goes up to 3, where rounding half to even would give 02.
  EXPECT_EQ(FormatWhole(2.5, 2), "03");
  EXPECT_EQ(FormatWhole(1.0, 1), "1");
  EXPECT_EQ(FormatWhole(0.4, 2), "00");
}

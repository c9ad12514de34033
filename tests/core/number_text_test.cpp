/*
 * Checks reading typed text as a double, where unusable text gives 0 and no error, and taking the
 * integer part of a double as text or as a long long.
 */
#include "core/utils/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace dagamo {
namespace {

// The whole text must be a number, so "12a" gives 0 and not 12. The point is a decimal mark:
// "1.234" is just over one.
TEST(NumberText, ReadsATypedNumberOrZero) {
  const struct {
    const char* text;
    double value;
  } cases[] = {{"12", 12}, {"  40 ", 40}, {"-2", -2}, {"2.5", 2.5},     {"+7", 7},  {"", 0},
               {"   ", 0}, {"12a", 0},    {"a12", 0}, {"1.234", 1.234}, {"+-5", 0}, {"nan", 0},
               {"inf", 0}, {"1e400", 0},  {"1,5", 0}, {"007", 7}};
  for (const auto& c : cases) EXPECT_EQ(readNumber(c.text), c.value) << '"' << c.text << '"';
}

TEST(NumberText, IntegerPartTruncatesTowardZero) {
  const struct {
    double value;
    const char* text;
  } cases[] = {{12.7, "12"},
               {12, "12"},
               {-2.5, "-2"},
               {-0.4, "0"},
               {0.5, "0"},
               {1200, "1200"},
               {40, "40"},
               {1e23, "99999999999999991611392"},
               {-1e19, "-10000000000000000000"}};
  for (const auto& c : cases) EXPECT_EQ(integerPartText(c.value), c.text) << c.value;
  EXPECT_EQ(integerPart(std::nan("")), 0);
  // Values beyond long long stop at its limits, since a plain cast would be undefined.
  EXPECT_EQ(integerPart(1e300), std::numeric_limits<long long>::max());
  EXPECT_EQ(integerPart(-1e300), std::numeric_limits<long long>::min());
}

}  // namespace
}  // namespace dagamo

/*
 * Checks number text in both directions: doubles and 64-bit integers become text with points
 * between thousands and a comma before the fraction, and such text is parsed back. The edit tests
 * hand formatEditUpdate a field's content before and after a change; it answers with the regrouped
 * text and the caret at its end, or with nothing if the number does not fit in 64 bits.
 */
#include "core/utils/thousands_formatter.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace dagamo {
namespace {

// Fractions are rounded to three places and lose trailing zeros: 1234.5678 gives "1.234,568" and
// 0.0004 gives "0". Rounding must come before grouping, since 999.9996 becomes 1000 and gains a
// point.
TEST(ThousandsFormatter, FormatsTheIndonesianWay) {
  const struct {
    double number;
    const char* text;
  } cases[] = {{0, "0"},
               {950, "950"},
               {1500000, "1.500.000"},
               {1234.5, "1.234,5"},
               {2.0, "2"},
               {-2500, "-2.500"},
               {1234.5678, "1.234,568"},
               {0.0004, "0"},
               {2999.7, "2.999,7"},
               {1e15, "1.000.000.000.000.000"},
               {999.9996, "1.000"}};
  for (const auto& c : cases) EXPECT_EQ(ThousandsFormatter::format(c.number), c.text) << c.number;
  EXPECT_EQ(ThousandsFormatter::format(int64_t{-1234567}), "-1.234.567");
  // INT64_MIN has no positive counterpart in 64 bits, so simply negating it to get its digits
  // would overflow.
  EXPECT_EQ(ThousandsFormatter::format(INT64_MIN), "-9.223.372.036.854.775.808");
  EXPECT_EQ(formatRupiah(25000), "Rp 25.000");
}

// Text without a number gives 0 rather than an error, so a caller cannot tell "abc" from "0".
TEST(ThousandsFormatter, ParsesPointsAsThousandsAndTheCommaAsTheFraction) {
  const struct {
    const char* text;
    double value;
  } cases[] = {{"Rp 12.500", 12500}, {"1.234,5", 1234.5}, {"-300", 300}, {"", 0}, {"abc", 0}, {"007", 7}};
  for (const auto& c : cases) EXPECT_EQ(ThousandsFormatter::parse(c.text), c.value) << c.text;
}

// A field with nothing selected: both ends of the selection sit at the caret.
TextEditValue at(const std::string& text, int caret) { return {text, caret, caret}; }

TEST(ThousandsFormatter, EditUpdateRegroupsAndPutsTheCaretAtTheEnd) {
  // Typing 1, 2, 5, 0, 0 into an empty field.
  std::string shown;
  const char* expected[] = {"1", "12", "125", "1.250", "12.500"};
  // Each result is the start of the next step, so points set earlier come back as input: "1.250"
  // plus "0" arrives as "1.2500" and must become "12.500".
  for (int i = 0; i < 5; ++i) {
    const std::string typed = shown + "12500"[i];
    auto result = ThousandsFormatter::formatEditUpdate(at(shown, int(shown.size())), at(typed, int(typed.size())));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->text, expected[i]);
    EXPECT_EQ(result->selectionBase, int(result->text.size()));
    EXPECT_EQ(result->selectionExtent, int(result->text.size()));
    shown = result->text;
  }
  const struct {
    const char* before;
    const char* after;
    int caret;
    const char* text;
  } edits[] = {
      {"12.345", "12.45", 4, "1.245"},    // the 3 deleted in the middle; caret still goes to the end
      {"", "Rp 50.000,-", 11, "50.000"},  // pasted text
      {"12.500", "", 0, ""},              // select all + delete
      {"0", "07", 2, "7"},                // leading zeros vanish
      {"1.250", "1.2a50", 4, "1.250"},    // a letter leaves the number as it was
      {"", "9223372036854775807", 19, "9.223.372.036.854.775.807"},
  };
  for (const auto& e : edits) {
    auto result = ThousandsFormatter::formatEditUpdate(at(e.before, 0), at(e.after, e.caret));
    ASSERT_TRUE(result) << e.after;
    EXPECT_EQ(result->text, e.text) << e.after;
    EXPECT_EQ(result->selectionBase, int(result->text.size())) << e.after;
  }
}

TEST(ThousandsFormatter, EditUpdateRefusesNumbersBeyondSixtyFourBits) {
  // One above the largest int64_t; the last edit above, one lower, is still accepted.
  EXPECT_FALSE(ThousandsFormatter::formatEditUpdate(at("", 0), at("9223372036854775808", 19)));
  EXPECT_FALSE(ThousandsFormatter::formatEditUpdate(at("", 0), at("123456789012345678901", 21)));
  // Leading zeros do not count towards the size.
  EXPECT_TRUE(ThousandsFormatter::formatEditUpdate(at("", 0), at("0009223372036854775807", 22)));
}

}  // namespace
}  // namespace dagamo

#include "core/utils/number_entry.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/utils/thousands_formatter.h"

namespace dagamo {
namespace {

TEST(NumberEntry, ReadsTextTheIndonesianWay) {
  const struct {
    const char* text;
    std::optional<double> value;
  } cases[] = {
      {"", 0.0},
      {"12.500", 12500.0},
      {"Rp 12.500", 12500.0},
      {"1.234,5", 1234.5},
      {"3.201,389", 3201.389},
      {"19,5", 19.5},
      {"120,5", 120.5},
      {"2950,5", 2950.5},
      {"2950.5", 2950.5},  // a calculator's decimal point
      {"1.500.000", 1500000.0},
      {"Rp 50.000,-", 50000.0},
      {"0,25", 0.25},
      {",5", 0.5},
      {"12,5 %", 12.5},
      {"-300", 300.0},  // amounts are never negative: the sign is how some write "minus" on a note
      {"1.5.2", std::nullopt},
      {"12.34.567", std::nullopt},
      {"1,2,3", std::nullopt},
      {"1,234.5", std::nullopt},
      {"abc", std::nullopt},
      {"12x", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parseIndonesianNumber(c.text), c.value) << c.text;
  EXPECT_EQ(ThousandsFormatter::parse("1.234,5"), 1234.5);
  EXPECT_EQ(ThousandsFormatter::parse("abc"), 0);
}

TEST(NumberEntry, FieldsRefuseWhatTheirKindCannotHoldWithOneMessage) {
  const struct {
    const char* text;
    NumberKind kind;
    double value;  // when accepted
    const char* error;
  } cases[] = {
      {"3.201,389", NumberKind::Amount, 3201.389, ""},
      {"999.999.999.999", NumberKind::Amount, 999999999999.0, ""},
      {"1.000.000.000.000", NumberKind::Amount, 0, "Harga terlalu besar (maksimal 999.999.999.999)."},
      {"999999999999999999", NumberKind::Amount, 0, "Harga terlalu besar (maksimal 999.999.999.999)."},
      {"19,5", NumberKind::Conversion, 19.5, ""},
      {"100000000000000000000000", NumberKind::Conversion, 0, "Harga terlalu besar (maksimal 1.000.000)."},
      {"120,5", NumberKind::Stock, 120.5, ""},
      {"1.000.000", NumberKind::LineQty, 1000000, ""},
      {"1.000.001", NumberKind::LineQty, 0, "Harga terlalu besar (maksimal 1.000.000)."},
      {"1,5", NumberKind::LineQty, 0, "Harga harus bilangan bulat, tanpa koma."},
      {"12345678901234567890", NumberKind::Points, 0, "Harga terlalu besar (maksimal 999.999.999.999)."},
      {"12,5", NumberKind::Percent, 12.5, ""},
      {"72000000000000000000000000000", NumberKind::Percent, 0, "Harga terlalu besar (maksimal 100)."},
      {"12a", NumberKind::Amount, 0, "Harga harus berupa angka."},
      {"", NumberKind::Amount, 0, ""},
  };
  for (const auto& c : cases) {
    const NumberReading reading = readNumberField(c.text, c.kind, "Harga");
    EXPECT_EQ(reading.error, c.error) << c.text;
    if (reading.ok()) {
      EXPECT_EQ(reading.value, c.value) << c.text;
    }
  }
  // Four hundred digits are no number a double can hold: refused, not read as 0.
  EXPECT_EQ(readNumberField(std::string(400, '9'), NumberKind::Stock, "Stok Fisik").error,
            "Stok Fisik terlalu besar (maksimal 1.000.000.000.000).");
}

TEST(NumberEntry, AnUnchangedFieldGivesBackTheStoredValueExactly) {
  const double cost = 230500.0 / 72;  // 3201.3888...: shown as 3.201,389
  ASSERT_EQ(fieldTextOf(cost), "3.201,389");
  EXPECT_EQ(readNumberField(fieldTextOf(cost), NumberKind::Amount, "HPP", cost).value, cost);
  // Once edited, the text is what counts: one Backspace keeps the comma.
  EXPECT_EQ(readNumberField("3.201,38", NumberKind::Amount, "HPP", cost).value, 3201.38);
  // An old file's value beyond today's limits stays as it is while nobody edits it.
  // (1e23 as a double is 99999999999999991611392: shown as it is stored.)
  EXPECT_EQ(fieldTextOf(1e23), "99.999.999.999.999.991.611.392");
  EXPECT_TRUE(readNumberField(fieldTextOf(1e23), NumberKind::Stock, "Stok", 1e23).ok());
  EXPECT_EQ(quantityText(1e23), "99999999999999991611392");
  EXPECT_EQ(quantityText(120.5), "120,5");
  EXPECT_EQ(quantityText(12500), "12500");
}

TextEditValue at(const std::string& text) { return {text, int(text.size()), int(text.size())}; }

TEST(NumberEntry, FieldEditsKeepTheDecimalCommaAndNeverJoinDigits) {
  const struct {
    const char* before;
    const char* after;
    const char* shaped;  // nullptr: refused, the field keeps `before`
  } edits[] = {
      {"3.201,389", "3.201,38", "3.201,38"},  // Backspace at the end
      {"19", "19,", "19,"},                   // a typed comma waits for its digits
      {"19", "19.", "19,"},                   // a typed point is the decimal comma
      {"19,", "19,5", "19,5"},
      {"1.250", "1.2500", "12.500"},  // typing on regroups
      {"", "2950.5", "2.950,5"},      // pasted from a calculator
      {"", "1.500.000", "1.500.000"},
      {"", "Rp 50.000,-", "50.000"},
      {"19,5", "19,5,", nullptr},    // a second comma
      {"1,234", "1,2345", nullptr},  // a fourth fraction digit
      {"", "1.2.3", nullptr},        // pasted text that is no number
      {"", "0,5", "0,5"},
      {"", ",5", "0,5"},
  };
  for (const auto& e : edits) {
    std::string why;
    const auto result = ThousandsFormatter::formatEditUpdate(at(e.before), at(e.after), &why);
    if (e.shaped) {
      ASSERT_TRUE(result) << e.after;
      EXPECT_EQ(result->text, e.shaped) << e.after;
    } else {
      EXPECT_FALSE(result) << e.after;
      EXPECT_FALSE(why.empty()) << e.after;
    }
  }
}

}  // namespace
}  // namespace dagamo

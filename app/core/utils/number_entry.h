#pragma once
// The one rule for numbers a person types: how a field's text is read
// ("1.234,5": "." between thousands, "," before the fraction), which kinds of
// number take a fraction, and the limits every screen holds them to, with the
// Indonesian message that refuses them. A field filled from a stored value and
// left unchanged gives back exactly that value, however it was shown.

#include <cstdint>
#include <optional>
#include <string>

namespace dagamo {

// The largest number of each kind a shop can type anywhere. Far beyond any
// real counter, and small enough that totals computed from them stay exact.
struct NumberLimits {
  // One amount of money: a price, a cost, a payment, a credit limit, a discount.
  static constexpr double kAmount = 999'999'999'999.0;
  // Units on one line of a sale or a purchase.
  static constexpr int64_t kLineQty = 1'000'000;
  // Base units in one pack.
  static constexpr double kConversion = 1'000'000.0;
  // A stock figure in base units (typed, or reached by a change).
  static constexpr double kStock = 1'000'000'000'000.0;
  // A computed total (a line, a sale, a purchase): 2^53, beyond which a
  // double no longer holds every whole Rupiah.
  static constexpr double kTotal = 9007199254740992.0;
  // A customer's points.
  static constexpr int64_t kPoints = 999'999'999'999;
  // Fraction digits a field takes after its comma (what every amount shows).
  static constexpr int kFractionDigits = 3;
};

enum class NumberKind {
  Amount,      // Rupiah, sen allowed
  LineQty,     // whole units on a sale or purchase line
  Conversion,  // base units per pack, a fraction allowed ("19,5" litres)
  Stock,       // base units in stock, a fraction allowed
  Points,      // whole points
  Percent,     // 0 to 100, a fraction allowed
};

// What a kind allows.
struct NumberKindRule {
  bool fraction;
  double max;
};
NumberKindRule numberKindRule(NumberKind kind);

// A typed number: its value, or the Indonesian sentence that refuses it.
struct NumberReading {
  double value = 0;
  std::string error;
  bool ok() const { return error.empty(); }
};

// The value of a field's text in the Indonesian way: "12.500" is 12500,
// "1.234,5" is 1234.5, "2950.5" (one point not followed by three digits, as a
// calculator writes it) is 2950.5; "Rp", blanks, a minus sign and a closing
// ",-" are ignored. Empty text is 0. Nothing when the text is not a number
// (letters, two commas, points in the wrong places).
std::optional<double> parseIndonesianNumber(const std::string& text);

// The digits of such a text before and after its decimal separator (both
// empty for empty text), or nothing when it is not a number.
struct NumberDigits {
  std::string whole;
  std::string fraction;
};
std::optional<NumberDigits> splitIndonesianNumber(const std::string& text);

// The field's text read as `kind` and checked against its limits; `label` is
// the field's name as the screen shows it ("Harga Beli"). When `stored` is
// given and the text is still exactly what the field showed for it
// (fieldTextOf), the stored value comes back unchanged, even if it has more
// fraction digits than the field shows or lies beyond today's limits (an old
// file's value is kept, not refused, while nobody edits it).
NumberReading readNumberField(const std::string& text, NumberKind kind, const std::string& label,
                              std::optional<double> stored = std::nullopt);

// The text a number field shows for a stored value: the thousands format with
// at most three fraction digits ("3.201,389"). Never clamped: 1e23 is shown
// with all its digits, not as the end of a 64-bit range.
std::string fieldTextOf(double stored);

// The sentence that refuses a number above its kind's limit, the same on every
// screen: "Harga Beli terlalu besar (maksimal 999.999.999.999)."
std::string numberTooLargeMessage(const std::string& label, NumberKind kind);

// The refusal of a whole number that is too large to compute with, when the
// limit is a count of units ("Qty per baris maksimal 1.000.000.").
std::string lineQtyTooLargeMessage();

// A stored quantity as the lists show it: plain digits without grouping and
// a comma fraction when it has one ("12500", "120,5"). Never clamped.
std::string quantityText(double value);

}  // namespace dagamo

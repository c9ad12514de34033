#pragma once
// ThousandsFormatter: the Indonesian number format ("1.500.000", "1.234,5")
// for every amount shown, reading typed amounts back, and the edit rule that
// keeps number fields to digits regrouped on every keystroke.

#include <cstdint>
#include <optional>
#include <string>

namespace dagamo {

// A field's text with its selection (caret when base == extent), in characters.
struct TextEditValue {
  std::string text;
  int selectionBase = 0;
  int selectionExtent = 0;
  bool operator==(const TextEditValue&) const = default;
};

class ThousandsFormatter {
 public:
  // "#,##0.###" with "." between thousands and "," before the fraction.
  static std::string format(double number);
  static std::string format(int64_t number);
  static std::string format(int number) { return format(static_cast<int64_t>(number)); }
  // The value of the digits in the text; every other character is ignored, no digit is 0.
  static double parse(const std::string& text);
  // The field after an edit: digits only, regrouped, caret at the end. Digits
  // beyond the range of a 64-bit integer give nothing (the caller keeps the old value).
  static std::optional<TextEditValue> formatEditUpdate(const TextEditValue& oldValue, const TextEditValue& newValue);
};

// "Rp " + format(amount): how every amount is shown.
std::string formatRupiah(double amount);

}  // namespace dagamo

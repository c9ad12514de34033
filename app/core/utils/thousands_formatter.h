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
  // The value of the text as a field shows it: "." between thousands, ","
  // before the fraction ("1.234,5" is 1234.5); "Rp", blanks and a minus sign
  // are ignored; text that is no number at all is 0 (number_entry.h says why
  // and holds the limits).
  static double parse(const std::string& text);
  // The field after an edit: digits regrouped by thousands, at most one
  // decimal comma with up to three digits after it, caret at the end. A point
  // typed on its own is the decimal comma (the field places the thousands
  // points itself, and a number pad types a point); pasted text is read the
  // Indonesian way, "2950.5" as a calculator writes it included. Letters are
  // dropped. Nothing, with the reason in `refusal` when given, for an edit the
  // field cannot take: a second comma, a fourth fraction digit, a whole part
  // beyond the range of a 64-bit integer, pasted text that is no number; the
  // caller keeps the old value and says why.
  static std::optional<TextEditValue> formatEditUpdate(const TextEditValue& oldValue, const TextEditValue& newValue,
                                                       std::string* refusal = nullptr);
};

// "Rp " + format(amount): how every amount is shown.
std::string formatRupiah(double amount);

}  // namespace dagamo

/*
 * Reads numbers typed the Indonesian way, with points between thousands and a comma before
 * decimals, and checks them against the limit for their kind. Text is first split into whole and
 * fraction digits, then rebuilt with a decimal point and converted to a double. The field reader
 * adds the kind's rules and returns either a value with an empty message or 0 with an Indonesian
 * message for the user. Text that can't be read as one number is refused, not guessed at.
 */
#include "core/utils/number_entry.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/utils/thousands_formatter.h"

namespace dagamo {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Whether the digits between the points of `whole` form thousands groups:
// the first group one to three digits, every later one exactly three.
bool isGroupedThousands(const std::string& whole) {
  // "1.234.567" has groups of 1, 3 and 3 digits and passes. "2950.5" fails on its first group of
  // four, and an empty text fails because its first group has no digits.
  size_t start = 0;
  bool first = true;
  while (true) {
    const size_t point = whole.find('.', start);
    const size_t length = (point == std::string::npos ? whole.size() : point) - start;
    if (first ? (length < 1 || length > 3) : length != 3) return false;
    if (point == std::string::npos) return true;
    first = false;
    start = point + 1;
  }
}

}  // namespace

// A comma, when present, is the decimal mark, and any points before it must group thousands:
// "1.234,5" gives 1234 and 5. Without a comma, points are tried as grouping first, so "2.950" is
// 2950. Text with no digits can succeed with both parts empty.
std::optional<NumberDigits> splitIndonesianNumber(const std::string& text) {
  // Keep the characters that carry the number; "Rp", blanks and a sign are
  // how amounts are written around it.
  std::string kept;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (isDigit(c) || c == '.' || c == ',') {
      kept += c;
    } else if (c == ' ' || c == '-' || c == '+' || c == '\t' || c == '%') {
      // Signs are skipped like blanks, so the value parsed from the result is never negative.
      continue;
    } else if ((c == 'R' || c == 'r') && i + 1 < text.size() && (text[i + 1] == 'p' || text[i + 1] == 'P')) {
      ++i;
    } else if (static_cast<unsigned char>(c) == 0xC2 && i + 1 < text.size() &&
               static_cast<unsigned char>(text[i + 1]) == 0xA0) {
      ++i;  // a no-break space, as some programs group thousands
    } else {
      return std::nullopt;
    }
  }
  // "50.000,-": a comma with nothing after it closes a whole amount.
  if (!kept.empty() && kept.back() == ',') kept.pop_back();

  NumberDigits parts;
  const size_t comma = kept.find(',');
  if (comma != std::string::npos) {
    // A second comma, or a point after the comma, leaves no single reading, so the text is
    // refused.
    if (kept.find(',', comma + 1) != std::string::npos) return std::nullopt;
    parts.fraction = kept.substr(comma + 1);
    if (parts.fraction.find('.') != std::string::npos) return std::nullopt;
    std::string whole = kept.substr(0, comma);
    if (whole.find('.') != std::string::npos && !isGroupedThousands(whole)) return std::nullopt;
    for (char c : whole)
      if (c != '.') parts.whole += c;
    return parts;
  }
  const size_t points = static_cast<size_t>(std::count(kept.begin(), kept.end(), '.'));
  if (points == 0) {
    parts.whole = kept;
    return parts;
  }
  if (isGroupedThousands(kept)) {
    for (char c : kept)
      if (c != '.') parts.whole += c;
    return parts;
  }
  // One point that does not group thousands is a decimal point ("2950.5").
  if (points == 1) {
    const size_t point = kept.find('.');
    parts.whole = kept.substr(0, point);
    parts.fraction = kept.substr(point + 1);
    return parts;
  }
  // Several points that don't group thousands, as in "1.23.4", are refused.
  return std::nullopt;
}

namespace {

std::string formatLimit(NumberKind kind) { return ThousandsFormatter::format(numberKindRule(kind).max); }

}  // namespace

// Gives whether decimals are allowed and the largest value accepted, so the check and the "too
// large" message use the same limit.
NumberKindRule numberKindRule(NumberKind kind) {
  switch (kind) {
    case NumberKind::Amount:
      return {true, NumberLimits::kAmount};
    case NumberKind::LineQty:
      return {false, static_cast<double>(NumberLimits::kLineQty)};
    case NumberKind::Conversion:
      return {true, NumberLimits::kConversion};
    case NumberKind::Stock:
      return {true, NumberLimits::kStock};
    case NumberKind::Points:
      return {false, static_cast<double>(NumberLimits::kPoints)};
    case NumberKind::Percent:
      return {true, 100.0};
  }
  // Reached only by a value outside the enum; its limit of 0 refuses everything above zero.
  return {false, 0};
}

std::optional<double> parseIndonesianNumber(const std::string& text) {
  const auto parts = splitIndonesianNumber(text);
  if (!parts) return std::nullopt;
  // An empty field counts as zero, not as an error.
  if (parts->whole.empty() && parts->fraction.empty()) return 0.0;
  // from_chars expects a point whatever the system locale, so ",5" is rebuilt as "0.5" and
  // "1.234,5" as "1234.5".
  const std::string plain =
      (parts->whole.empty() ? "0" : parts->whole) + (parts->fraction.empty() ? "" : "." + parts->fraction);
  double value = 0;
  const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
  if (end != plain.data() + plain.size()) return std::nullopt;
  // Out of range (hundreds of digits) reads as infinite, which every limit refuses.
  if (error == std::errc::result_out_of_range) return HUGE_VAL;
  if (error != std::errc()) return std::nullopt;
  return value;
}

std::string fieldTextOf(double stored) { return ThousandsFormatter::format(stored); }

NumberReading readNumberField(const std::string& text, NumberKind kind, const std::string& label,
                              std::optional<double> stored) {
  // An untouched field returns the stored number itself, so digits its text may not show aren't
  // lost. The limit and whole-number checks are skipped for it too.
  if (stored && text == fieldTextOf(*stored)) return {*stored, ""};
  const auto value = parseIndonesianNumber(text);
  if (!value) return {0, label + " harus berupa angka."};
  const NumberKindRule rule = numberKindRule(kind);
  // Infinity fails this test, so a number too long for a double gets the "too large" message. The
  // limit must be checked first, because infinity equals its own trunc() and would pass as a whole
  // number.
  if (!(*value <= rule.max)) return {0, numberTooLargeMessage(label, kind)};
  if (!rule.fraction && *value != std::trunc(*value)) return {0, label + " harus bilangan bulat, tanpa koma."};
  return {*value, ""};
}

std::string numberTooLargeMessage(const std::string& label, NumberKind kind) {
  return label + " terlalu besar (maksimal " + formatLimit(kind) + ").";
}

std::string lineQtyTooLargeMessage() {
  return "Qty per baris maksimal " + ThousandsFormatter::format(NumberLimits::kLineQty) + ".";
}

// Removes the points the formatter puts between thousands: "12.500" becomes "12500". A comma stays
// as it is.
std::string quantityText(double value) {
  const std::string grouped = ThousandsFormatter::format(value);
  std::string plain;
  for (char c : grouped)
    if (c != '.') plain += c;
  return plain;
}

}  // namespace dagamo

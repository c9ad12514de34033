#include "core/utils/number_text.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "core/utils/text.h"

namespace dagamo {

double readNumber(const std::string& text) {
  const std::string trimmed = trim(text);
  if (trimmed.empty()) return 0;
  double value = 0;
  const char* first = trimmed.data();
  const char* last = first + trimmed.size();
  if (*first == '+') {  // from_chars takes a minus sign only
    ++first;
    if (first == last || *first == '-') return 0;
  }
  const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
  if (error != std::errc() || end != last || !std::isfinite(value)) return 0;
  return value;
}

long long integerPart(double value) {
  if (std::isnan(value)) return 0;
  // 2^63 is exact as a double; anything at or beyond it would not convert.
  constexpr double kLimit = 9223372036854775808.0;
  if (value >= kLimit) return std::numeric_limits<long long>::max();
  if (value <= -kLimit) return std::numeric_limits<long long>::min();
  return static_cast<long long>(std::trunc(value));
}

std::string integerPartText(double value) {
  if (!std::isfinite(value)) return "0";
  // Written from the double itself, not through a 64-bit integer: a figure an
  // old file holds beyond that range (1e23) is shown with its digits, never
  // as the end of the range.
  const double whole = std::trunc(value);
  if (whole == 0) return "0";
  char buffer[400];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, whole, std::chars_format::fixed, 0);
  return std::string(buffer, written.ptr);
}

}  // namespace dagamo

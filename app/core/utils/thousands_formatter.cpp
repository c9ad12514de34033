#include "core/utils/thousands_formatter.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace dagamo {
namespace {

std::string groupDigits(const std::string& digits) {
  std::string out;
  const size_t n = digits.size();
  for (size_t i = 0; i < n; ++i) {
    out += digits[i];
    const size_t left = n - 1 - i;
    if (left > 0 && left % 3 == 0) out += '.';
  }
  return out;
}

std::string digitsOnly(const std::string& text) {
  std::string digits;
  for (char c : text)
    if (c >= '0' && c <= '9') digits += c;
  return digits;
}

}  // namespace

std::string ThousandsFormatter::format(int64_t number) {
  if (number < 0) {
    // Avoid overflow on the smallest value by working on the unsigned magnitude.
    const uint64_t magnitude = static_cast<uint64_t>(-(number + 1)) + 1;
    return "-" + groupDigits(std::to_string(magnitude));
  }
  return groupDigits(std::to_string(number));
}

std::string ThousandsFormatter::format(double number) {
  if (std::isnan(number)) return "NaN";
  if (std::isinf(number)) return number < 0 ? "-∞" : "∞";
  // to_chars, unlike printf, never follows the process locale: a till whose
  // system locale writes decimal commas must still show 1.234,5.
  char buf[400];
  const auto written = std::to_chars(buf, buf + sizeof buf, std::fabs(number), std::chars_format::fixed, 3);
  std::string text(buf, written.ptr);
  const auto point = text.find('.');
  std::string whole = text.substr(0, point);
  std::string fraction = point == std::string::npos ? "" : text.substr(point + 1);
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  std::string out = groupDigits(whole);
  if (!fraction.empty()) out += "," + fraction;
  const bool isZero = whole.find_first_not_of('0') == std::string::npos && fraction.empty();
  if (number < 0 && !isZero) out = "-" + out;
  return out;
}

double ThousandsFormatter::parse(const std::string& text) {
  const std::string digits = digitsOnly(text);
  if (digits.empty()) return 0;
  return std::strtod(digits.c_str(), nullptr);
}

std::optional<TextEditValue> ThousandsFormatter::formatEditUpdate(const TextEditValue& /*oldValue*/,
                                                                  const TextEditValue& newValue) {
  std::string digits = digitsOnly(newValue.text);
  if (digits.empty()) return TextEditValue{"", 0, 0};
  const auto first = digits.find_first_not_of('0');
  digits = first == std::string::npos ? "0" : digits.substr(first);
  const std::string max = std::to_string(std::numeric_limits<int64_t>::max());
  if (digits.size() > max.size() || (digits.size() == max.size() && digits > max)) return std::nullopt;
  const std::string text = groupDigits(digits);
  const int end = static_cast<int>(text.size());
  return TextEditValue{text, end, end};
}

std::string formatRupiah(double amount) { return "Rp " + ThousandsFormatter::format(amount); }

}  // namespace dagamo

#include "core/utils/thousands_formatter.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "core/utils/number_entry.h"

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

double ThousandsFormatter::parse(const std::string& text) { return parseIndonesianNumber(text).value_or(0); }

std::optional<TextEditValue> ThousandsFormatter::formatEditUpdate(const TextEditValue& oldValue,
                                                                  const TextEditValue& newValue, std::string* refusal) {
  const auto refuse = [refusal](const std::string& why) -> std::optional<TextEditValue> {
    if (refusal) *refusal = why;
    return std::nullopt;
  };
  const std::string& before = oldValue.text;
  std::string text = newValue.text;

  // What this edit put in: the text between what it kept of the start and
  // of the end of the old text.
  size_t prefix = 0;
  while (prefix < before.size() && prefix < text.size() && before[prefix] == text[prefix]) ++prefix;
  size_t suffix = 0;
  while (suffix < before.size() - prefix && suffix < text.size() - prefix &&
         before[before.size() - 1 - suffix] == text[text.size() - 1 - suffix])
    ++suffix;
  const std::string inserted = text.substr(prefix, text.size() - prefix - suffix);
  if (inserted == "." || inserted == ",") {
    text = text.substr(0, prefix) + "," + text.substr(prefix + 1);
  } else if (inserted.find_first_of(".,") != std::string::npos) {
    // Pasted text with separators is read as a whole number of its own, so
    // that "2950.5" keeps its fraction and "1.500.000" its thousands.
    const auto pasted = splitIndonesianNumber(inserted);
    if (!pasted) return refuse("Teks yang ditempel bukan angka.");
    const std::string digitsAndComma = pasted->whole + (pasted->fraction.empty() ? "" : "," + pasted->fraction);
    text = text.substr(0, prefix) + digitsAndComma + text.substr(text.size() - suffix);
  }

  // "50.000,-" and other text after a comma without digits close a whole amount.
  const size_t comma = text.find(',');
  std::string whole = digitsOnly(text.substr(0, comma));
  std::string fraction;
  bool hasComma = false;
  if (comma != std::string::npos) {
    const std::string rest = text.substr(comma + 1);
    if (rest.find(',') != std::string::npos) return refuse("Angka hanya boleh memakai satu koma.");
    fraction = digitsOnly(rest);
    hasComma = !fraction.empty() || rest.empty();
  }
  if (fraction.size() > static_cast<size_t>(NumberLimits::kFractionDigits))
    return refuse("Paling banyak " + std::to_string(NumberLimits::kFractionDigits) + " angka di belakang koma.");
  if (whole.empty() && !hasComma) return TextEditValue{"", 0, 0};
  const auto first = whole.find_first_not_of('0');
  whole = first == std::string::npos ? "0" : whole.substr(first);
  const std::string max = std::to_string(std::numeric_limits<int64_t>::max());
  if (whole.size() > max.size() || (whole.size() == max.size() && whole > max)) return refuse("Angka terlalu panjang.");
  const std::string shaped = groupDigits(whole) + (hasComma ? "," + fraction : "");
  const int end = static_cast<int>(shaped.size());
  return TextEditValue{shaped, end, end};
}

std::string formatRupiah(double amount) { return "Rp " + ThousandsFormatter::format(amount); }

}  // namespace dagamo

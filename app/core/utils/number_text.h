#pragma once
// Reading a number a user typed into a plain field, and the whole-number text
// of a quantity (stock, conversions, stock changes are doubles; screens show
// their integer part).

#include <string>

namespace dagamo {

// The trimmed text as a decimal number ("12", "-2", "2.5"); 0 when it is
// empty, not a number as a whole, or not finite. Independent of the locale.
double readNumber(const std::string& text);

// The value truncated toward zero ("12" for 12.7, "-2" for -2.5, "0" for
// -0.4). integerPart holds values beyond the 64-bit range at its ends;
// integerPartText writes all their digits. NaN reads as 0.
long long integerPart(double value);
std::string integerPartText(double value);

}  // namespace dagamo

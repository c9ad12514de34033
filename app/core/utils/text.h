#pragma once
// Small text helpers shared by records and services.

#include <cstdint>
#include <optional>
#include <string>

namespace dagamo {

// Removes white space (Unicode-agnostic: ASCII blanks, tabs, line breaks) at both ends.
std::string trim(const std::string& text);
std::string toUpperAscii(std::string text);
std::string toLowerAscii(std::string text);
// Replaces every occurrence of `from` by `to`.
std::string replaceAll(std::string text, const std::string& from, const std::string& to);
// A whole number as typed into a Qty or points field: optional sign and
// decimal digits, surrounding blanks ignored. Anything else, or a value out of
// range, gives nothing.
std::optional<int64_t> parseWholeNumber(const std::string& raw);

}  // namespace dagamo

#pragma once
// Small text helpers shared by records and services.

#include <string>

namespace dagamo {

// Removes white space (Unicode-agnostic: ASCII blanks, tabs, line breaks) at both ends.
std::string trim(const std::string& text);
std::string toUpperAscii(std::string text);
std::string toLowerAscii(std::string text);
// Replaces every occurrence of `from` by `to`.
std::string replaceAll(std::string text, const std::string& from, const std::string& to);

}  // namespace dagamo

#pragma once
// The sentence a cashier reads when an action fails: what happened and what
// to do, in Indonesian. Screens show every failure through it.

#include <exception>
#include <string>

namespace dagamo {

// For the domain's AppError: its message, without "Exception: ". For a
// database or file failure that a cashier can act on (disk full, data in use
// by another program, a folder that cannot be written, a damaged or
// incomplete data file, two sales in the same second, ...): a short sentence
// saying what to do, followed by the technical text in parentheses for
// whoever helps the shop. For anything else: its own text.
std::string userMessage(const std::exception& error);

}  // namespace dagamo

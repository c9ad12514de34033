#pragma once
// A failure meant for the user: carries the Indonesian message. Its full text,
// as shown where a screen shows an error whole, is "Exception: " + message.

#include <stdexcept>
#include <string>

namespace dagamo {

class AppError : public std::runtime_error {
 public:
  explicit AppError(const std::string& message) : std::runtime_error("Exception: " + message), message_(message) {}
  const std::string& message() const { return message_; }

 private:
  std::string message_;
};

// The text of any failure with every "Exception: " removed, as checkout and the
// restore dialog show it.
std::string withoutExceptionPrefix(const std::string& text);

}  // namespace dagamo

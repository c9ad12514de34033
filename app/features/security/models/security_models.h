#pragma once
// The records of the owner PIN and the cashiers: a cashier as lists show it,
// the answer to a PIN check, and the rules a PIN and a name must meet.

#include <cstdint>
#include <string>

namespace dagamo {

inline constexpr int kPinMinDigits = 4;
inline constexpr int kPinMaxDigits = 8;
inline constexpr int kCashierNameMaxLength = 40;
// Wrong PINs in a row that are let through without waiting.
inline constexpr int kFreePinTries = 5;
// The wait after the first try beyond them; each further wrong PIN doubles it, up to the cap.
inline constexpr int kFirstPinWaitSeconds = 30;
inline constexpr int kMaxPinWaitSeconds = 3600;
// The back office closes by itself after this long without a key or a click.
inline constexpr int kBackOfficeIdleSeconds = 5 * 60;

// The owner, signed in as the one on duty, sells under this name.
inline constexpr const char* kOwnerDutyName = "Pemilik";

struct Cashier {
  int64_t id = 0;
  std::string name;
  bool operator==(const Cashier&) const = default;
};

enum class PinOutcome {
  Accepted,
  Refused,  // wrong name or PIN: the message never says which
  Waiting,  // too many wrong PINs in a row: nothing was checked
};

struct PinCheck {
  PinOutcome outcome = PinOutcome::Refused;
  int wait_seconds = 0;  // until the next try is taken, when Waiting (and after a Refused that starts a wait)
  bool accepted() const { return outcome == PinOutcome::Accepted; }
};

// Throws AppError unless the PIN is 4 to 8 digits and both entries agree.
void checkNewPin(const std::string& pin, const std::string& repeat);
// The name trimmed; throws AppError when it is empty or too long.
std::string checkCashierName(const std::string& name);
// The seconds to wait before the next try after `failures` wrong PINs in a row.
int pinWaitSeconds(int64_t failures);
// The recovery code as typed, reduced to what counts: letters upper case,
// blanks and dashes dropped.
std::string normalizedRecoveryCode(const std::string& code);

}  // namespace dagamo

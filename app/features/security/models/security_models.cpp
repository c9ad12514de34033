/*
 * Holds the rules for PINs, cashier names and recovery codes as functions without state: the two
 * checks throw AppError, the others only compute a value.
 */
#include "features/security/models/security_models.h"

#include <cctype>

#include "core/utils/app_error.h"
#include "core/utils/text.h"

namespace dagamo {
namespace {

// Characters, not bytes: a name in any script gets the same room.
size_t characterCount(const std::string& text) {
  size_t count = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++count;
  return count;
}

}  // namespace

void checkNewPin(const std::string& pin, const std::string& repeat) {
  bool digits = pin.size() >= static_cast<size_t>(kPinMinDigits) && pin.size() <= static_cast<size_t>(kPinMaxDigits);
  for (char c : pin) digits = digits && c >= '0' && c <= '9';
  if (!digits) throw AppError("PIN harus 4 sampai 8 angka.");
  if (pin != repeat) throw AppError("PIN dan ulangan PIN tidak sama.");
}

std::string checkCashierName(const std::string& name) {
  std::string trimmed = trim(name);
  if (trimmed.empty()) throw AppError("Nama kasir wajib diisi.");
  if (characterCount(trimmed) > static_cast<size_t>(kCashierNameMaxLength))
    throw AppError("Nama kasir paling panjang 40 huruf.");
  return trimmed;
}

int pinWaitSeconds(int64_t failures) {
  if (failures < kFreePinTries) return 0;
  int wait = kFirstPinWaitSeconds;
  // Five failures give 30 seconds, six 60, eleven 1920; twelve reach 3840 and are cut to 3600.
  // Stopping at the cap also keeps a huge count from overflowing the int.
  for (int64_t i = kFreePinTries; i < failures && wait < kMaxPinWaitSeconds; ++i) wait *= 2;
  return wait < kMaxPinWaitSeconds ? wait : kMaxPinWaitSeconds;
}

std::string normalizedRecoveryCode(const std::string& code) {
  std::string out;
  // toupper is undefined for negative values, hence unsigned char.
  for (unsigned char c : code) {
    if (c == ' ' || c == '-' || c == '\t') continue;
    out.push_back(static_cast<char>(std::toupper(c)));
  }
  return out;
}

}  // namespace dagamo

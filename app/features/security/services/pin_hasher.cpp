/*
 * Wraps libsodium's password hashing and random source, starting the library before each use. The
 * limits held here set the cost of new hashes only: verify reads the cost from the stored text, so
 * hashes made under other limits still match.
 */
#include "features/security/services/pin_hasher.h"

#include <sodium.h>

#include <stdexcept>

#include "core/utils/app_error.h"

namespace dagamo {
namespace {

void initSodium() {
  // Safe to call more than once and from any thread; fails only when the
  // system's random source cannot be opened.
  if (sodium_init() < 0) throw AppError("Pengaman PIN tidak dapat dimulai.");
}

constexpr char kRecoveryAlphabet[] = "ABCDEFGHJKMNPQRSTUVWXYZ23456789";

}  // namespace

PinHashLimits PinHashLimits::interactive() {
  return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

PinHashLimits PinHashLimits::minimum() { return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN}; }

PinHasher::PinHasher(PinHashLimits limits) : limits_(limits) {}

std::string PinHasher::hash(const std::string& secret) const {
  initSodium();
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(out, secret.data(), secret.size(), limits_.opslimit, limits_.memlimit) != 0)
    throw AppError("Memori tidak cukup untuk mengamankan PIN.");
  return std::string(out);
}

bool PinHasher::verify(const std::string& stored, const std::string& secret) const {
  initSodium();
  // A hash with its closing zero fits into STRBYTES, so a longer text cannot have come from
  // hash().
  if (stored.empty() || stored.size() >= crypto_pwhash_STRBYTES) return false;
  return crypto_pwhash_str_verify(stored.c_str(), secret.data(), secret.size()) == 0;
}

std::string PinHasher::newRecoveryCode() {
  initSodium();
  // Less the closing zero byte, this is 31; randombytes_uniform then picks 0 to 30, each equally
  // likely.
  constexpr uint32_t alphabetSize = sizeof(kRecoveryAlphabet) - 1;
  std::string code;
  for (int i = 0; i < 12; ++i) {
    // Dashes go before characters 4 and 8, giving 14 characters in all.
    if (i > 0 && i % 4 == 0) code.push_back('-');
    code.push_back(kRecoveryAlphabet[randombytes_uniform(alphabetSize)]);
  }
  return code;
}

}  // namespace dagamo

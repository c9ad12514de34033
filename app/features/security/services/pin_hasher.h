#pragma once
// PinHasher: turns a PIN or a recovery code into libsodium's password hash
// (Argon2id, salted, in its own self-describing text) and checks a typed one
// against it. Only these hashes are stored: never the PIN.

#include <cstddef>
#include <string>

namespace dagamo {

struct PinHashLimits {
  unsigned long long opslimit;
  size_t memlimit;
  // What the program uses: a check stays well under a second on a shop's PC.
  static PinHashLimits interactive();
  // The cheapest hashes libsodium accepts, for tests that hash many times.
  static PinHashLimits minimum();
};

class PinHasher {
 public:
  explicit PinHasher(PinHashLimits limits = PinHashLimits::interactive());

  // A new salted hash of `secret`. Throws AppError when the system lacks the memory.
  std::string hash(const std::string& secret) const;
  // Whether `secret` is what `stored` was made from. A malformed hash matches nothing.
  bool verify(const std::string& stored, const std::string& secret) const;

  // A fresh recovery code of 12 letters and digits in groups of four
  // ("K7QM-2HXP-94TB"), drawn from the system's random source; characters
  // that are easily mistaken (0/O, 1/I/L) never appear.
  static std::string newRecoveryCode();

 private:
  PinHashLimits limits_;
};

}  // namespace dagamo

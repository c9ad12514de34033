#pragma once
// SecurityService: the owner PIN (set, change, remove, recovery code), the
// cashiers with their own PINs, the wait after too many wrong PINs (kept in
// the database, so a restart does not reset it) and the owner's open back
// office that closes after five minutes without input. Nothing here stores
// or returns a PIN: only libsodium's hashes are kept.
//
// It is a guard against mistakes and casual misuse by staff: whoever copies
// the database file can read every sale without any PIN.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/database/app_database.h"
#include "features/security/models/security_models.h"
#include "features/security/services/pin_hasher.h"

namespace dagamo {

using SecurityClock = std::function<std::chrono::system_clock::time_point()>;

class SecurityService {
 public:
  // `limits` sets the cost of each hash (tests pass the minimum); `clock`
  // replaces the system clock for the waits and the back office's idle time.
  explicit SecurityService(AppDatabase& database, PinHashLimits limits = PinHashLimits::interactive(),
                           SecurityClock clock = {});
  // The process-wide service over AppDatabase::instance().
  static SecurityService& instance();

  // Whether an owner PIN is set. Read from the database once, then kept.
  bool ownerPinSet();
  // Sets the owner PIN, or replaces it. The first time, returns the recovery
  // code, shown once and stored hashed; a change keeps the code and returns
  // nothing. The back office is open afterwards. Throws AppError for a PIN
  // that breaks the rules.
  std::optional<std::string> setOwnerPin(const std::string& pin, const std::string& repeat);
  // Removes the owner PIN and its recovery code: the shop works without any
  // question again. Refused while cashiers exist (they would sign in to nothing).
  void removeOwnerPin();
  // Checks the owner PIN. Accepted opens the back office.
  PinCheck checkOwnerPin(const std::string& pin);
  // With the recovery code, sets a new owner PIN and returns a new recovery
  // code (the old one is used up). Wrong codes count as wrong PINs.
  // Throws AppError for a new PIN that breaks the rules, before any check.
  PinCheck resetWithRecoveryCode(const std::string& code, const std::string& pin, const std::string& repeat,
                                 std::string& newRecoveryCode);

  // The cashiers by name. Kept after the first read, like the PIN flag.
  std::vector<Cashier> listCashiers();
  bool hasCashiers();
  // Adds a cashier with their own PIN; needs an owner PIN. Names are unique
  // regardless of case.
  Cashier addCashier(const std::string& name, const std::string& pin, const std::string& repeat);
  void renameCashier(int64_t id, const std::string& name);
  void changeCashierPin(int64_t id, const std::string& pin, const std::string& repeat);
  // Removes the cashier; sales they made keep their name. When the cashier
  // was on duty, nobody is; without cashiers nobody is asked at start.
  void removeCashier(int64_t id);
  // Checks a cashier's PIN; an unknown cashier is refused exactly like a wrong PIN.
  // Accepted puts the cashier on duty (dutyCashier()).
  PinCheck checkCashierPin(int64_t id, const std::string& pin);
  // Puts the owner on duty as kOwnerDutyName after an accepted owner PIN.
  PinCheck signInOwnerOnDuty(const std::string& pin);

  // Wrong PINs in a row so far, and the seconds until the next try is taken (0: now).
  int64_t failedTries();
  int secondsUntilNextTry();

  // The owner's back office: opened by an accepted owner PIN, kept open by
  // input (noteActivity), closed when the cashier screen is shown again or
  // after kBackOfficeIdleSeconds without input.
  bool backOfficeOpen();
  void noteActivity();
  void closeBackOffice();

  // Forgets what was read from the database (after a restore put another file in place).
  void reload();

 private:
  using TimePoint = std::chrono::system_clock::time_point;
  TimePoint now() const;
  void ensureTables();
  void loadIfNeeded();
  std::optional<std::string> stateValue(const std::string& key);
  void setStateValue(const std::string& key, const std::string& value);
  // Waiting when a wait is running, else nothing: the caller may check.
  std::optional<PinCheck> waitingCheck();
  // Records the result of one check and returns it as a PinCheck.
  PinCheck recordResult(bool accepted);
  void requireOwnerPin();
  void checkUniqueName(const std::string& name, std::optional<int64_t> except);

  AppDatabase& database_;
  PinHasher hasher_;
  SecurityClock clock_;
  bool loaded_ = false;
  bool ownerPinSet_ = false;
  std::vector<Cashier> cashiers_;
  std::string decoyHash_;  // checked against for an unknown cashier
  bool backOfficeOpen_ = false;
  TimePoint lastActivity_{};
};

}  // namespace dagamo

/*
 * Keeps the PIN hashes and the count of wrong tries in the database, with the PIN flag and the
 * cashier list cached in memory. Owner PIN, cashier PIN and recovery code are checked along one
 * path: waitingCheck, then the hash, then recordResult, so they share one count and one wait. An
 * accepted check opens the back office or puts someone on duty. Whatever changes the cached
 * cashier list clears loaded_, and the next loadIfNeeded reads it again. The open back office
 * lives in memory only and ends with the process.
 */
#include "features/security/services/security_service.h"

#include <algorithm>

#include "core/database/row.h"
#include "core/utils/app_error.h"
#include "core/utils/date_time.h"
#include "shared/sale/sale_cashier.h"

namespace dagamo {
namespace {

constexpr const char* kOwnerPinKey = "owner_pin_hash";
constexpr const char* kRecoveryKey = "recovery_code_hash";
constexpr const char* kFailedTriesKey = "failed_pin_tries";
constexpr const char* kLastFailedKey = "last_failed_pin_ms";  // milliseconds since 1970, UTC

int64_t toMillis(std::chrono::system_clock::time_point time) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
}

// A missing key reads as 0, which is how the count stands before the first wrong PIN and after an
// accepted one has deleted its row.
int64_t parseInt(const std::optional<std::string>& text) {
  if (!text) return 0;
  try {
    return std::stoll(*text);
  } catch (const std::exception&) {
    return 0;
  }
}

}  // namespace

SecurityService::SecurityService(AppDatabase& database, PinHashLimits limits, SecurityClock clock)
    : database_(database), hasher_(limits), clock_(std::move(clock)) {}

SecurityService& SecurityService::instance() {
  // Built on the first call, with the interactive hash limits and the system clock.
  static SecurityService service(AppDatabase::instance());
  return service;
}

SecurityService::TimePoint SecurityService::now() const { return clock_ ? clock_() : std::chrono::system_clock::now(); }

void SecurityService::ensureTables() {
  database_.ensureTable(Table::SecurityState);
  database_.ensureTable(Table::Cashiers);
}

void SecurityService::loadIfNeeded() {
  if (loaded_) return;
  SQLite::Database& db = database_.database();
  // Asking makes no table: a shop that never set a PIN keeps its file as it was.
  ownerPinSet_ = stateValue(kOwnerPinKey).has_value();
  cashiers_.clear();
  if (db.tableExists(tableName(Table::Cashiers))) {
    for (const Row& row : queryRows(db, "SELECT id, name FROM cashiers ORDER BY name COLLATE NOCASE, id"))
      cashiers_.push_back({intOr(row, "id", 0), textOr(row, "name", "")});
  }
  loaded_ = true;
}

// Reads nothing itself; the next call that needs the cache does. The back office and the one on
// duty were admitted by the earlier data, so both end here. The wrong tries are not cached and
// need no reset.
void SecurityService::reload() {
  loaded_ = false;
  backOfficeOpen_ = false;
  setDutyCashier(std::nullopt);
}

// Gives nothing both when the table does not exist yet and when the key is absent, so callers need
// not tell the two apart.
std::optional<std::string> SecurityService::stateValue(const std::string& key) {
  if (!database_.database().tableExists(tableName(Table::SecurityState))) return std::nullopt;
  const auto rows =
      queryRows(database_.database(), "SELECT state_value FROM security_state WHERE state_key = ?", {key});
  if (rows.empty()) return std::nullopt;
  return textOr(rows[0], "state_value", "");
}

void SecurityService::setStateValue(const std::string& key, const std::string& value) {
  ensureTables();
  insertOrReplaceRow(database_.database(), "security_state", {{"state_key", key}, {"state_value", value}});
}

bool SecurityService::ownerPinSet() {
  loadIfNeeded();
  return ownerPinSet_;
}

std::optional<std::string> SecurityService::setOwnerPin(const std::string& pin, const std::string& repeat) {
  checkNewPin(pin, repeat);
  loadIfNeeded();
  // Hashing is slow and may throw, so it is done before the transaction: a failure here leaves the
  // stored PIN as it was.
  const std::string pinHash = hasher_.hash(pin);
  std::optional<std::string> recovery;
  std::string recoveryHash;
  if (!ownerPinSet_) {
    recovery = PinHasher::newRecoveryCode();
    // The code is hashed in its normalized form, as resetWithRecoveryCode does with the typed one;
    // "k7qm 2hxp 94tb" therefore matches "K7QM-2HXP-94TB". Both places must keep using the same
    // form.
    recoveryHash = hasher_.hash(normalizedRecoveryCode(*recovery));
  }
  // Written together, so that a first PIN is never stored without its recovery code.
  inTransaction(database_.database(), [&] {
    setStateValue(kOwnerPinKey, pinHash);
    if (recovery) setStateValue(kRecoveryKey, recoveryHash);
  });
  // The memory state follows only once the transaction has gone through; if it throws, the flags
  // still agree with the database.
  ownerPinSet_ = true;
  // Whoever just set the PIN is the owner: the back office stays open for them.
  backOfficeOpen_ = true;
  lastActivity_ = now();
  return recovery;
}

void SecurityService::removeOwnerPin() {
  loadIfNeeded();
  ensureTables();
  if (!cashiers_.empty()) throw AppError("Hapus semua kasir dulu sebelum menghapus PIN pemilik.");
  SQLite::Database& db = database_.database();
  // Only the two hashes go. The count of wrong tries stays, and with it a running wait.
  inTransaction(db, [&] {
    SQLite::Statement remove(db, "DELETE FROM security_state WHERE state_key IN (?, ?)");
    remove.bind(1, kOwnerPinKey);
    remove.bind(2, kRecoveryKey);
    remove.exec();
  });
  ownerPinSet_ = false;
  backOfficeOpen_ = false;
  setDutyCashier(std::nullopt);
}

std::optional<PinCheck> SecurityService::waitingCheck() {
  const int wait = secondsUntilNextTry();
  if (wait <= 0) return std::nullopt;
  return PinCheck{PinOutcome::Waiting, wait};
}

int64_t SecurityService::failedTries() { return parseInt(stateValue(kFailedTriesKey)); }

int SecurityService::secondsUntilNextTry() {
  const int wait = pinWaitSeconds(failedTries());
  // Below five wrong tries there is no wait, and the time of the last one is not even read.
  if (wait == 0) return 0;
  const int64_t elapsedMs = toMillis(now()) - parseInt(stateValue(kLastFailedKey));
  // A clock set back never makes the wait longer than it was.
  const int64_t remainingMs = static_cast<int64_t>(wait) * 1000 - std::max<int64_t>(0, elapsedMs);
  if (remainingMs <= 0) return 0;
  // Rounded up to whole seconds: 1 ms left gives 1 and 29001 ms give 30, so 0 is returned only
  // when the next try is really taken.
  return static_cast<int>((remainingMs + 999) / 1000);
}

// To be called once for each check actually made, not for one turned away by waitingCheck; tries
// during a wait neither count nor prolong it.
PinCheck SecurityService::recordResult(bool accepted) {
  ensureTables();
  SQLite::Database& db = database_.database();
  if (accepted) {
    SQLite::Statement reset(db, "DELETE FROM security_state WHERE state_key IN (?, ?)");
    reset.bind(1, kFailedTriesKey);
    reset.bind(2, kLastFailedKey);
    reset.exec();
    return {PinOutcome::Accepted, 0};
  }
  // Time alone never lowers the count. After the fifth wrong PIN and its 30 seconds, one more
  // wrong try makes six and starts 60 seconds at once; only an accepted check begins again from
  // zero.
  const int64_t failures = failedTries() + 1;
  inTransaction(db, [&] {
    setStateValue(kFailedTriesKey, std::to_string(failures));
    setStateValue(kLastFailedKey, std::to_string(toMillis(now())));
  });
  return {PinOutcome::Refused, pinWaitSeconds(failures)};
}

PinCheck SecurityService::checkOwnerPin(const std::string& pin) {
  loadIfNeeded();
  if (auto waiting = waitingCheck()) return *waiting;
  const std::optional<std::string> stored = stateValue(kOwnerPinKey);
  // Without a stored PIN the check is refused, and counted like a wrong one.
  const PinCheck result = recordResult(stored && hasher_.verify(*stored, pin));
  if (result.accepted()) {
    backOfficeOpen_ = true;
    lastActivity_ = now();
  }
  return result;
}

PinCheck SecurityService::resetWithRecoveryCode(const std::string& code, const std::string& pin,
                                                const std::string& repeat, std::string& newRecoveryCode) {
  // Comes first, so that a badly chosen new PIN costs no try and does not use up the code.
  checkNewPin(pin, repeat);
  loadIfNeeded();
  if (auto waiting = waitingCheck()) return *waiting;
  const std::optional<std::string> stored = stateValue(kRecoveryKey);
  const PinCheck result = recordResult(stored && hasher_.verify(*stored, normalizedRecoveryCode(code)));
  if (!result.accepted()) return result;
  const std::string fresh = PinHasher::newRecoveryCode();
  const std::string pinHash = hasher_.hash(pin);
  const std::string recoveryHash = hasher_.hash(normalizedRecoveryCode(fresh));
  // PIN and code are replaced together: the old code stops working just when the new PIN takes
  // hold.
  inTransaction(database_.database(), [&] {
    setStateValue(kOwnerPinKey, pinHash);
    setStateValue(kRecoveryKey, recoveryHash);
  });
  ownerPinSet_ = true;
  backOfficeOpen_ = true;
  lastActivity_ = now();
  // Set only on success; after a refusal or during a wait the caller's string is left untouched.
  newRecoveryCode = fresh;
  return result;
}

std::vector<Cashier> SecurityService::listCashiers() {
  loadIfNeeded();
  return cashiers_;
}

bool SecurityService::hasCashiers() {
  loadIfNeeded();
  return !cashiers_.empty();
}

void SecurityService::requireOwnerPin() {
  loadIfNeeded();
  if (!ownerPinSet_) throw AppError("Buat PIN pemilik dulu sebelum menambah kasir.");
}

// Leaving out the cashier's own row lets a rename change only the case, "ani" to "Ani". When
// adding, no one is left out and -1 is compared instead.
void SecurityService::checkUniqueName(const std::string& name, std::optional<int64_t> except) {
  ensureTables();
  const auto rows =
      queryRows(database_.database(), "SELECT COUNT(*) AS n FROM cashiers WHERE name = ? COLLATE NOCASE AND id <> ?",
                {name, except.value_or(-1)});
  if (!rows.empty() && intOr(rows[0], "n", 0) > 0) throw AppError("Nama kasir sudah dipakai.");
}

Cashier SecurityService::addCashier(const std::string& name, const std::string& pin, const std::string& repeat) {
  const std::string clean = checkCashierName(name);
  checkNewPin(pin, repeat);
  requireOwnerPin();
  // Also creates the tables, which the insert below relies on.
  checkUniqueName(clean, std::nullopt);
  Cashier cashier{0, clean};
  cashier.id =
      insertRow(database_.database(), "cashiers",
                {{"name", clean}, {"pin_hash", hasher_.hash(pin)}, {"created_at", LocalDateTime::now().toIso()}});
  loaded_ = false;
  return cashier;
}

void SecurityService::renameCashier(int64_t id, const std::string& name) {
  const std::string clean = checkCashierName(name);
  loadIfNeeded();
  checkUniqueName(clean, id);
  // No row changed means that no cashier has this id.
  if (updateRow(database_.database(), "cashiers", {{"name", clean}}, "id = ?", {id}) == 0)
    throw AppError("Kasir tidak ditemukan.");
  // The entry for the one on duty holds its own copy of the name and has to be set anew.
  if (dutyCashier() && dutyCashier()->id == id) setDutyCashier(SaleCashier{id, clean});
  loaded_ = false;
}

// The cached list holds only ids and names, so a new PIN leaves loaded_ alone.
void SecurityService::changeCashierPin(int64_t id, const std::string& pin, const std::string& repeat) {
  checkNewPin(pin, repeat);
  ensureTables();
  if (updateRow(database_.database(), "cashiers", {{"pin_hash", hasher_.hash(pin)}}, "id = ?", {id}) == 0)
    throw AppError("Kasir tidak ditemukan.");
}

void SecurityService::removeCashier(int64_t id) {
  ensureTables();
  SQLite::Statement remove(database_.database(), "DELETE FROM cashiers WHERE id = ?");
  remove.bind(1, id);
  if (remove.exec() == 0) throw AppError("Kasir tidak ditemukan.");
  loaded_ = false;
  // Read again at once, because the next test needs the list without the removed cashier. When it
  // was the last one, even an owner on duty is taken off.
  loadIfNeeded();
  // Nobody sells under a removed cashier; without cashiers nobody is named at all.
  if (cashiers_.empty() || (dutyCashier() && dutyCashier()->id == id)) setDutyCashier(std::nullopt);
}

PinCheck SecurityService::checkCashierPin(int64_t id, const std::string& pin) {
  loadIfNeeded();
  ensureTables();
  if (auto waiting = waitingCheck()) return *waiting;
  const auto rows = queryRows(database_.database(), "SELECT name, pin_hash FROM cashiers WHERE id = ?", {id});
  bool accepted = false;
  if (rows.empty()) {
    // The same work as a real check, so the time taken tells nothing either.
    if (decoyHash_.empty()) decoyHash_ = hasher_.hash("decoy-pin");
    // The result is dropped on purpose: accepted stays false whatever was typed.
    hasher_.verify(decoyHash_, pin);
  } else {
    accepted = hasher_.verify(textOr(rows[0], "pin_hash", ""), pin);
  }
  const PinCheck result = recordResult(accepted);
  // accepted can be true only when a row was found, so rows[0] exists here.
  if (accepted) setDutyCashier(SaleCashier{id, textOr(rows[0], "name", "")});
  return result;
}

PinCheck SecurityService::signInOwnerOnDuty(const std::string& pin) {
  const PinCheck result = checkOwnerPin(pin);
  // The owner has no id, so renaming or removing a cashier never takes the owner for that cashier.
  // The accepted check has opened the back office as well.
  if (result.accepted()) setDutyCashier(SaleCashier{std::nullopt, kOwnerDutyName});
  return result;
}

bool SecurityService::backOfficeOpen() {
  // No timer runs: the idle time is looked at only when someone asks, and exactly 300 seconds
  // already close it.
  if (backOfficeOpen_ && now() - lastActivity_ >= std::chrono::seconds(kBackOfficeIdleSeconds)) backOfficeOpen_ = false;
  return backOfficeOpen_;
}

void SecurityService::noteActivity() {
  // Asking through backOfficeOpen() first means that input after the limit cannot bring an expired
  // back office to life again.
  if (backOfficeOpen()) lastActivity_ = now();
}

// Whoever is on duty stays on duty.
void SecurityService::closeBackOffice() { backOfficeOpen_ = false; }

}  // namespace dagamo

#pragma once
// TillService: opens the till with its opening cash, gives the figures of the
// running period (the X report) and closes it with the counted cash (the Z
// report), copying every figure into a close that never changes afterwards.
// Selling needs no open till: a close without one covers the sales since the
// last close.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/database/app_database.h"
#include "features/corrections/services/corrections_service.h"
#include "features/till/models/till_models.h"

namespace dagamo {

inline constexpr int kTillTopProducts = 10;
inline constexpr int kTillCloseListLimit = 200;

class TillService {
 public:
  explicit TillService(AppDatabase& database) : database_(database), corrections_(database) {}
  // The process-wide service over AppDatabase::instance().
  static TillService& instance();

  // The open till, if any.
  std::optional<TillSession> openSession();

  // Opens the till with its opening cash ("Modal Awal"). Throws AppError when
  // a till is already open or the amount is refused.
  TillSession openTill(double openingCash, const std::string& note = {});

  // The figures of the running period up to now (the X report); nothing is stored.
  TillFigures currentFigures();
  // One cashier's share of the running period: the sales recorded under the
  // name (sale_cashiers), without the opening cash and the repayments, which
  // belong to the till.
  TillFigures currentCashierFigures(const std::string& cashierName);
  // The names the running period's sales were recorded under (empty where cashiers never signed in).
  std::vector<std::string> currentCashierNames();

  // Closes the running period with the counted cash, in one transaction: the
  // figures, the counts and the best sellers are copied into a new close and
  // the open till (if any) is marked closed. Throws AppError for a refused
  // count or note, and when the period was closed meanwhile.
  TillClose closeTill(const CountedCash& counted, const std::string& note = {});

  // The stored closes, newest first (at most kTillCloseListLimit).
  std::vector<TillClose> listCloses();
  // One stored close with its counts and best sellers, as it was stored.
  std::optional<TillClose> findClose(int64_t id);

  // The figures of the period [start, end): every figure the reports show
  // comes from here. Sales are those stored with created_at in the period;
  // repayments those with paid_at in it; voids and returns those made in it.
  // A `cashierName` keeps only the sales recorded under it: no repayment,
  // void or return (they belong to the till, not to one cashier).
  TillFigures periodFigures(const std::optional<LocalDateTime>& start, const LocalDateTime& end,
                            const std::string& cashierName = {});

 private:
  void ensureTables();
  // Where the running period starts: the open till's opening time, else the
  // end of the last close, else nothing (every sale so far).
  std::optional<LocalDateTime> runningPeriodStart(const std::optional<TillSession>& session);

  AppDatabase& database_;
  CorrectionsService corrections_;
};

}  // namespace dagamo

#pragma once
// CorrectionsService: undoes a mis-rung sale. A void takes back the whole
// sale, a return some of its lines; either puts the goods back on the stock
// card and takes the debt and the points back, all in one transaction.

#include <optional>
#include <string>
#include <vector>

#include "core/database/app_database.h"
#include "core/utils/date_time.h"
#include "features/corrections/models/correction_models.h"

namespace dagamo {

class CorrectionsService {
 public:
  explicit CorrectionsService(AppDatabase& database) : database_(database) {}

  // The process-wide service over AppDatabase::instance().
  static CorrectionsService& instance();

  // The sale with its lines, what was returned of them, and its void if any.
  // AppError "Transaksi <no> tidak ditemukan." when no sale has that number.
  SaleCorrectionState saleState(const std::string& invoiceNo);

  // Voids the whole sale: the stock of every line not yet returned goes back
  // (qty × conversion, as a "SALE_VOID" movement noting the invoice), on
  // account the debt falls by what is still owed for it, and the points it
  // earned are taken back; neither balance goes below 0. AppError for an
  // empty reason, an unknown sale or one already voided.
  VoidResult voidSale(const std::string& invoiceNo, const std::string& reason);

  // Gives back the quantities asked ("SALE_RETURN" movements), refunding each
  // line's share of what was paid: in cash, or off the debt on account. Lines
  // asked with qty 0 are skipped. AppError for a voided or unknown sale, no
  // line asked, a negative quantity, a line not of this sale, or more than
  // sold minus already returned.
  ReturnResult returnItems(const std::string& invoiceNo, const std::vector<ReturnLineRequest>& lines,
                           const std::string& reason);

  // Voids and returns made from `from` to `to`, both included (exact times,
  // not whole days), by the time each was made. Two queries.
  CorrectionTotals totalsBetween(const LocalDateTime& from, const LocalDateTime& to);
  // The same for the till's period [start, end): the end is left out, so that
  // periods that follow one another count each correction once. No start:
  // everything before the end.
  CorrectionTotals totalsInPeriod(const std::optional<LocalDateTime>& start, const LocalDateTime& end);

 private:
  void ensureTables();
  CorrectionTotals totals(const std::string& from, const std::string& to, bool endIncluded);

  AppDatabase& database_;
};

}  // namespace dagamo

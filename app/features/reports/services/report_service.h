#pragma once
// ReportService: the read-only questions of the reports screen for a period of
// whole days — the sales with their lines, and the period's totals.

#include <string>
#include <vector>

#include "core/database/app_database.h"
#include "core/utils/date_time.h"
#include "features/reports/models/report_models.h"

namespace dagamo {

inline constexpr const char* kPaymentFilterAll = "ALL";

class ReportService {
 public:
  explicit ReportService(AppDatabase& database) : database_(database) {}

  // The process-wide service over AppDatabase::instance().
  static ReportService& instance();

  // The sales from the start day 00:00:00.000 to the end day 23:59:59.999999
  // (times of day ignored), newest first (the later row first among sales of
  // the same instant), each with its lines in stored order. `method` is
  // "ALL", or a payment method ("TUNAI", "KASBON") to keep only those sales;
  // a `cashierName` keeps only the sales recorded under that cashier (empty:
  // every sale). Each sale carries its cashier when one was recorded. Fails
  // when a sale's created_at is not a valid date-time.
  //
  // A voided sale is listed with is_voided set; returned_amount sums what
  // its returns gave back.
  std::vector<SaleHistoryModel> getSalesHistory(const LocalDateTime& start, const LocalDateTime& end,
                                                const std::string& method, const std::string& cashierName = {});

  // The same list a page at a time: at most `limit` sales (0: all) following
  // `after` (nullopt: from the newest). A full page carries the cursor of the
  // next one. A page costs the same early or late in a period of any length:
  // a few keyed reads per sale, never a pass over the period.
  SalesPage getSalesPage(const LocalDateTime& start, const LocalDateTime& end, const std::string& method,
                         const std::string& cashierName, const std::optional<SalesPageCursor>& after, size_t limit);

  // How many sales that list holds (voided ones included, as listed).
  int64_t countSales(const LocalDateTime& start, const LocalDateTime& end, const std::string& method,
                     const std::string& cashierName = {});

  // The names sales were recorded under, for the filter by cashier; empty
  // where cashiers never signed in.
  std::vector<std::string> cashierNames();

  // Turnover, cash and on-account totals, debt payments received and the
  // gross profit estimated at the products' current cost prices, over all
  // sales of the period whatever their payment method. A voided sale counts
  // in no figure; a return lowers the turnover, its method's total and the
  // cost of goods on the day it was made (not the day of the sale). Sums
  // only: the period's sales and cost of goods from the per-day figures the
  // database keeps (sale_days), less the period's voided sales; the
  // period's returns and debt payments.
  ReportSummary getReportSummary(const LocalDateTime& start, const LocalDateTime& end);

 private:
  void ensureCorrectionTables();

  AppDatabase& database_;
};

}  // namespace dagamo

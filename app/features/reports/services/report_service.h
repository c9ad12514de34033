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
  // (times of day ignored), newest first, each with its lines in stored order.
  // `method` is "ALL", or a payment method ("TUNAI", "KASBON") to keep only
  // those sales; a `cashierName` keeps only the sales recorded under that
  // cashier (empty: every sale). Each sale carries its cashier when one was
  // recorded. Fails when a sale's created_at is not a valid date-time.
  //
  // A voided sale is listed with is_voided set; returned_amount sums what
  // its returns gave back.
  //
  // Six queries whatever the period: the sales, their cashiers, all their lines in one pass
  // over sale_items (which has no index on sale_id, so every query for lines
  // scans the whole table), the products those lines name, and the voids and
  // returns of those sales.
  std::vector<SaleHistoryModel> getSalesHistory(const LocalDateTime& start, const LocalDateTime& end,
                                                const std::string& method, const std::string& cashierName = {});

  // The names sales were recorded under, for the filter by cashier; empty
  // where cashiers never signed in.
  std::vector<std::string> cashierNames();

  // Turnover, cash and on-account totals, debt payments received and the
  // gross profit estimated at the products' current cost prices, over all
  // sales of the period whatever their payment method. A voided sale counts
  // in no figure; a return lowers the turnover, its method's total and the
  // cost of goods on the day it was made (not the day of the sale). Five
  // queries whatever the period: the sales' totals, the cost prices, the
  // period's lines, the period's returns, the debt payments.
  ReportSummary getReportSummary(const LocalDateTime& start, const LocalDateTime& end);

 private:
  void ensureCorrectionTables();

  AppDatabase& database_;
};

}  // namespace dagamo

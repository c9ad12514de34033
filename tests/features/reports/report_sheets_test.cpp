// The report export: its four tables, as the reports screen counts them.

#include "features/reports/models/report_sheets.h"

#include <gtest/gtest.h>

namespace dagamo {
namespace {

// Both steps throw on a mismatch: at() for a missing row or column, std::get for a cell that holds
// something other than a double. Counts must therefore be stored as doubles too, like the 2 sales
// read below.
double numberAt(const ExportTable& table, size_t row, size_t column) {
  return std::get<double>(table.rows.at(row).at(column));
}

TEST(ReportSheets, ReportHasItsFourTablesOldestFirstAndOnlyThePeriodsRepayments) {
  ReportSummary summary;
  summary.total_omzet = 150000;
  summary.trx_count = 2;
  SaleHistoryModel older, newer;
  older.invoice_no = "INV-1";
  older.created_at = {2026, 12, 1, 9};
  older.items.resize(2);
  newer.invoice_no = "INV-2";
  newer.created_at = {2026, 12, 2, 9};
  newer.items.resize(1);
  DebtPaymentRecord inside, before;
  // The period's end is passed as a bare date, yet a repayment in that day's last microsecond must
  // still count, while one a minute before the first day must not.
  inside.paid_at = {2026, 12, 31, 23, 59, 59, 999999};
  inside.amount = 50000;
  before.paid_at = {2026, 11, 30, 23, 59};
  // The sales go in newest first, so INV-1 in the first row proves the export reorders them.
  const auto tables =
      reportSheets(summary, {newer, older}, {inside, before}, LocalDateTime{2026, 12, 1}, LocalDateTime{2026, 12, 31});
  ASSERT_EQ(tables.size(), 4u);
  EXPECT_EQ(tables[0].sheetName, "Ringkasan");
  EXPECT_EQ(numberAt(tables[0], 0, 0), 150000);
  EXPECT_EQ(numberAt(tables[0], 0, 5), 2);
  ASSERT_EQ(tables[1].rows.size(), 2u);
  EXPECT_EQ(std::get<std::string>(tables[1].rows[0][0]), "INV-1");
  EXPECT_EQ(tables[2].rows.size(), 3u);  // one row per sale line
  ASSERT_EQ(tables[3].rows.size(), 1u);
  EXPECT_EQ(numberAt(tables[3], 0, 2), 50000);
}

}  // namespace
}  // namespace dagamo

#pragma once
// The report of a period as an export: its four figures, the sales with their
// lines, and the repayments.

#include <vector>

#include "features/customers/models/customer_model.h"
#include "features/reports/models/report_models.h"
#include "shared/export/export_table.h"

namespace dagamo {

// "Ringkasan" (the figures), "Penjualan" (one row per sale), "Detail
// Penjualan" (one row per line) and "Pelunasan" (the repayments whose time
// lies in the period; others are left out).
std::vector<ExportTable> reportSheets(const ReportSummary& summary, const std::vector<SaleHistoryModel>& sales,
                                      const std::vector<DebtPaymentRecord>& payments, const LocalDateTime& start,
                                      const LocalDateTime& end);

}  // namespace dagamo

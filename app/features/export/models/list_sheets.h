#pragma once
// The tables the other screens export: the stock with its asset value, the
// customers with their debts and limits, the stock card, and the report of a
// period (its four figures, the sales with their lines, the repayments).

#include <vector>

#include "features/customers/models/customer_model.h"
#include "features/export/models/export_table.h"
#include "features/inventory/models/product_model.h"
#include "features/reports/models/report_models.h"
#include "features/stock/models/stock_movement_model.h"

namespace dagamo {

// One row per product: stock, cost, the stock's value at cost (nothing for a
// stock of zero or below, as the screen's asset figure counts it), and a last
// row with the total value.
ExportTable stockSheet(const std::vector<ProductModel>& products);

ExportTable customerSheet(const std::vector<CustomerModel>& customers);

// The stock card, oldest line first.
ExportTable stockCardSheet(std::vector<StockMovementModel> movements);

// "Ringkasan" (the figures), "Penjualan" (one row per sale), "Detail
// Penjualan" (one row per line) and "Pelunasan" (the repayments whose time
// lies in the period; others are left out).
std::vector<ExportTable> reportSheets(const ReportSummary& summary, const std::vector<SaleHistoryModel>& sales,
                                      const std::vector<DebtPaymentRecord>& payments, const LocalDateTime& start,
                                      const LocalDateTime& end);

}  // namespace dagamo

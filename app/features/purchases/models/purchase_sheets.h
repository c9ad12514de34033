#pragma once
// The purchases of a period as an export: one sheet with a row per purchase
// and one with a row per line. Each sheet is a flat table (one header, one
// record per row, no subtotal rows in between), so a spreadsheet's filter,
// sum and pivot table work on it as it is; every line repeats its purchase's
// invoice number, time and supplier, so the lines can be summed by supplier
// or product without looking anything up in the other sheet.

#include <vector>

#include "features/purchases/models/purchase_model.h"
#include "shared/export/export_table.h"

namespace dagamo {

// "Pembelian" (one row per purchase) and "Detail Pembelian" (one row per
// line), in the order given (the service gives the oldest first).
std::vector<ExportTable> purchaseSheets(const std::vector<PurchaseWithLines>& purchases);

}  // namespace dagamo

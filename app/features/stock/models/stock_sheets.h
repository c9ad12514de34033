#pragma once
// The stock screen's exports: the stock with its asset value, and the stock card.

#include <vector>

#include "features/stock/models/stock_movement_model.h"
#include "shared/export/export_table.h"
#include "shared/product/product_model.h"

namespace dagamo {

// One row per product: stock, cost, the stock's value at cost (nothing for a
// stock of zero or below, as the screen's asset figure counts it), and a last
// row with the total value.
ExportTable stockSheet(const std::vector<ProductModel>& products);

// The stock card, oldest line first.
ExportTable stockCardSheet(std::vector<StockMovementModel> movements);

}  // namespace dagamo

#pragma once
// The stock card's one way in: a product's stock changes together with the
// line that says why. The stock count, purchases, corrections and the
// products import all change stock, so this sits below all of them.

#include <optional>
#include <string>

#include "core/database/row.h"
#include "shared/product/product_model.h"

namespace dagamo {

// Movement type codes of the stock card.
inline constexpr const char* kMovementOpname = "OPNAME";
inline constexpr const char* kMovementAdjustIn = "ADJUST_IN";
inline constexpr const char* kMovementAdjustOut = "ADJUST_OUT";
inline constexpr const char* kMovementPurchase = "PURCHASE";
// Goods back on the shelf from a voided sale or a return; the note names the invoice.
inline constexpr const char* kMovementSaleVoid = "SALE_VOID";
inline constexpr const char* kMovementSaleReturn = "SALE_RETURN";
inline constexpr const char* kMovementImport = "IMPORT";  // stock set by a products import

// Sets the product's stock to newStock and writes one movement whose
// stock_before is product.stock_base (the stock as stored at this moment; it
// is not read again). newStock is stored as given, no clamping or rounding;
// one beyond the shared stock limit is refused with AppError before anything
// is written. A newCostPriceBase of 0 or more also replaces the cost price.
// Runs on the caller's open transaction; the caller has ensured
// Table::StockMovements.
void writeStockChange(SQLite::Database& transaction, const std::string& movementType, const std::string& note,
                      const ProductModel& product, double newStock,
                      std::optional<double> newCostPriceBase = std::nullopt);
// The same through statements prepared once, for many changes in one go.
void writeStockChange(StatementCache& transaction, const std::string& movementType, const std::string& note,
                      const ProductModel& product, double newStock,
                      std::optional<double> newCostPriceBase = std::nullopt);

}  // namespace dagamo

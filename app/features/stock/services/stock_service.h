#pragma once
// StockService: sets a product's stock and writes its stock-card line in one
// unit of work, and reads the stock card back.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/database/app_database.h"
#include "features/stock/models/stock_movement_model.h"
#include "features/stock/models/stock_position.h"
#include "shared/product/product_model.h"

namespace dagamo {

inline constexpr int kStockMovementListLimit = 80;

class StockService {
 public:
  explicit StockService(AppDatabase& database) : database_(database) {}

  // The process-wide service over AppDatabase::instance().
  static StockService& instance();

  // The newest movements first (by row id), at most `limit` (all of them
  // without one, for an export); only those of one product when an id is given.
  std::vector<StockMovementModel> getMovements(std::optional<int64_t> productId,
                                               std::optional<int> limit = kStockMovementListLimit);

  // The stock screen's figures over every product whose code or name
  // contains the trimmed query (matched as the catalogue search matches; a
  // blank query: every product), in one aggregate read instead of loading
  // the catalogue: the same figures as StockSummary::of over that list.
  StockSummary getStockSummary(const std::string& query);
  // One page of that list, only the products that pass `filter`: at most
  // `limit` from position `offset` (0 is the first), by name and then id as
  // the catalogue lists them, so that pages neither repeat nor skip. The
  // products come without their units (the stock screen shows none).
  std::vector<ProductModel> getStockPage(const std::string& query, StockFilter filter, int64_t offset, int64_t limit);

  // Sets the product's stock to newStock and writes one movement whose
  // stock_before is product.stock_base: the caller hands in the stock as it is
  // stored at this moment, it is not read again. newStock is stored as given
  // (no clamping, no rounding). A newCostPriceBase of 0 or more also replaces
  // the cost price; a negative or absent one leaves it.
  //
  // With txnExecutor the work runs directly on the caller's open transaction
  // (the caller has already ensured Table::StockMovements), so the caller's rollback also
  // undoes it; without, it runs in a transaction of its own.
  void recordStockAdjustment(const std::string& movementType, const std::string& note, const ProductModel& product,
                             double newStock, std::optional<double> newCostPriceBase = std::nullopt,
                             SQLite::Database* txnExecutor = nullptr);

 private:
  AppDatabase& database_;
};

}  // namespace dagamo

#include "features/stock/services/stock_service.h"

#include "core/database/row.h"
#include "shared/stock/stock_ledger.h"

namespace dagamo {

StockService& StockService::instance() {
  static StockService service(AppDatabase::instance());
  return service;
}

std::vector<StockMovementModel> StockService::getMovements(std::optional<int64_t> productId, std::optional<int> limit) {
  database_.ensureTable(Table::StockMovements);
  auto& db = database_.database();
  const std::string order = " ORDER BY id DESC" + (limit ? " LIMIT " + std::to_string(*limit) : std::string());
  const auto rows = productId
                        ? queryRows(db, "SELECT * FROM stock_movements WHERE product_id = ?" + order, {*productId})
                        : queryRows(db, "SELECT * FROM stock_movements" + order);
  std::vector<StockMovementModel> movements;
  movements.reserve(rows.size());
  for (const auto& row : rows) movements.push_back(StockMovementModel::fromMap(row));
  return movements;
}

void StockService::recordStockAdjustment(const std::string& movementType, const std::string& note,
                                         const ProductModel& product, double newStock,
                                         std::optional<double> newCostPriceBase, SQLite::Database* txnExecutor) {
  if (txnExecutor) {
    writeStockChange(*txnExecutor, movementType, note, product, newStock, newCostPriceBase);
    return;
  }
  database_.ensureTable(Table::StockMovements);
  auto& db = database_.database();
  inTransaction(db, [&] { writeStockChange(db, movementType, note, product, newStock, newCostPriceBase); });
}

}  // namespace dagamo

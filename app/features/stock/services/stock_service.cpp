#include "features/stock/services/stock_service.h"

#include <cmath>

#include "core/database/row.h"
#include "core/utils/app_error.h"
#include "core/utils/date_time.h"
#include "core/utils/number_entry.h"
#include "core/utils/text.h"

namespace dagamo {
namespace {

Value idValue(const std::optional<int64_t>& id) { return id ? Value{*id} : Value{}; }

// The body shared by both ways of running an adjustment; `db` is inside an
// open transaction either way.
void writeAdjustment(SQLite::Database& db, const std::string& movementType, const std::string& note,
                     const ProductModel& product, double newStock, std::optional<double> newCostPriceBase) {
  const double stockBefore = product.stock_base;
  const double qtyChange = newStock - stockBefore;

  Row changes{{"stock_base", newStock}};
  if (newCostPriceBase && *newCostPriceBase >= 0) changes["cost_price"] = *newCostPriceBase;
  // A product deleted meanwhile changes no row; the movement is still logged.
  updateRow(db, "products", changes, "id = ?", {idValue(product.id)});

  const std::string trimmedNote = trim(note);
  insertRow(db, "stock_movements",
            {{"product_id", idValue(product.id)},
             {"product_code", product.code},
             {"product_name", product.name},
             {"movement_type", movementType},
             {"qty_change", qtyChange},
             {"stock_before", stockBefore},
             {"stock_after", newStock},
             {"unit_name", product.base_unit},
             {"note", trimmedNote.empty() ? std::string("-") : trimmedNote},
             {"created_at", LocalDateTime::now().toIso()}});
}

}  // namespace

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
  // A stock beyond what any shop holds is a typing slip or an overflow: it is
  // refused before anything is written, as every screen refuses it.
  if (!(std::fabs(newStock) <= NumberLimits::kStock))
    throw AppError(numberTooLargeMessage("Stok " + product.name, NumberKind::Stock));
  if (txnExecutor) {
    writeAdjustment(*txnExecutor, movementType, note, product, newStock, newCostPriceBase);
    return;
  }
  database_.ensureTable(Table::StockMovements);
  auto& db = database_.database();
  inTransaction(db, [&] { writeAdjustment(db, movementType, note, product, newStock, newCostPriceBase); });
}

}  // namespace dagamo

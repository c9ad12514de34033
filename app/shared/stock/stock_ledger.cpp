#include "shared/stock/stock_ledger.h"

#include <cmath>

#include "core/database/row.h"
#include "core/utils/app_error.h"
#include "core/utils/date_time.h"
#include "core/utils/number_entry.h"
#include "core/utils/text.h"

namespace dagamo {
namespace {

Value idValue(const std::optional<int64_t>& id) { return id ? Value{*id} : Value{}; }

}  // namespace

void writeStockChange(SQLite::Database& transaction, const std::string& movementType, const std::string& note,
                      const ProductModel& product, double newStock, std::optional<double> newCostPriceBase) {
  StatementCache statements(transaction);
  writeStockChange(statements, movementType, note, product, newStock, newCostPriceBase);
}

void writeStockChange(StatementCache& transaction, const std::string& movementType, const std::string& note,
                      const ProductModel& product, double newStock, std::optional<double> newCostPriceBase) {
  // A stock beyond what any shop holds is a typing slip or an overflow: it is
  // refused before anything is written, as every screen refuses it.
  if (!(std::fabs(newStock) <= NumberLimits::kStock))
    throw AppError(numberTooLargeMessage("Stok " + product.name, NumberKind::Stock));
  const double stockBefore = product.stock_base;

  Row changes{{"stock_base", newStock}};
  if (newCostPriceBase && *newCostPriceBase >= 0) changes["cost_price"] = *newCostPriceBase;
  // A product deleted meanwhile changes no row; the movement is still logged.
  updateRow(transaction, "products", changes, "id = ?", {idValue(product.id)});

  const std::string trimmedNote = trim(note);
  insertRow(transaction, "stock_movements",
            {{"product_id", idValue(product.id)},
             {"product_code", product.code},
             {"product_name", product.name},
             {"movement_type", movementType},
             {"qty_change", newStock - stockBefore},
             {"stock_before", stockBefore},
             {"stock_after", newStock},
             {"unit_name", product.base_unit},
             {"note", trimmedNote.empty() ? std::string("-") : trimmedNote},
             {"created_at", LocalDateTime::now().toIso()}});
}

}  // namespace dagamo

/*
 * Converts a database row into a StockMovementModel column by column, giving each missing value a
 * fallback so that the caller always gets a complete line.
 */
#include "features/stock/models/stock_movement_model.h"

namespace dagamo {

StockMovementModel StockMovementModel::fromMap(const Row& row) {
  StockMovementModel movement;
  movement.id = optionalInt(row, "id");
  movement.product_id = optionalInt(row, "product_id");
  // The code has no fallback text: if the column is missing or holds something other than text,
  // product_code stays empty as an optional, which readers must allow for.
  if (auto it = row.find("product_code"); it != row.end())
    if (auto text = std::get_if<std::string>(&it->second)) movement.product_code = *text;
  movement.product_name = textOr(row, "product_name", "");
  movement.movement_type = textOr(row, "movement_type", kMovementOpname);
  movement.qty_change = numberOr(row, "qty_change", 0);
  movement.stock_before = numberOr(row, "stock_before", 0);
  movement.stock_after = numberOr(row, "stock_after", 0);
  movement.unit_name = textOr(row, "unit_name", "pcs");
  movement.note = textOr(row, "note", "");
  movement.created_at = LocalDateTime::parseIsoOrNow(textOr(row, "created_at", ""));
  return movement;
}

}  // namespace dagamo

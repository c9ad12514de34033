/*
 * Turns one stock movement into the short Indonesian texts of a stock card line. The functions
 * keep no state and build on each other: the stock line takes its wording from movementTypeLabel,
 * and the change text takes its sign rule from isStockRise.
 */
#include "features/stock/models/stock_card_texts.h"

#include "core/utils/number_text.h"

namespace dagamo {

std::string movementTypeLabel(const std::string& movementType) {
  if (movementType == kMovementOpname) return "Stok Opname";
  if (movementType == kMovementAdjustIn) return "Penyesuaian (+)";
  if (movementType == kMovementAdjustOut) return "Penyesuaian (-)";
  if (movementType == kMovementPurchase) return "Pembelian";
  if (movementType == kMovementSaleVoid) return "Batal Penjualan";
  if (movementType == kMovementSaleReturn) return "Retur Penjualan";
  if (movementType == kMovementImport) return "Impor Barang";
  // A code without a label here stays visible as it is, so a new movement type still shows
  // something before it gets its own line above.
  return movementType;
}

bool isStockRise(const StockMovementModel& movement) { return movement.qty_change >= 0; }

std::string movementChangeText(const StockMovementModel& movement) {
  const std::string whole = integerPartText(movement.qty_change);
  // Only the plus is added here; a fall is passed on just as integerPartText writes it.
  return isStockRise(movement) ? "+" + whole : whole;
}

std::string movementStockLine(const StockMovementModel& movement) {
  return movementTypeLabel(movement.movement_type) + " • " + integerPartText(movement.stock_before) + " → " +
         integerPartText(movement.stock_after) + " " + movement.unit_name;
}

std::string movementNoteLine(const StockMovementModel& movement) {
  if (movement.note.empty() || movement.note == "-") return "";
  return "Ket: " + movement.note;
}

std::string movementTimeText(const StockMovementModel& movement) { return movement.created_at.format("dd/MM HH:mm"); }

}  // namespace dagamo

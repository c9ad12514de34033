#pragma once
// How a line of the stock card reads: the signed change, the label of its
// movement type with the stock before and after, the note, the time.

#include <string>

#include "features/stock/models/stock_movement_model.h"

namespace dagamo {

// "Stok Opname", "Penyesuaian (+)", "Penyesuaian (-)", "Pembelian", "Impor Barang"; an
// unknown code reads as itself.
std::string movementTypeLabel(const std::string& movementType);

// "+5" for a rise or no change ("+0"), "-12" for a fall: whole base units.
std::string movementChangeText(const StockMovementModel& movement);
bool isStockRise(const StockMovementModel& movement);

// "Penyesuaian (-) • 25 → 0 sak"
std::string movementStockLine(const StockMovementModel& movement);

// "Ket: " + the note; "" when there is no real note (empty or "-").
std::string movementNoteLine(const StockMovementModel& movement);

// "dd/MM HH:mm"
std::string movementTimeText(const StockMovementModel& movement);

}  // namespace dagamo

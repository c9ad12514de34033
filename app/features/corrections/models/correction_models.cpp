/*
 * Computes how much of a sale is left after its returns and what a quantity of one line refunds,
 * from the loaded state alone.
 */
#include "features/corrections/models/correction_models.h"

#include <algorithm>

namespace dagamo {

double SaleCorrectionState::returnedAmount() const {
  double total = 0;
  for (const SaleReturnRecord& record : returns) total += record.refund_amount;
  return total;
}

double SaleCorrectionState::remainingAmount() const { return std::max(0.0, grand_total - returnedAmount()); }

double SaleCorrectionState::refundFor(const CorrectableLine& line, int64_t qty) const {
  if (line.qty <= 0 || qty <= 0) return 0;
  const double lineShare = line.subtotal * static_cast<double>(qty) / static_cast<double>(line.qty);
  // The sale's discount is spread over the lines by their subtotals.
  const double saleFactor = subtotal > 0 ? grand_total / subtotal : 0;
  return lineShare * saleFactor;
}

}  // namespace dagamo

/*
 * Refuses till amounts and piece counts outside their limits by throwing AppError, builds counted
 * cash in one of two forms and puts a money difference into a word. The method text set by the two
 * factories decides whether amount() returns the total or sums the pieces, so the other field is
 * ignored.
 */
#include "features/till/models/till_models.h"

#include <cmath>

#include "core/utils/app_error.h"
#include "core/utils/money.h"
#include "core/utils/thousands_formatter.h"

namespace dagamo {

// NaN makes both comparisons below false, so the finite test has to catch it. Zero and
// kMaxTillAmount itself are accepted.
void checkTillAmount(const std::string& field, double amount) {
  if (!std::isfinite(amount)) throw AppError(field + " tidak valid.");
  if (amount < 0) throw AppError(field + " tidak boleh negatif.");
  if (amount > kMaxTillAmount) throw AppError(numberTooLargeMessage(field, NumberKind::Amount));
}

void checkDenominationPieces(const std::string& field, int64_t pieces) {
  if (pieces < 0) throw AppError("Jumlah " + field + " tidak boleh negatif.");
  if (pieces > kMaxDenominationPieces) throw AppError(numberTooLargeMessage("Jumlah " + field, NumberKind::LineQty));
}

CountedCash CountedCash::ofTotal(double amount) {
  CountedCash counted;
  counted.method = kCountMethodTotal;
  counted.total = amount;
  return counted;
}

CountedCash CountedCash::ofPieces(const std::array<int64_t, kCashDenominations.size()>& pieces) {
  CountedCash counted;
  counted.method = kCountMethodDenominations;
  counted.pieces = pieces;
  return counted;
}

double CountedCash::amount() const {
  if (!byDenomination()) return total;
  double sum = 0;
  // Pieces match kCashDenominations by index: 2 at index 0 and 3 at index 8 give 200000 + 1500 =
  // 201500.
  for (size_t i = 0; i < kCashDenominations.size(); ++i)
    sum += static_cast<double>(pieces[i]) * kCashDenominations[i].value;
  return sum;
}

std::string differenceWord(double difference) {
  const int sign = compareMoney(difference, 0);
  return sign > 0 ? "Lebih" : sign < 0 ? "Kurang" : "Pas";
}

}  // namespace dagamo

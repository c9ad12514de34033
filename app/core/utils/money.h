#pragma once
// How rules compare money. Amounts are doubles in Rupiah and are not rounded
// when they are computed or stored, so sums carry tiny binary errors:
// 118751.1 + 197695.7 is 316446.80000000005, and a balance paid off in parts
// can end at 5.6e-17. No amount a shop handles is finer than one sen (0.01),
// so two amounts that differ by less than half a sen are the same amount.
// Every rule that compares amounts (credit limit, "has debt", cash short,
// change) goes through these helpers, never through < > == on the doubles.

#include <cmath>

namespace dagamo {

// Half a sen: below this two amounts are equal and an amount is zero. Above
// about 10^13 Rupiah the doubles themselves are coarser than this, and the
// comparison is as exact as they are.
inline constexpr double kMoneyTolerance = 0.005;

// -1 when a is less than b, 1 when it is greater, 0 when they are the same
// amount. A NaN is neither less nor greater than anything (0 here), and
// moneyEqual() is false for it.
inline int compareMoney(double a, double b) {
  const double difference = a - b;
  if (difference <= -kMoneyTolerance) return -1;
  if (difference >= kMoneyTolerance) return 1;
  return 0;
}

inline bool moneyEqual(double a, double b) { return std::isfinite(a - b) && compareMoney(a, b) == 0; }
inline bool moneyLess(double a, double b) { return compareMoney(a, b) < 0; }
inline bool moneyGreater(double a, double b) { return compareMoney(a, b) > 0; }

// Zero within half a sen.
inline bool isZeroMoney(double amount) { return moneyEqual(amount, 0.0); }
// At least half a sen above zero: a debt that counts, a discount that shows.
inline bool isPositiveMoney(double amount) { return moneyGreater(amount, 0.0); }

// The amount, or exactly 0 when it is zero within half a sen: what a balance,
// a total or a change is stored and shown as once arithmetic brought it there.
inline double settledMoney(double amount) { return isZeroMoney(amount) ? 0.0 : amount; }

// The amount to the nearest sen, for cutting to whole Rupiah afterwards
// ("Sisa limit: Rp 183553" and not 183552 for 183552.99999999997).
inline double moneyRound(double amount) {
  if (!std::isfinite(amount) || std::fabs(amount) >= 1e15) return amount;  // already coarser than a sen
  return std::round(amount * 100) / 100;
}

}  // namespace dagamo

/*
 * Sets the rules for amounts held as doubles: a difference below half a sen (0.005) counts as
 * none, and comparing, testing for zero and settling must agree on that. Amounts with a real
 * difference keep it, even very large ones.
 */
#include "core/utils/money.h"

#include <gtest/gtest.h>

#include <limits>

namespace dagamo {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(Money, AmountsWithinHalfASenAreTheSame) {
  const double debt = 118751.1 + 197695.7;  // 316446.80000000005 in doubles
  // Makes sure the sum really carries a rounding error; without one the first cases would prove
  // nothing.
  ASSERT_NE(debt, 316446.8);
  const struct {
    double a, b;
    int expected;
  } cases[] = {
      {debt, 316446.8, 0},     {debt + 183553.2, 500000, 0},
      {0.1 + 0.2, 0.3, 0},     {500000.004, 500000, 0},
      {500000.005, 500000, 1},  // a sen is a sen
      {499999.99, 500000, -1}, {-0.004, 0, 0},
      {-0.01, 0, -1},          {1e15 + 0.125, 1e15, 1},  // still finer than a sen up there
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " vs " << c.b);
    EXPECT_EQ(compareMoney(c.a, c.b), c.expected);
    EXPECT_EQ(moneyEqual(c.a, c.b), c.expected == 0);
    EXPECT_EQ(moneyLess(c.a, c.b), c.expected < 0);
    EXPECT_EQ(moneyGreater(c.a, c.b), c.expected > 0);
    // Swapping the arguments must flip the sign, so the tolerance is the same in both directions.
    EXPECT_EQ(compareMoney(c.b, c.a), -c.expected);
  }
}

TEST(Money, ZeroAndDebtFollowTheSameTolerance) {
  const double leftOver = (0.1 + 0.2) - 0.3;  // 5.55e-17
  ASSERT_GT(leftOver, 0);
  EXPECT_TRUE(isZeroMoney(leftOver));
  EXPECT_FALSE(isPositiveMoney(leftOver));
  EXPECT_EQ(settledMoney(leftOver), 0.0);
  EXPECT_EQ(settledMoney(-leftOver), 0.0);
  EXPECT_TRUE(isPositiveMoney(0.01));
  EXPECT_EQ(settledMoney(0.01), 0.01);
  EXPECT_EQ(settledMoney(2999.7), 2999.7);  // amounts are never rounded otherwise
}

TEST(Money, NotANumberIsNeitherZeroNorComparable) {
  // Infinity is not even equal to itself here, unlike with the plain == operator.
  for (double odd : {kNaN, kInf, -kInf}) {
    SCOPED_TRACE(odd);
    EXPECT_FALSE(isZeroMoney(odd));
    EXPECT_FALSE(moneyEqual(odd, odd));
  }
  EXPECT_FALSE(moneyLess(kNaN, 0));
  EXPECT_FALSE(moneyGreater(kNaN, 0));
  EXPECT_FALSE(isPositiveMoney(kNaN));
  EXPECT_TRUE(isPositiveMoney(kInf));
}

// Cut straight to whole rupiah, 183552.99999999997 would become 183552 and lose one; rounded to
// the sen first it is 183553. Fractions of whole sen stay: 1234.9 is unchanged.
TEST(Money, RoundingToTheSenBeforeCuttingToRupiah) {
  const struct {
    double amount, rounded;
  } cases[] = {
      {183552.99999999997, 183553},
      {500000 - (118751.1 + 197695.7), 183553.2},
      {1234.9, 1234.9},
      {-0.5, -0.5},
      {-1e-10, 0},
      {2e15 + 0.5, 2e15 + 0.5},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(moneyRound(c.amount), c.rounded) << c.amount;
}

}  // namespace
}  // namespace dagamo

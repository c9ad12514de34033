/*
 * Checks the customer calculations on plain values, without a database or a screen. One group adds
 * up debts, picks the debtors and limits a repayment; the other turns the typed form texts into a
 * CustomerModel. customerFromForm has three outcomes that the tests keep apart: no value for a
 * blank name, an AppError for a number it refuses, and otherwise a record that takes id and debt
 * from the existing customer if there is one.
 */
#include "features/customers/models/customer_ledger.h"

#include <gtest/gtest.h>

#include "core/utils/app_error.h"

namespace dagamo {
namespace {

// The id is just the length of the name, so "Budi" and "Cici" both get 4. Tests that care about
// the id set their own.
CustomerModel customer(const std::string& name, double debt) {
  CustomerModel c;
  c.id = static_cast<int64_t>(name.size());
  c.name = name;
  c.debt_balance = debt;
  return c;
}

// 50000 + 0 + 12500.5 = 62500.5. A customer with zero debt adds nothing to the sum and is not
// counted as a debtor.
TEST(CustomerLedger, SumsTheReceivableAndCountsOnlyCustomersWithDebt) {
  const std::vector<CustomerModel> list{customer("Ani", 50000), customer("Budi", 0), customer("Cici", 12500.5)};
  const ReceivableSummary summary = summarizeReceivables(list);
  EXPECT_DOUBLE_EQ(summary.totalReceivable, 62500.5);
  EXPECT_EQ(summary.debtorCount, 2);
  const auto debtors = debtorsOnly(list);
  ASSERT_EQ(debtors.size(), 2u);
  EXPECT_EQ(debtors[0].name, "Ani");
  EXPECT_EQ(debtors[1].name, "Cici");

  EXPECT_EQ(summarizeReceivables({}).debtorCount, 0);
  EXPECT_TRUE(debtorsOnly({customer("Budi", 0)}).empty());
}

TEST(CustomerLedger, ARepaymentIsLoweredToTheBalance) {
  const CustomerModel siti = customer("Siti", 50000);
  EXPECT_DOUBLE_EQ(debtPaymentAmount(siti, 20000), 20000);
  EXPECT_DOUBLE_EQ(debtPaymentAmount(siti, 50000), 50000);
  // 70000 offered against a debt of 50000 is taken as 50000, so the balance cannot turn negative.
  EXPECT_DOUBLE_EQ(debtPaymentAmount(siti, 70000), 50000);
}

TEST(CustomerLedger, TheFormRefusesABlankNameAndTrimsTheTexts) {
  CustomerFormInput input;
  input.name = "   ";
  EXPECT_FALSE(customerFromForm(std::nullopt, input).has_value());
  input.name = "  Bu Ani ";
  input.phone = " 0812 ";
  // The dot groups thousands, so this is five hundred thousand and not 500.
  input.limitText = "500.000";
  const auto saved = customerFromForm(std::nullopt, input);
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(saved->name, "Bu Ani");
  EXPECT_EQ(saved->phone, "0812");
  // Without an existing customer there is no id yet and the debt starts at zero. The membership
  // values checked below were not set in the input, so they are its defaults.
  EXPECT_FALSE(saved->id.has_value());
  EXPECT_DOUBLE_EQ(saved->debt_balance, 0);
  EXPECT_DOUBLE_EQ(saved->debt_limit, 500000);
  EXPECT_TRUE(saved->is_member);
  EXPECT_EQ(saved->member_type, "ECER");
}

TEST(CustomerLedger, TheFormKeepsIdAndBalanceAndStoresANonMemberAsEcer) {
  CustomerModel existing = customer("Siti", 75000);
  existing.id = 9;
  existing.is_member = true;
  existing.member_type = "GROSIR";
  existing.points_balance = 120;

  CustomerFormInput input;
  input.name = "Siti";
  // With the switch off the chosen type is not kept: GROSIR is stored as ECER. The points come
  // from the form, so 80 replaces the 120 on record, while the debt is carried over.
  input.is_member = false;
  input.member_type = "GROSIR";
  input.pointsText = "80";
  input.limitText = "";
  const auto saved = customerFromForm(existing, input);
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(saved->id, 9);
  EXPECT_DOUBLE_EQ(saved->debt_balance, 75000);
  EXPECT_FALSE(saved->is_member);
  EXPECT_EQ(saved->member_type, "ECER");
  EXPECT_FALSE(saved->isWholesale());
  EXPECT_EQ(saved->points_balance, 80);
  EXPECT_DOUBLE_EQ(saved->debt_limit, 0);

  // The same input with the switch on keeps the type, so the switch alone decides it.
  input.is_member = true;
  EXPECT_EQ(customerFromForm(existing, input)->member_type, "GROSIR");
}

TEST(CustomerLedger, PointsAndLimitPastTheLimitsAreRefusedNotStoredAsZero) {
  const struct {
    const char* points;
    const char* limit;
    const char* error;  // empty: saved
  } cases[] = {
      {"", "", ""},
      {"1,5", "500.000", "Saldo Poin harus bilangan bulat, tanpa koma."},
      {"99999999999999999999", "0", "Saldo Poin terlalu besar (maksimal 999.999.999.999)."},
      {"abc", "0", "Saldo Poin harus berupa angka."},
      {"0", "1.000.000.000.000", "Batas Maks. Kasbon terlalu besar (maksimal 999.999.999.999)."},
  };
  for (const auto& c : cases) {
    CustomerFormInput input;
    input.name = "Ani";
    input.pointsText = c.points;
    input.limitText = c.limit;
    if (*c.error == '\0') {
      EXPECT_EQ(customerFromForm(std::nullopt, input)->points_balance, 0) << c.points;
      continue;
    }
    try {
      customerFromForm(std::nullopt, input);
      ADD_FAILURE() << "accepted " << c.points << " / " << c.limit;
    } catch (const AppError& error) {
      EXPECT_EQ(error.message(), c.error);
    }
  }
  // A limit with sen shown as "1.234,568" and left alone stays exactly as stored.
  CustomerModel existing;
  existing.id = 4;
  existing.name = "Ani";
  existing.debt_limit = 1234.5678;
  CustomerFormInput input;
  input.name = "Ani";
  input.pointsText = "0";
  input.limitText = "1.234,568";
  // An exact comparison on purpose: reading the shown text again would give 1234.568 and lose the
  // last decimal.
  EXPECT_EQ(customerFromForm(existing, input)->debt_limit, 1234.5678);
}

}  // namespace
}  // namespace dagamo

/*
 * Checks the customer service against a real SQLite database: seeding, searching, saving, paying
 * debts, listing payments and deleting. Tests act through the service, then check the result
 * either by reading it back through the service or by raw SQL on the same database, which shows
 * what is stored rather than what a loaded record says. Rows the service would not write itself
 * are also inserted by raw SQL. The stored debt balance links the topics: payments lower it, and
 * deletion depends on it. Several tests count exact rows, so they rely on starting with no
 * customers and no payments.
 */
#include "features/customers/services/customer_service.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/utils/app_error.h"
#include "core/utils/date_time.h"
#include "support/domain_fixture.h"

namespace dagamo {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// Leaves the id unset, so saving the result inserts a new row. Fields not set here keep the
// model's defaults.
CustomerModel customer(const std::string& name, const std::string& phone = "", double debt = 0) {
  CustomerModel c;
  c.name = name;
  c.phone = phone;
  c.is_member = true;
  c.debt_balance = debt;
  return c;
}

// Keeps the order of the list, so comparing with ElementsAre checks the sorting as well as the
// contents.
std::vector<std::string> names(const std::vector<CustomerModel>& list) {
  std::vector<std::string> out;
  for (const auto& c : list) out.push_back(c.name);
  return out;
}

class CustomerServiceTest : public test::DatabaseTest {
 protected:
  // Stores a customer and returns it as read back, with its id.
  CustomerModel stored(const CustomerModel& c) {
    // Saving returns no id here, so the row is found again by name. The first match wins, so a
    // test must use a different name for each customer it stores, or clear the table in between.
    service.saveCustomer(c);
    for (auto& read : service.getAllCustomers(""))
      if (read.name == c.name) return read;
    ADD_FAILURE() << "not stored: " << c.name;
    return c;
  }
  // Looks up by id instead of name, so it picks the right row even after a rename or among equal
  // names.
  CustomerModel reread(int64_t id) {
    for (auto& read : service.getAllCustomers(""))
      if (read.id == id) return read;
    ADD_FAILURE() << "no customer " << id;
    return {};
  }
  // Reads the column directly, so a check on the balance does not depend on how the service turns
  // rows into records.
  double storedDebt(int64_t id) {
    return db().execAndGet("SELECT debt_balance FROM customers WHERE id = " + std::to_string(id)).getDouble();
  }

  CustomerService service{database};
};

TEST_F(CustomerServiceTest, SeedingAddsTheTwoSampleCustomersOnlyToAnEmptyTable) {
  // The second call finds a filled table and must add nothing; if it did, the size check below
  // would see more than two rows.
  service.seedInitialCustomerIfEmpty();
  service.seedInitialCustomerIfEmpty();
  const auto all = service.getAllCustomers();
  ASSERT_EQ(all.size(), 2u);
  // The id is copied from the row itself, so the comparison covers every field except the
  // generated id.
  EXPECT_EQ(all[0],
            (CustomerModel{all[0].id, "Bu Siti (Warung)", "081234567890", true, "GROSIR", 120, 50000, 1000000}));
  EXPECT_EQ(all[1], (CustomerModel{all[1].id, "Pak Budi", "085711223344", true, "ECER", 45, 0, 500000}));
  EXPECT_TRUE(all[0].isWholesale());
  EXPECT_FALSE(all[1].isWholesale());
}

TEST_F(CustomerServiceTest, SeedingLeavesAnExistingCustomerListAlone) {
  service.saveCustomer(customer("Bu Ani"));
  service.seedInitialCustomerIfEmpty();
  EXPECT_THAT(names(service.getAllCustomers()), ElementsAre("Bu Ani"));
}

TEST_F(CustomerServiceTest, SearchMatchesNameOrPhoneIgnoringAsciiCaseOrderedByCharacterCode) {
  service.saveCustomer(customer("andi", "0811"));
  service.saveCustomer(customer("Budi Santoso", "085711223344"));
  service.saveCustomer(customer("Citra", "0899"));
  service.saveCustomer(customer("Zaenal"));

  // The query is trimmed before matching: "   " acts like an empty query and lists everybody,
  // while " an " becomes "an" and finds "Santoso" and "andi". "1122" matches inside the phone
  // number.
  const struct {
    const char* query;
    std::vector<std::string> expected;
  } cases[] = {
      {"", {"Budi Santoso", "Citra", "Zaenal", "andi"}},  // upper-case initials first
      {"   ", {"Budi Santoso", "Citra", "Zaenal", "andi"}},
      {"1122", {"Budi Santoso"}},
      {"BUDI", {"Budi Santoso"}},
      {" an ", {"Budi Santoso", "andi"}},
      {"tidak ada", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(names(service.getAllCustomers(c.query)), c.expected) << c.query;
}

// Only a stored 1 counts as member: 2 and NULL both read as false, while leaving the column out
// gives true. A missing phone reads as empty text, and a missing or NULL limit as 500000.
TEST_F(CustomerServiceTest, RowsAreReadWithTheRecordsDefaults) {
  const struct {
    const char* insert;
    bool isMember;
    std::string phone;
    double limit;
  } cases[] = {
      {"INSERT INTO customers (name, is_member, member_type) VALUES ('A', 2, 'GROSIR')", false, "", 500000},
      {"INSERT INTO customers (name, is_member) VALUES ('B', NULL)", false, "", 500000},
      {"INSERT INTO customers (name, phone, debt_limit) VALUES ('C', '0812', NULL)", true, "0812", 500000},
      {"INSERT INTO customers (name, is_member, debt_limit) VALUES ('D', '1', 750000)", true, "", 750000},
  };
  for (const auto& c : cases) {
    // Each case needs its row to be the only one, because the checks look at all[0].
    db().exec("DELETE FROM customers");
    db().exec(c.insert);
    const auto all = service.getAllCustomers();
    ASSERT_EQ(all.size(), 1u) << c.insert;
    EXPECT_EQ(all[0].is_member, c.isMember) << c.insert;
    EXPECT_EQ(all[0].phone, c.phone) << c.insert;
    EXPECT_EQ(all[0].debt_limit, c.limit) << c.insert;
    // Case A is the telling one: its type is GROSIR, but with is_member 2 it is no member and so
    // not wholesale.
    EXPECT_FALSE(all[0].isWholesale()) << c.insert;
  }
}

TEST_F(CustomerServiceTest, ANonMemberIsStoredAsZeroAndNeverCountsAsWholesale) {
  CustomerModel c = customer("Pak Joko");
  c.is_member = false;
  c.member_type = "GROSIR";
  const CustomerModel read = stored(c);
  EXPECT_EQ(count("SELECT is_member FROM customers"), 0);
  EXPECT_FALSE(read.isWholesale());
}

TEST_F(CustomerServiceTest, SavingWithAnIdRewritesEveryColumnAndAMissingIdIsIgnored) {
  CustomerModel c = stored(customer("Bu Rina", "0813", 1000));
  c.phone = "0822";
  c.member_type = "GROSIR";
  c.points_balance = 9;
  c.debt_balance = 0;  // the form writes the balance it has loaded
  c.debt_limit = 250000;
  // The record carries an id now, so this updates the existing row instead of inserting a second
  // one.
  service.saveCustomer(c);
  EXPECT_EQ(reread(*c.id), c);

  CustomerModel ghost = c;
  // An id that matches no row: the save must neither throw nor fall back to inserting, so "Hantu"
  // must not appear in the list.
  ghost.id = *c.id + 100;
  ghost.name = "Hantu";
  EXPECT_NO_THROW(service.saveCustomer(ghost));
  EXPECT_THAT(names(service.getAllCustomers()), ElementsAre("Bu Rina"));
}

// The balance stops at zero but the log keeps what was handed over: 70000 paid on 50000 stores 0
// and logs 70000. Notes are trimmed, and one that is empty or only whitespace becomes "Cicilan
// Kasbon".
TEST_F(CustomerServiceTest, PayingLowersTheStoredDebtNotBelowZeroAndLogsTheFullAmount) {
  const struct {
    double balance;
    double amount;
    const char* note;
    double expectedBalance;
    const char* expectedNote;
  } cases[] = {
      {50000, 20000, "", 30000, "Cicilan Kasbon"},
      {50000, 70000, "  Lunas  ", 0, "Lunas"},
      {50000, 50000, " \t ", 0, "Cicilan Kasbon"},
      {1234.5, 0.5, "sisa", 1234, "sisa"},
  };
  for (const auto& c : cases) {
    db().exec("DELETE FROM customers");
    // Payments outlive their customer, so they are cleared separately; otherwise the log could
    // hold entries from the previous case.
    db().exec("DELETE FROM debt_payments");
    const CustomerModel who = stored(customer("Pelanggan Uji", "", c.balance));
    service.payDebt(who, c.amount, c.note);
    EXPECT_EQ(storedDebt(*who.id), c.expectedBalance) << c.amount;
    const auto log = service.getDebtPayments(who.id);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].amount, c.amount);
    EXPECT_EQ(log[0].note, c.expectedNote);
    EXPECT_EQ(log[0].customer_id, who.id);
    EXPECT_EQ(log[0].customer_name, "Pelanggan Uji");
  }
}

// Sums of decimal fractions in floating point can leave a tiny remainder after full payment.
// Anything under half a sen must be stored as exactly 0, while a real remainder of 0.01 must
// survive.
TEST_F(CustomerServiceTest, ABalancePaidOffToWithinHalfASenIsStoredAsZero) {
  const struct {
    const char* name;
    std::vector<double> debts;     // on-account sales, added up in the file as a sale adds them
    std::vector<double> payments;  // in order
    double expectedBalance;
  } cases[] = {
      {"two sales, one payment", {118751.1, 197695.7}, {316446.8}, 0},  // 5.8e-11 would be left
      {"paid in three parts", {0.1, 0.2}, {0.1, 0.1, 0.1}, 0},          // 5.6e-17 would be left
      {"a sen still owed", {118751.1, 197695.7}, {316446.79}, 0.01},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    db().exec("DELETE FROM customers");
    const CustomerModel who = stored(customer("Pelanggan Uji"));
    // The additions run inside SQLite, so the rounding error arises in the stored value. The
    // record in "who" still says 0, and the payments below work all the same because they use the
    // stored balance.
    for (double debt : c.debts)
      db().exec("UPDATE customers SET debt_balance = debt_balance + " + std::to_string(debt) +
                " WHERE id = " + std::to_string(*who.id));
    for (double payment : c.payments) service.payDebt(who, payment, "");
    if (c.expectedBalance == 0) {
      // Exact comparison on purpose: a leftover such as 5.6e-17 has to fail here.
      EXPECT_EQ(storedDebt(*who.id), 0.0);
      EXPECT_FALSE(reread(*who.id).hasDebt());
    } else {
      EXPECT_NEAR(storedDebt(*who.id), c.expectedBalance, 1e-9);
      EXPECT_TRUE(reread(*who.id).hasDebt());
    }
  }
}

// The limit is inclusive: 0.005 is a debt, 0.004 is not.
TEST(CustomerModelTest, HasDebtFromHalfASen) {
  const struct {
    double balance;
    bool hasDebt;
  } cases[] = {{0, false}, {5.6e-17, false}, {0.004, false}, {0.005, true}, {0.01, true}, {316446.8, true}};
  for (const auto& c : cases) {
    CustomerModel who;
    who.debt_balance = c.balance;
    EXPECT_EQ(who.hasDebt(), c.hasDebt) << c.balance;
  }
}

TEST_F(CustomerServiceTest, PaymentsApplyToTheStoredBalanceNotToTheRecordPassedIn) {
  const CustomerModel loaded = stored(customer("Bu Siti", "", 50000));
  service.payDebt(loaded, 10000, "");
  // Working from the record would store 40000 again; working from the row gives 50000 - 10000 -
  // 10000 = 30000.
  service.payDebt(loaded, 10000, "");  // the same stale record, still saying 50000
  EXPECT_EQ(storedDebt(*loaded.id), 30000);
  EXPECT_EQ(service.getDebtPayments(loaded.id).size(), 2u);
}

TEST_F(CustomerServiceTest, PayingNothingOrForAnUnsavedCustomerHasNoEffect) {
  const CustomerModel who = stored(customer("Bu Siti", "", 50000));
  CustomerModel unsaved = who;
  unsaved.id.reset();
  // A negative amount must be ignored too, since subtracting -5000 would raise the debt to 55000.
  for (double amount : {0.0, -5000.0}) service.payDebt(who, amount, "x");
  service.payDebt(unsaved, 10000, "x");
  EXPECT_EQ(storedDebt(*who.id), 50000);
  EXPECT_EQ(count("SELECT COUNT(*) FROM debt_payments"), 0);
}

TEST_F(CustomerServiceTest, PaymentTimeIsTheLocalClockAsIsoText) {
  // A fixed clock makes the exact text predictable, down to the six digits of the fraction. The
  // same value must come back when the text is parsed on reading.
  setClockForTesting([] { return LocalDateTime{2024, 5, 1, 13, 45, 12, 345678}; });
  const CustomerModel who = stored(customer("Bu Siti", "", 50000));
  service.payDebt(who, 1000, "");
  EXPECT_EQ(db().execAndGet("SELECT paid_at FROM debt_payments").getString(), "2024-05-01T13:45:12.345678");
  EXPECT_EQ(service.getDebtPayments(std::nullopt).at(0).paid_at, (LocalDateTime{2024, 5, 1, 13, 45, 12, 345678}));
}

TEST_F(CustomerServiceTest, AFailingPaymentInsertLeavesTheBalanceAsItWas) {
  const CustomerModel who = stored(customer("Bu Siti", "", 50000));
  // The trigger can only be created on a table that exists, so the table is ensured first.
  database.ensureTable(Table::DebtPayments);
  db().exec(
      "CREATE TEMP TRIGGER refuse_payment BEFORE INSERT ON debt_payments "
      "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  // The error must reach the caller, and the lowered balance and the log entry must stand or fall
  // together: 50000 remains, not 30000.
  EXPECT_THROW(service.payDebt(who, 20000, ""), SQLite::Exception);
  EXPECT_EQ(storedDebt(*who.id), 50000);
}

TEST_F(CustomerServiceTest, PaymentListShowsTheNewestSixtyOfOneOrAllCustomers) {
  const CustomerModel a = stored(customer("Bu Ani", "", 1e9));
  const CustomerModel b = stored(customer("Pak Bob", "", 1e9));
  // Odd amounts go to a (31 payments) and even ones to b (30). The opening debts of 1e9 are far
  // larger than the sums paid.
  for (int i = 1; i <= 61; ++i) service.payDebt(i % 2 ? a : b, i, "");  // amount = order of payment

  const auto all = service.getDebtPayments(std::nullopt);
  ASSERT_EQ(all.size(), 60u);
  EXPECT_EQ(all.front().amount, 61);
  EXPECT_EQ(all.back().amount, 2);  // the oldest payment fell off
  // Strictly falling ids prove newest-first order without duplicates.
  for (size_t i = 1; i < all.size(); ++i) EXPECT_GT(*all[i - 1].id, *all[i].id);

  const auto ofBob = service.getDebtPayments(b.id);
  ASSERT_EQ(ofBob.size(), 30u);
  for (const auto& p : ofBob) {
    EXPECT_EQ(p.customer_id, b.id);
    EXPECT_EQ(p.customer_name, "Pak Bob");
  }
}

TEST_F(CustomerServiceTest, PaymentsOfADeletedCustomerStayAndShowThePlaceholderName) {
  const CustomerModel who = stored(customer("Bu Siti", "", 5000));
  service.payDebt(who, 5000, "");  // paid off: the customer may go
  // Deleting is possible only because the debt is now 0. The payment row keeps its customer_id,
  // but there is no name left to look up, so the list shows "Pelanggan".
  service.deleteCustomer(*who.id);
  EXPECT_TRUE(service.getAllCustomers().empty());
  const auto log = service.getDebtPayments(std::nullopt);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].customer_name, "Pelanggan");
  EXPECT_EQ(log[0].customer_id, who.id);
}

TEST_F(CustomerServiceTest, ACustomerWhoStillOwesIsNotDeleted) {
  const CustomerModel siti = stored(customer("Bu Siti", "", 84000));
  // Caught by hand rather than with EXPECT_THROW, because the message is checked as well: it names
  // the customer and writes 84000 as "84.000".
  try {
    service.deleteCustomer(*siti.id);
    ADD_FAILURE() << "deleted with debt";
  } catch (const AppError& error) {
    EXPECT_EQ(error.message(),
              "Bu Siti masih punya kasbon Rp 84.000. Lunasi dulu lewat tombol \"Bayar\", baru pelanggan ini dapat "
              "dihapus.");
  }
  EXPECT_THAT(names(service.getAllCustomers()), ElementsAre("Bu Siti"));

  // The stored balance decides: a record loaded before a sale on account says 0.
  const CustomerModel budi = stored(customer("Pak Budi"));
  db().exec("UPDATE customers SET debt_balance = 12500 WHERE id = " + std::to_string(*budi.id));
  EXPECT_THROW(service.deleteCustomer(*budi.id), AppError);

  // Paid off, or left with less than half a sen, the customer may go; an unknown id is no error.
  service.payDebt(reread(*budi.id), 12500, "");
  // 0.004 lies under the half-sen limit, so it does not block deletion although it is not exactly
  // zero.
  db().exec("UPDATE customers SET debt_balance = 0.004 WHERE id = " + std::to_string(*siti.id));
  service.deleteCustomer(*budi.id);
  service.deleteCustomer(*siti.id);
  EXPECT_NO_THROW(service.deleteCustomer(987654));
  EXPECT_TRUE(service.getAllCustomers().empty());
}

TEST_F(CustomerServiceTest, ADatabaseWithoutThePaymentTableGetsOneWithoutForeignKey) {
  db().exec("DROP TABLE debt_payments");
  // Reading the list is enough to create the missing table; it returns an empty list instead of
  // failing.
  EXPECT_TRUE(service.getDebtPayments(std::nullopt).empty());
  const std::string sql =
      db().execAndGet("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'debt_payments'").getString();
  EXPECT_THAT(sql, Not(HasSubstr("FOREIGN")));
  std::vector<std::string> columns;
  // In each row of table_info, column 1 is the name and column 2 the declared type.
  SQLite::Statement info(db(), "PRAGMA table_info(debt_payments)");
  while (info.executeStep()) columns.push_back(info.getColumn(1).getString() + " " + info.getColumn(2).getString());
  EXPECT_THAT(columns, ElementsAre("id INTEGER", "customer_id INTEGER", "paid_at TEXT", "amount REAL", "note TEXT"));

  // The first-open table is kept as it is.
  database.ensureTable(Table::DebtPayments);
  EXPECT_EQ(count("SELECT COUNT(*) FROM sqlite_master WHERE name = 'debt_payments'"), 1);
}

// The payment table has two possible forms: the first-open one has a foreign key, the one the
// service creates when the table is missing has none. Ensuring an existing table must not swap one
// for the other.
TEST_F(CustomerServiceTest, AnExistingPaymentTableIsLeftInItsFirstOpenForm) {
  database.ensureTable(Table::DebtPayments);
  EXPECT_THAT(db().execAndGet("SELECT sql FROM sqlite_master WHERE name = 'debt_payments'").getString(),
              HasSubstr("FOREIGN KEY"));
}

}  // namespace
}  // namespace dagamo

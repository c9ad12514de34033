#include "core/database/app_database.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

#include "core/database/row.h"
#include "core/utils/app_error.h"
#include "support/domain_fixture.h"

namespace dagamo {
namespace {

using test::DatabaseTest;

std::string describeColumns(SQLite::Database& db, const std::string& table) {
  // name type notnull default pk, one column per line, in table order.
  std::string out;
  for (const auto& row : queryRows(db, "PRAGMA table_info(" + table + ")")) {
    out += requireText(row, "name") + " " + requireText(row, "type") + " " + std::to_string(intOr(row, "notnull", 0)) +
           " " + textOr(row, "dflt_value", "-") + " " + std::to_string(intOr(row, "pk", 0)) + "\n";
  }
  return out;
}

// Lists the keys as declared, which SQLite reports whether or not it enforces them. A line reads
// like "product_id->products.id CASCADE".
std::string describeForeignKeys(SQLite::Database& db, const std::string& table) {
  std::string out;
  for (const auto& row : queryRows(db, "PRAGMA foreign_key_list(" + table + ")"))
    out += requireText(row, "from") + "->" + requireText(row, "table") + "." + requireText(row, "to") + " " +
           requireText(row, "on_delete") + "\n";
  return out;
}

TEST_F(DatabaseTest, FirstOpenCreatesTheSixTablesExactly) {
  auto& conn = db();
  std::vector<std::string> tables;
  // Ordering by rowid gives the order of creation, so the comparison below checks that too. The
  // name filter drops SQLite's own tables, such as the sqlite_sequence that AUTOINCREMENT brings.
  for (const auto& row : queryRows(
           conn, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY rowid"))
    tables.push_back(requireText(row, "name"));
  // The six, and the per-day cost of goods the database keeps for the reports.
  EXPECT_EQ(tables, (std::vector<std::string>{"products", "product_units", "customers", "sales", "sale_items",
                                              "debt_payments", "sale_days"}));
  EXPECT_EQ(conn.execAndGet("PRAGMA user_version").getInt(), 1);
  // Enforcement is off on this connection, so the CASCADE rules checked further down are declared
  // but do not act when a row is deleted.
  EXPECT_EQ(conn.execAndGet("PRAGMA foreign_keys").getInt(), 0);
  // No view; the triggers are those of the per-day costs, and the only
  // indexes beside the tables' own are those every open makes sure of (they
  // change no table).
  EXPECT_EQ(count("SELECT COUNT(*) FROM sqlite_master WHERE type = 'view'"), 0);
  // The expected number comes from the same list the program offers, so adding a trigger there
  // needs no change here.
  EXPECT_EQ(count("SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger'"),
            static_cast<long long>(saleDayTriggers().size()));
  // Indexes that SQLite makes itself for UNIQUE constraints have a NULL sql column; the condition
  // leaves them out and counts just those made by a CREATE INDEX.
  EXPECT_EQ(count("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL"),
            static_cast<long long>(openIndexes().size()));

  EXPECT_EQ(describeColumns(conn, "products"),
            "id INTEGER 0 - 1\ncode TEXT 1 - 0\nname TEXT 1 - 0\nbase_unit TEXT 1 - 0\n"
            "stock_base REAL 0 0 0\ncost_price REAL 0 0 0\n");
  EXPECT_EQ(describeColumns(conn, "product_units"),
            "id INTEGER 0 - 1\nproduct_id INTEGER 1 - 0\nunit_name TEXT 1 - 0\nconversion_qty REAL 1 1 0\n"
            "barcode TEXT 0 - 0\nprice_general REAL 1 - 0\nprice_member REAL 1 - 0\n");
  EXPECT_EQ(describeColumns(conn, "customers"),
            "id INTEGER 0 - 1\nname TEXT 1 - 0\nphone TEXT 0 - 0\nis_member INTEGER 0 1 0\n"
            "member_type TEXT 1 'ECER' 0\npoints_balance INTEGER 0 0 0\ndebt_balance REAL 0 0 0\n"
            "debt_limit REAL 0 500000 0\n");
  EXPECT_EQ(describeColumns(conn, "sales"),
            "id INTEGER 0 - 1\ninvoice_no TEXT 1 - 0\ncreated_at TEXT 1 - 0\ncustomer_id INTEGER 0 - 0\n"
            "subtotal REAL 1 - 0\ndiscount_value REAL 0 0 0\ngrand_total REAL 1 - 0\npay_amount REAL 1 - 0\n"
            "change_amount REAL 1 - 0\npayment_method TEXT 1 - 0\npoints_earned INTEGER 0 0 0\nnote TEXT 0 - 0\n");
  EXPECT_EQ(describeColumns(conn, "sale_items"),
            "id INTEGER 0 - 1\nsale_id INTEGER 1 - 0\nproduct_id INTEGER 1 - 0\nunit_name TEXT 1 - 0\n"
            "conversion_qty REAL 1 - 0\nqty REAL 1 - 0\nunit_price REAL 1 - 0\ndiscount REAL 0 0 0\n"
            "subtotal REAL 1 - 0\n");
  EXPECT_EQ(describeColumns(conn, "debt_payments"),
            "id INTEGER 0 - 1\ncustomer_id INTEGER 1 - 0\npaid_at TEXT 1 - 0\namount REAL 1 - 0\nnote TEXT 0 - 0\n");
  EXPECT_EQ(describeForeignKeys(conn, "product_units"), "product_id->products.id CASCADE\n");
  EXPECT_EQ(describeForeignKeys(conn, "sale_items"), "sale_id->sales.id CASCADE\n");
  EXPECT_EQ(describeForeignKeys(conn, "debt_payments"), "customer_id->customers.id NO ACTION\n");
  // AUTOINCREMENT keeps ids from being reused.
  EXPECT_EQ(count("SELECT COUNT(*) FROM sqlite_master WHERE name = 'sqlite_sequence'"), 1);
}

TEST_F(DatabaseTest, DefaultsUniquenessAndForeignKeysLeftOff) {
  auto& conn = db();
  conn.exec("INSERT INTO customers (name) VALUES ('Ani')");
  auto row = queryRows(conn, "SELECT * FROM customers").at(0);
  EXPECT_EQ(requireText(row, "member_type"), "ECER");
  EXPECT_EQ(requireNumber(row, "debt_limit"), 500000);
  // The fallback -1 differs from every default expected here, so a NULL in the column cannot pass
  // as the right value.
  EXPECT_EQ(intOr(row, "is_member", -1), 1);
  EXPECT_EQ(intOr(row, "points_balance", -1), 0);
  EXPECT_EQ(requireNumber(row, "debt_balance"), 0);

  conn.exec("INSERT INTO products (code, name, base_unit) VALUES ('A1', 'Apel', 'pcs')");
  // The name differs and just the code repeats, so the refusal must come from the uniqueness of
  // the code.
  EXPECT_THROW(conn.exec("INSERT INTO products (code, name, base_unit) VALUES ('A1', 'Lain', 'pcs')"),
               SQLite::Exception);
  conn.exec(
      "INSERT INTO sales (invoice_no, created_at, subtotal, grand_total, pay_amount, change_amount, payment_method) "
      "VALUES ('TRX-1', 'x', 1, 1, 1, 0, 'TUNAI')");
  EXPECT_THROW(conn.exec("INSERT INTO sales (invoice_no, created_at, subtotal, grand_total, pay_amount, change_amount, "
                         "payment_method) VALUES ('TRX-1', 'x', 1, 1, 1, 0, 'TUNAI')"),
               SQLite::Exception);

  // Deleting a customer with payments succeeds and leaves the payments.
  conn.exec("INSERT INTO debt_payments (customer_id, paid_at, amount) VALUES (1, 'x', 1000)");
  // With foreign keys enforced, the NO ACTION rule of debt_payments would refuse this delete,
  // because a payment still points at customer 1.
  conn.exec("DELETE FROM customers WHERE id = 1");
  EXPECT_EQ(count("SELECT COUNT(*) FROM debt_payments"), 1);
  // The table is empty again at this point, so without AUTOINCREMENT Budi would get id 1 and the
  // payment left behind would seem to be his.
  conn.exec("INSERT INTO customers (name) VALUES ('Budi')");
  EXPECT_EQ(count("SELECT id FROM customers"), 2);  // the id 1 is never reused
}

// A statement kept for reuse starts afresh each time it is asked for: a
// query left half read runs again from its first row, and values bound
// before do not carry over.
TEST_F(DatabaseTest, AReusedStatementStartsAfresh) {
  StatementCache statements(db());
  for (const char* code : {"A1", "B2", "C3"})
    insertRow(statements, "products",
              {{"code", std::string(code)}, {"name", std::string("x")}, {"base_unit", std::string("pcs")}});
  EXPECT_EQ(count("SELECT COUNT(*) FROM products"), 3);

  const std::string sql = "SELECT code FROM products WHERE code >= ? ORDER BY code";
  // The cache hands out a reference to its own statement, so a second get() with the same text
  // also resets what this reference sees. Finish with one use before asking for the same SQL
  // again.
  SQLite::Statement& first = statements.get(sql);
  first.bind(1, "A");
  ASSERT_TRUE(first.executeStep());
  EXPECT_EQ(first.getColumn(0).getString(), "A1");  // left after one row
  SQLite::Statement& again = statements.get(sql);
  EXPECT_EQ(&again, &first);
  EXPECT_FALSE(again.executeStep());  // nothing bound: NULL matches no code
  // SQLite refuses to bind to a statement that has been stepped and not reset, so this must come
  // before the next bind.
  again.reset();
  // "A1" sorts before "B" and "B2" after it, so the first row proves that the new value is in
  // force.
  again.bind(1, "B");
  ASSERT_TRUE(again.executeStep());
  EXPECT_EQ(again.getColumn(0).getString(), "B2");

  // Two updates of the same shape, with different values. Had the second run with the first one's
  // values, it would still report one changed row, but A1 would keep 'x' and the count below would
  // be 2 instead of 1.
  EXPECT_EQ(updateRow(statements, "products", {{"name", std::string("y")}}, "code = ?", {std::string("C3")}), 1);
  EXPECT_EQ(updateRow(statements, "products", {{"name", std::string("z")}}, "code = ?", {std::string("A1")}), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM products WHERE name = 'x'"), 1);
}

TEST(AppDatabase, ReopeningKeepsTheFileAndAHigherVersionIsSetBackToOne) {
  test::TempDir temp;
  auto folder = [&] { return temp.path(); };
  {
    // The inner block ends the first holder before the second one opens the file, so the second
    // really goes through an open of an existing database.
    AppDatabase first(folder);
    first.database().exec("INSERT INTO products (code, name, base_unit) VALUES ('A1', 'Apel', 'pcs')");
    // Stands for a file marked by a higher schema version. The next open must set the number back
    // to 1 and keep the product row.
    first.database().exec("PRAGMA user_version = 7");
  }
  AppDatabase second(folder);
  auto& conn = second.database();
  EXPECT_EQ(conn.execAndGet("PRAGMA user_version").getInt(), 1);
  EXPECT_EQ(conn.execAndGet("SELECT COUNT(*) FROM products").getInt(), 1);
  EXPECT_EQ(&second.database(), &conn);  // one connection for the process
}

TEST(AppDatabase, AFailedOpenIsNotKeptAndNothingIsOverwritten) {
  test::TempDir temp;
  const auto file = temp.path() / kDatabaseFileName;
  {
    // The block closes the stream, so the text is on file before its size is taken.
    std::ofstream junk(file);
    junk << "ini bukan database, hanya catatan belanja yang panjang sekali supaya lebih dari satu header";
  }
  const auto sizeBefore = std::filesystem::file_size(file);
  // Building the holder opens nothing; the folder is asked for and the file opened on the first
  // database() call, which is why the failure is expected there.
  AppDatabase holder([&] { return temp.path(); });
  EXPECT_THROW(holder.database(), SQLite::Exception);
  EXPECT_FALSE(holder.isOpen());
  EXPECT_EQ(std::filesystem::file_size(file), sizeBefore);

  std::filesystem::remove(file);  // the user fixes the problem; the next request tries again
  EXPECT_NO_THROW(holder.database());
  EXPECT_TRUE(holder.isOpen());
}

// Closing is final, unlike a failed open: a later request throws an AppError and does not open the
// file again.
TEST(AppDatabase, AClosedConnectionMakesEveryLaterRequestFailClearly) {
  test::TempDir temp;
  AppDatabase holder([&] { return temp.path(); });
  holder.database();
  holder.close();
  try {
    holder.database();
    FAIL() << "expected a failure";
  } catch (const AppError& error) {
    // The message is Indonesian and must say that the database was closed ("ditutup").
    EXPECT_NE(error.message().find("ditutup"), std::string::npos);
  }
}

TEST_F(DatabaseTest, AWriteWaitsForAnotherProgramsLockAndSaysItIsWaiting) {
  std::vector<int> told;
  database.setBusyListener([&](int waitedMs) {
    told.push_back(waitedMs);
    // A listener that runs for a while (a repaint) is not called again from within.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  });
  db().exec("INSERT INTO products (code, name, base_unit) VALUES ('A0', 'Awal', 'pcs')");
  EXPECT_TRUE(told.empty());  // no wait, nothing to tell

  // Another program holds the file for a moment, as a second start or a backup tool would.
  SQLite::Database other(database.databaseFile().string(), SQLite::OPEN_READWRITE);
  // An exclusive transaction keeps the program's connection from writing until the COMMIT.
  other.exec("BEGIN EXCLUSIVE");
  std::thread release([&] {
    // The pause has to lie between the two limits: longer than kBusyNoticeAfterMs, or the listener
    // is never told, and shorter than kBusyTimeoutMs, or the insert below gives up and throws.
    std::this_thread::sleep_for(std::chrono::milliseconds(900));
    other.exec("COMMIT");
  });
  EXPECT_NO_THROW(db().exec("INSERT INTO products (code, name, base_unit) VALUES ('A1', 'Apel', 'pcs')"));
  // Join before leaving the test: destroying a thread that is still joinable ends the process.
  release.join();
  EXPECT_EQ(count("SELECT COUNT(*) FROM products"), 2);
  ASSERT_FALSE(told.empty());
  EXPECT_GE(told.front(), kBusyNoticeAfterMs);
  // The listener gets the total time waited so far, not the length of a single step, so the values
  // may not go down.
  EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
  EXPECT_LT(told.back(), kBusyTimeoutMs);
}

}  // namespace
}  // namespace dagamo

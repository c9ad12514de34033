/*
 * Compares what opening a database and asking for its tables leaves in sqlite_master with listings
 * written out by hand. The master() helper turns a file's catalogue into lines in creation order,
 * and the tests join the arrays below in the order the file should have gained those entries.
 * Further tests drop indexes or tables to imitate other files, then open again or call ensureTable
 * and look at what came back. The last one checks the statement texts themselves and which tables
 * may be made at the first open, on demand, or both ways.
 */
#include "core/database/schema.h"

#include <gtest/gtest.h>

#include "core/database/app_database.h"
#include "core/database/row.h"
#include "features/customers/services/customer_service.h"
#include "features/purchases/services/purchase_service.h"
#include "features/settings/services/settings_service.h"
#include "features/stock/services/stock_service.h"
#include "support/domain_fixture.h"

namespace dagamo {
namespace {

using test::DatabaseTest;

// sqlite_master as files made before the schema moved into one module carry
// it: "type|name|sql", in creation order. Existing shops' files hold exactly
// these texts, so a new file must too.
const char* const kFirstOpenMaster[] = {
    "table|products|CREATE TABLE products (id INTEGER PRIMARY KEY AUTOINCREMENT, code TEXT UNIQUE NOT NULL, name "
    "TEXT NOT NULL, base_unit TEXT NOT NULL, stock_base REAL DEFAULT 0, cost_price REAL DEFAULT 0)",
    "index|sqlite_autoindex_products_1|NULL",
    "table|sqlite_sequence|CREATE TABLE sqlite_sequence(name,seq)",
    "table|product_units|CREATE TABLE product_units (id INTEGER PRIMARY KEY AUTOINCREMENT, product_id INTEGER NOT "
    "NULL, unit_name TEXT NOT NULL, conversion_qty REAL NOT NULL DEFAULT 1, barcode TEXT, price_general REAL NOT "
    "NULL, price_member REAL NOT NULL, FOREIGN KEY (product_id) REFERENCES products (id) ON DELETE CASCADE)",
    "table|customers|CREATE TABLE customers (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, phone TEXT, "
    "is_member INTEGER DEFAULT 1, member_type TEXT NOT NULL DEFAULT 'ECER', points_balance INTEGER DEFAULT 0, "
    "debt_balance REAL DEFAULT 0, debt_limit REAL DEFAULT 500000)",
    "table|sales|CREATE TABLE sales (id INTEGER PRIMARY KEY AUTOINCREMENT, invoice_no TEXT UNIQUE NOT NULL, "
    "created_at TEXT NOT NULL, customer_id INTEGER, subtotal REAL NOT NULL, discount_value REAL DEFAULT 0, "
    "grand_total REAL NOT NULL, pay_amount REAL NOT NULL, change_amount REAL NOT NULL, payment_method TEXT NOT NULL, "
    "points_earned INTEGER DEFAULT 0, note TEXT)",
    "index|sqlite_autoindex_sales_1|NULL",
    "table|sale_items|CREATE TABLE sale_items (id INTEGER PRIMARY KEY AUTOINCREMENT, sale_id INTEGER NOT NULL, "
    "product_id INTEGER NOT NULL, unit_name TEXT NOT NULL, conversion_qty REAL NOT NULL, qty REAL NOT NULL, "
    "unit_price REAL NOT NULL, discount REAL DEFAULT 0, subtotal REAL NOT NULL, FOREIGN KEY (sale_id) REFERENCES "
    "sales (id) ON DELETE CASCADE)",
    "table|debt_payments|CREATE TABLE debt_payments (id INTEGER PRIMARY KEY AUTOINCREMENT, customer_id INTEGER NOT "
    "NULL, paid_at TEXT NOT NULL, amount REAL NOT NULL, note TEXT, FOREIGN KEY (customer_id) REFERENCES customers "
    "(id))",
};

// The indexes every open makes sure of: they change no table's statement.
const char* const kOpenIndexMaster[] = {
    "index|idx_product_units_product_id|CREATE INDEX idx_product_units_product_id ON product_units (product_id)",
    "index|idx_product_units_barcode_nocase|CREATE INDEX idx_product_units_barcode_nocase ON product_units (barcode "
    "COLLATE NOCASE)",
    "index|idx_products_code_nocase|CREATE INDEX idx_products_code_nocase ON products (code COLLATE NOCASE)",
    "index|idx_products_name_list|CREATE INDEX idx_products_name_list ON products (name, id, code, stock_base)",
    "index|idx_sale_items_sale_id|CREATE INDEX idx_sale_items_sale_id ON sale_items (sale_id)",
    "index|idx_sale_items_product_id|CREATE INDEX idx_sale_items_product_id ON sale_items (product_id)",
    "index|idx_sales_period|CREATE INDEX idx_sales_period ON sales (created_at, payment_method, grand_total)",
};

// The per-day cost of goods and the triggers that keep it (their texts are
// the statements' own; only their names are compared).
const char* const kDayCostsMaster[] = {
    "table|sale_days|CREATE TABLE sale_days (day TEXT PRIMARY KEY NOT NULL, sale_count INTEGER NOT NULL DEFAULT 0, "
    "total REAL NOT NULL DEFAULT 0, cash REAL NOT NULL DEFAULT 0, credit REAL NOT NULL DEFAULT 0, cost REAL NOT NULL "
    "DEFAULT 0) WITHOUT ROWID",
    "trigger|sale_days_line_added",
    "trigger|sale_days_line_removed",
    "trigger|sale_days_line_changed",
    "trigger|sale_days_sale_added",
    "trigger|sale_days_sale_removed",
    "trigger|sale_days_sale_changed",
    "trigger|sale_days_product_cost",
    "trigger|sale_days_product_added",
    "trigger|sale_days_product_removed",
};

// Listed in the order the services are called in the first test. SQLite keeps the statement
// without its IF NOT EXISTS, so these texts begin with a plain CREATE TABLE although the on-demand
// statements carry those words. Only app_settings brings an automatic index: its primary key is
// TEXT, while an INTEGER PRIMARY KEY is the rowid itself and needs none.
const char* const kOnDemandMaster[] = {
    "table|app_settings|CREATE TABLE app_settings (setting_key TEXT PRIMARY KEY, setting_value TEXT NOT NULL)",
    "index|sqlite_autoindex_app_settings_1|NULL",
    "table|stock_movements|CREATE TABLE stock_movements (id INTEGER PRIMARY KEY AUTOINCREMENT, product_id INTEGER "
    "NOT NULL, product_code TEXT NOT NULL, product_name TEXT NOT NULL, movement_type TEXT NOT NULL, qty_change REAL "
    "NOT NULL, stock_before REAL NOT NULL, stock_after REAL NOT NULL, unit_name TEXT NOT NULL, note TEXT, created_at "
    "TEXT NOT NULL)",
    "table|purchases|CREATE TABLE purchases (id INTEGER PRIMARY KEY AUTOINCREMENT, invoice_no TEXT NOT NULL, "
    "supplier_name TEXT NOT NULL, payment_method TEXT NOT NULL, total_amount REAL NOT NULL, note TEXT, created_at "
    "TEXT NOT NULL)",
    "table|purchase_items|CREATE TABLE purchase_items (id INTEGER PRIMARY KEY AUTOINCREMENT, purchase_id INTEGER NOT "
    "NULL, product_id INTEGER NOT NULL, product_code TEXT NOT NULL, product_name TEXT NOT NULL, unit_name TEXT NOT "
    "NULL, conversion_qty REAL NOT NULL, qty INTEGER NOT NULL, buy_price REAL NOT NULL, subtotal REAL NOT NULL)",
};

// The on-demand form of debt_payments, made in a file that lacks the table.
const char* const kDebtPaymentsOnDemand =
    "table|debt_payments|CREATE TABLE debt_payments (id INTEGER PRIMARY KEY AUTOINCREMENT, customer_id INTEGER NOT "
    "NULL, paid_at TEXT NOT NULL, amount REAL NOT NULL, note TEXT)";

// Ordering by rowid gives creation order, because a new entry gets a rowid above the highest one
// there; something dropped and made again therefore moves to the end. Automatic indexes have no
// statement and are written as "NULL". A trigger gives just "trigger|name", the form
// kDayCostsMaster uses.
std::vector<std::string> master(SQLite::Database& db) {
  std::vector<std::string> out;
  SQLite::Statement s(db, "SELECT type, name, sql FROM sqlite_master ORDER BY rowid");
  while (s.executeStep()) {
    const std::string type = s.getColumn(0).getString();
    out.push_back(type + "|" + s.getColumn(1).getString());
    if (type != "trigger")
      out.back() += "|" + (s.getColumn(2).isNull() ? std::string("NULL") : s.getColumn(2).getString());
  }
  return out;
}

// Asks the file itself, not what AppDatabase remembers, so the two can be told apart in the tests
// below. The type condition keeps an index or trigger of that name from counting.
bool hasTable(SQLite::Database& db, const char* name) {
  SQLite::Statement s(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
  s.bind(1, name);
  return s.executeStep();
}

TEST_F(DatabaseTest, ANewFileAndEveryServiceTableCarryTheSameStatementTextsAsBefore) {
  // In a new file the indexes come between the tables and the per-day figures; the vectors are
  // compared in order, so an entry made too early or too late fails as well.
  std::vector<std::string> expected(std::begin(kFirstOpenMaster), std::end(kFirstOpenMaster));
  expected.insert(expected.end(), std::begin(kOpenIndexMaster), std::end(kOpenIndexMaster));
  expected.insert(expected.end(), std::begin(kDayCostsMaster), std::end(kDayCostsMaster));
  EXPECT_EQ(master(db()), expected);

  // Each service makes its tables through the database module.
  SettingsService(database).loadSettings();
  // Adds nothing to the expected list: the first open has already made debt_payments, and its form
  // with the foreign key must stay.
  CustomerService(database).getDebtPayments(std::nullopt);
  StockService(database).getMovements(std::nullopt);
  PurchaseService(database).getRecentPurchases();
  // Appended to the same list, so the second comparison also shows that the services left the
  // earlier entries alone.
  expected.insert(expected.end(), std::begin(kOnDemandMaster), std::end(kOnDemandMaster));
  EXPECT_EQ(master(db()), expected);
}

// A file made before the indexes gains them at its next open, its tables
// untouched; and the lookups of saving a product use them instead of reading
// every row (the query plans say so).
TEST(Schema, AnOlderFileGainsTheIndexesAndSavingAProductUsesThem) {
  test::TempDir temp;
  const auto folder = [&] { return temp.path(); };
  {
    // The inner scope closes this connection before the file is opened again, so the indexes must
    // come from the second open.
    AppDatabase older(folder);
    for (const IndexSql& index : openIndexes()) older.database().exec(std::string("DROP INDEX ") + index.name);
  }
  AppDatabase reopened(folder);
  SQLite::Database& db = reopened.database();
  // The order differs from that of a new file: the indexes were dropped and made again, so they
  // now stand behind the per-day figures.
  std::vector<std::string> expected(std::begin(kFirstOpenMaster), std::end(kFirstOpenMaster));
  expected.insert(expected.end(), std::begin(kDayCostsMaster), std::end(kDayCostsMaster));
  expected.insert(expected.end(), std::begin(kOpenIndexMaster), std::end(kOpenIndexMaster));
  EXPECT_EQ(master(db), expected);

  // Returns the plan as text, one step per line, from the detail column of EXPLAIN QUERY PLAN. The
  // statement given is only planned, not run, so the DELETE below removes nothing.
  const auto plan = [&](const std::string& sql) {
    std::string out;
    SQLite::Statement s(db, "EXPLAIN QUERY PLAN " + sql);
    while (s.executeStep()) out += s.getColumn(3).getString() + "\n";
    return out;
  };
  // Without the index SQLite would have to scan product_units to find one product's units.
  EXPECT_NE(plan("DELETE FROM product_units WHERE product_id = 7").find("USING INDEX idx_product_units_product_id"),
            std::string::npos);
  // The clash check of a save: codes and barcodes compared ignoring case.
  const std::string clashes = plan(
      "SELECT code FROM products WHERE code COLLATE NOCASE IN ('a', 'b') AND id IS NOT 7 UNION ALL "
      "SELECT p.code FROM product_units pu JOIN products p ON p.id = pu.product_id "
      "WHERE pu.barcode COLLATE NOCASE IN ('a', 'b') AND p.id IS NOT 7");
  // An index serves a comparison only if their collations agree, so the index behind the UNIQUE
  // code column cannot answer a NOCASE lookup. The "(code=?)" part shows that the index is
  // searched by value and not merely read through.
  EXPECT_NE(clashes.find("idx_products_code_nocase (code=?)"), std::string::npos) << clashes;
  EXPECT_NE(clashes.find("idx_product_units_barcode_nocase (barcode=?)"), std::string::npos) << clashes;
  // Covers the remaining step too: the join from a unit to its product must also be a search, not
  // a pass over the table.
  EXPECT_EQ(clashes.find("SCAN"), std::string::npos) << clashes;
}

// The first open makes the table with a foreign key, so it has to be dropped before the service
// can meet a file that lacks it. The table made on demand is the newest entry, which is why back()
// finds it.
TEST_F(DatabaseTest, AFileWithoutDebtPaymentsGetsTheFormWithoutForeignKey) {
  db().exec("DROP TABLE debt_payments");
  CustomerService(database).getDebtPayments(std::nullopt);
  EXPECT_EQ(master(db()).back(), kDebtPaymentsOnDemand);
}

TEST_F(DatabaseTest, AnOnDemandTableIsMadeOncePerConnection) {
  database.ensureTable(Table::StockMovements);
  // ASSERT, because the DROP that follows would throw if the table were missing.
  ASSERT_TRUE(hasTable(db(), "stock_movements"));
  // Remembered: the statement does not run again on this connection.
  db().exec("DROP TABLE stock_movements");
  // The table was dropped behind the holder's back, so its absence after this call shows that the
  // call relied on memory and did not run the statement.
  database.ensureTable(Table::StockMovements);
  EXPECT_FALSE(hasTable(db(), "stock_movements"));

  // A new connection asks the file again.
  AppDatabase next([this] { return temp.path() / "data"; });
  // A second AppDatabase on the same file starts with no memory of its own, so it makes the
  // missing table although the first one is still open.
  next.ensureTable(Table::StockMovements);
  EXPECT_TRUE(hasTable(next.database(), "stock_movements"));
}

TEST_F(DatabaseTest, ATableMadeInsideARolledBackTransactionIsAskedForAgain) {
  {
    // Never committed, so its destructor rolls back at the end of the block, and SQLite undoes the
    // CREATE TABLE with it.
    SQLite::Transaction rolledBack(db());
    database.ensureTable(Table::Purchases);
    EXPECT_TRUE(hasTable(db(), "purchases"));
  }
  EXPECT_FALSE(hasTable(db(), "purchases"));
  // Had the first call been remembered for good, this one would do nothing and purchases would
  // stay missing for as long as the connection lives.
  database.ensureTable(Table::Purchases);
  EXPECT_TRUE(hasTable(db(), "purchases"));
}

TEST(Schema, EachTableHasTheFormsItIsMadeIn) {
  for (Table table : kFirstOpenTables) {
    // Calling rfind with position 0 tests for a prefix: it gives 0 if the text begins that way and
    // npos otherwise. The " (" after the name keeps a longer table name from matching.
    EXPECT_EQ(firstOpenTableSql(table).rfind(std::string("CREATE TABLE ") + tableName(table) + " (", 0), 0u);
    // DebtPayments is the one first-open table that also has an on-demand form, for files that
    // lack it.
    if (table != Table::DebtPayments) {
      EXPECT_THROW(onDemandTableSql(table), std::logic_error) << tableName(table);
    }
  }
  for (Table table :
       {Table::AppSettings, Table::StockMovements, Table::Purchases, Table::PurchaseItems, Table::SaleVoids,
        Table::SaleReturns, Table::SaleReturnItems, Table::HeldSales, Table::HeldSaleItems}) {
    // These are made on demand only, so asking for a first-open statement is a programming error
    // and throws instead of returning an empty text.
    EXPECT_THROW(firstOpenTableSql(table), std::logic_error) << tableName(table);
    EXPECT_EQ(onDemandTableSql(table).rfind(std::string("CREATE TABLE IF NOT EXISTS ") + tableName(table) + " (", 0),
              0u);
  }
  test::TempDir temp;
  AppDatabase holder([&] { return temp.path(); });
  // Sales belongs to the first open, so ensureTable refuses it even though the table is there.
  EXPECT_THROW(holder.ensureTable(Table::Sales), std::logic_error);
}

}  // namespace
}  // namespace dagamo

#pragma once
// The schema of dagamo_pos.db: every table's CREATE TABLE statement, written
// once here. Six tables are made when a file is new; the others are made on
// demand, by AppDatabase::ensureTable, before a service first touches them.

#include <array>
#include <string>
#include <vector>

namespace dagamo {

enum class Table {
  // Made when the file is new, in this order.
  Products,
  ProductUnits,
  Customers,
  Sales,
  SaleItems,
  DebtPayments,  // also made on demand, without its foreign key, in a file that lacks it
  // Made on demand only.
  AppSettings,
  StockMovements,
  Purchases,
  PurchaseItems,
  // Sale corrections and sales held at the till.
  SaleVoids,
  SaleReturns,
  SaleReturnItems,
  HeldSales,
  HeldSaleItems,
  TillSessions,
  TillCloses,
  TillCloseCounts,
  TillCloseProducts,
  TillCloseCorrections,
  // The owner PIN, the cashiers and who sold each sale.
  SecurityState,
  Cashiers,
  SaleCashiers,
};

inline constexpr std::array<Table, 6> kFirstOpenTables{Table::Products, Table::ProductUnits, Table::Customers,
                                                       Table::Sales,    Table::SaleItems,    Table::DebtPayments};

const char* tableName(Table table);

// The statement that makes the table in a new file. Only for the six
// first-open tables; std::logic_error for the others.
std::string firstOpenTableSql(Table table);

// The indexes every open of a file makes sure of, as
// "CREATE INDEX IF NOT EXISTS" statements: a file made before an index
// existed gains it at its next open. An index changes no table's statement
// or columns; these serve the lookups of a product by id, code and barcode
// that saving a product (and an import of thousands) runs each time.
struct IndexSql {
  Table table;  // only made where this table exists
  const char* name;
  const char* sql;
};
const std::vector<IndexSql>& openIndexes();

// The figures of each day's sales, kept by triggers so that a report of any
// period sums one row per day instead of every sale and line: the number of
// sales, their total, the cash and the on-account part, and the cost of goods
// at the products' current cost prices. Made (and filled from the stored
// sales) on the first open that lacks it; every open makes sure of the
// triggers. Voided sales are in it: the reports take them off.
inline constexpr const char* kSaleDaysTable = "sale_days";
inline constexpr const char* kSaleDaysSql =
    "CREATE TABLE IF NOT EXISTS sale_days (day TEXT PRIMARY KEY NOT NULL, sale_count INTEGER NOT NULL DEFAULT 0, "
    "total REAL NOT NULL DEFAULT 0, cash REAL NOT NULL DEFAULT 0, credit REAL NOT NULL DEFAULT 0, "
    "cost REAL NOT NULL DEFAULT 0) WITHOUT ROWID";
// "CREATE TRIGGER IF NOT EXISTS" statements over sale_items, sales and products.
const std::vector<std::string>& saleDayTriggers();

// The "CREATE TABLE IF NOT EXISTS" statement run before first use. For
// debt_payments it is the first-open form without its foreign key; the other
// first-open tables have none (std::logic_error).
std::string onDemandTableSql(Table table);

}  // namespace dagamo

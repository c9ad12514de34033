#pragma once
// The schema of dagamo_pos.db: every table's CREATE TABLE statement, written
// once here. Six tables are made when a file is new; the others are made on
// demand, by AppDatabase::ensureTable, before a service first touches them.

#include <array>
#include <string>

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

// The "CREATE TABLE IF NOT EXISTS" statement run before first use. For
// debt_payments it is the first-open form without its foreign key; the other
// first-open tables have none (std::logic_error).
std::string onDemandTableSql(Table table);

}  // namespace dagamo

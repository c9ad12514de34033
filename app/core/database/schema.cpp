#include "core/database/schema.h"

#include <stdexcept>

namespace dagamo {
namespace {

// SQLite keeps each statement's text in sqlite_master as written, so these
// texts are what every existing file carries: change a column here and files
// made before and after differ.

constexpr const char* kProductsColumns =
    "id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "code TEXT UNIQUE NOT NULL, "
    "name TEXT NOT NULL, "
    "base_unit TEXT NOT NULL, "
    "stock_base REAL DEFAULT 0, "
    "cost_price REAL DEFAULT 0";

constexpr const char* kProductUnitsColumns =
    "id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "product_id INTEGER NOT NULL, "
    "unit_name TEXT NOT NULL, "
    "conversion_qty REAL NOT NULL DEFAULT 1, "
    "barcode TEXT, "
    "price_general REAL NOT NULL, "
    "price_member REAL NOT NULL, "
    "FOREIGN KEY (product_id) REFERENCES products (id) ON DELETE CASCADE";

constexpr const char* kCustomersColumns =
    "id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "name TEXT NOT NULL, "
    "phone TEXT, "
    "is_member INTEGER DEFAULT 1, "
    "member_type TEXT NOT NULL DEFAULT 'ECER', "
    "points_balance INTEGER DEFAULT 0, "
    "debt_balance REAL DEFAULT 0, "
    "debt_limit REAL DEFAULT 500000";

constexpr const char* kSalesColumns =
    "id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "invoice_no TEXT UNIQUE NOT NULL, "
    "created_at TEXT NOT NULL, "
    "customer_id INTEGER, "
    "subtotal REAL NOT NULL, "
    "discount_value REAL DEFAULT 0, "
    "grand_total REAL NOT NULL, "
    "pay_amount REAL NOT NULL, "
    "change_amount REAL NOT NULL, "
    "payment_method TEXT NOT NULL, "
    "points_earned INTEGER DEFAULT 0, "
    "note TEXT";

constexpr const char* kSaleItemsColumns =
    "id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "sale_id INTEGER NOT NULL, "
    "product_id INTEGER NOT NULL, "
    "unit_name TEXT NOT NULL, "
    "conversion_qty REAL NOT NULL, "
    "qty REAL NOT NULL, "
    "unit_price REAL NOT NULL, "
    "discount REAL DEFAULT 0, "
    "subtotal REAL NOT NULL, "
    "FOREIGN KEY (sale_id) REFERENCES sales (id) ON DELETE CASCADE";

// Shared by both forms of debt_payments; only the new file's form names the customer as foreign key.
constexpr const char* kDebtPaymentsColumns =
    "id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "customer_id INTEGER NOT NULL, "
    "paid_at TEXT NOT NULL, "
    "amount REAL NOT NULL, "
    "note TEXT";
constexpr const char* kDebtPaymentsForeignKey = ", FOREIGN KEY (customer_id) REFERENCES customers (id)";

constexpr const char* kAppSettingsColumns =
    "setting_key TEXT PRIMARY KEY, "
    "setting_value TEXT NOT NULL";

constexpr const char* kStockMovementsColumns =
    "id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "product_id INTEGER NOT NULL, "
    "product_code TEXT NOT NULL, "
    "product_name TEXT NOT NULL, "
    "movement_type TEXT NOT NULL, "
    "qty_change REAL NOT NULL, "
    "stock_before REAL NOT NULL, "
    "stock_after REAL NOT NULL, "
    "unit_name TEXT NOT NULL, "
    "note TEXT, "
    "created_at TEXT NOT NULL";

constexpr const char* kPurchasesColumns =
    "id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "invoice_no TEXT NOT NULL, "
    "supplier_name TEXT NOT NULL, "
    "payment_method TEXT NOT NULL, "
    "total_amount REAL NOT NULL, "
    "note TEXT, "
    "created_at TEXT NOT NULL";

constexpr const char* kPurchaseItemsColumns =
    "id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "purchase_id INTEGER NOT NULL, "
    "product_id INTEGER NOT NULL, "
    "product_code TEXT NOT NULL, "
    "product_name TEXT NOT NULL, "
    "unit_name TEXT NOT NULL, "
    "conversion_qty REAL NOT NULL, "
    "qty INTEGER NOT NULL, "
    "buy_price REAL NOT NULL, "
    "subtotal REAL NOT NULL";

// One row per voided sale; the UNIQUE sale_id is what refuses a second void
// even if two screens try at once. What was put back is kept with it.
constexpr const char* kSaleVoidsColumns =
    "id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "sale_id INTEGER NOT NULL UNIQUE, "
    "invoice_no TEXT NOT NULL, "
    "reason TEXT NOT NULL, "
    "amount REAL NOT NULL, "
    "debt_reduced REAL NOT NULL DEFAULT 0, "
    "points_taken INTEGER NOT NULL DEFAULT 0, "
    "created_at TEXT NOT NULL";

constexpr const char* kSaleReturnsColumns =
    "id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "sale_id INTEGER NOT NULL, "
    "invoice_no TEXT NOT NULL, "
    "reason TEXT NOT NULL, "
    "payment_method TEXT NOT NULL, "
    "refund_amount REAL NOT NULL, "
    "debt_reduced REAL NOT NULL DEFAULT 0, "
    "points_taken INTEGER NOT NULL DEFAULT 0, "
    "created_at TEXT NOT NULL";

constexpr const char* kSaleReturnItemsColumns =
    "id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "return_id INTEGER NOT NULL, "
    "sale_item_id INTEGER NOT NULL, "
    "product_id INTEGER NOT NULL, "
    "unit_name TEXT NOT NULL, "
    "conversion_qty REAL NOT NULL, "
    "qty INTEGER NOT NULL, "
    "refund_amount REAL NOT NULL";

constexpr const char* kHeldSalesColumns =
    "id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "held_at TEXT NOT NULL, "
    "label TEXT NOT NULL, "
    "customer_id INTEGER, "
    "discount_mode TEXT NOT NULL, "
    "discount_input TEXT NOT NULL";

constexpr const char* kHeldSaleItemsColumns =
    "id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "held_sale_id INTEGER NOT NULL, "
    "product_id INTEGER NOT NULL, "
    "product_name TEXT NOT NULL, "
    "unit_name TEXT NOT NULL, "
    "qty INTEGER NOT NULL, "
    "price REAL NOT NULL, "
    "discount REAL NOT NULL DEFAULT 0";
// The till's day close. A close copies every figure it shows, so that a
// stored report never changes when sales are corrected later. A session
// closes once (closed_at set in the close's transaction); a close names its
// session and its period start, each at most once, so the same period can
// never be closed twice.
constexpr const char* kTillSessionsColumns =
    "id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "opened_at TEXT NOT NULL, "
    "opening_cash REAL NOT NULL, "
    "note TEXT, "
    "closed_at TEXT";

constexpr const char* kTillClosesColumns =
    "id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "session_id INTEGER UNIQUE, "
    "period_start TEXT UNIQUE NOT NULL, "
    "period_end TEXT NOT NULL, "
    "opened_at TEXT, "
    "closed_at TEXT NOT NULL, "
    "opening_cash REAL NOT NULL, "
    "sale_count INTEGER NOT NULL, "
    "gross_sales REAL NOT NULL, "
    "discount_total REAL NOT NULL, "
    "net_sales REAL NOT NULL, "
    "cash_sale_count INTEGER NOT NULL, "
    "cash_sales REAL NOT NULL, "
    "kasbon_sale_count INTEGER NOT NULL, "
    "kasbon_sales REAL NOT NULL, "
    "repayment_count INTEGER NOT NULL, "
    "repayments REAL NOT NULL, "
    "expected_cash REAL NOT NULL, "
    "counted_cash REAL NOT NULL, "
    "difference REAL NOT NULL, "
    "count_method TEXT NOT NULL, "
    "note TEXT";

constexpr const char* kTillCloseCountsColumns =
    "id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "close_id INTEGER NOT NULL, "
    "label TEXT NOT NULL, "
    "denomination REAL NOT NULL, "
    "pieces INTEGER NOT NULL, "
    "amount REAL NOT NULL";

// The voids and returns a close counted, beside the close's own row so that
// closes stored before corrections existed keep their shape.
constexpr const char* kTillCloseCorrectionsColumns =
    "close_id INTEGER PRIMARY KEY, "
    "void_count INTEGER NOT NULL, "
    "void_cash REAL NOT NULL, "
    "void_kasbon REAL NOT NULL, "
    "return_count INTEGER NOT NULL, "
    "return_cash REAL NOT NULL, "
    "return_kasbon REAL NOT NULL";

constexpr const char* kTillCloseProductsColumns =
    "id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "close_id INTEGER NOT NULL, "
    "rank INTEGER NOT NULL, "
    "product_id INTEGER NOT NULL, "
    "product_name TEXT NOT NULL, "
    "unit_name TEXT NOT NULL, "
    "qty REAL NOT NULL";

// The owner's PIN hash, the recovery code's hash and the count of wrong PINs
// in a row, one value per key: nothing here is ever the PIN itself.
constexpr const char* kSecurityStateColumns =
    "state_key TEXT PRIMARY KEY, "
    "state_value TEXT NOT NULL";

constexpr const char* kCashiersColumns =
    "id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "name TEXT NOT NULL, "
    "pin_hash TEXT NOT NULL, "
    "created_at TEXT NOT NULL";

// Who sold a sale, by the name as it was then: a cashier renamed or removed
// later leaves the sales of the past as they were.
constexpr const char* kSaleCashiersColumns =
    "sale_id INTEGER PRIMARY KEY, "
    "cashier_id INTEGER, "
    "cashier_name TEXT NOT NULL";

[[noreturn]] void notMade(Table table, const char* how) {
  throw std::logic_error(std::string("Tabel ") + tableName(table) + " tidak dibuat " + how);
}

}  // namespace

const char* tableName(Table table) {
  switch (table) {
    case Table::Products:
      return "products";
    case Table::ProductUnits:
      return "product_units";
    case Table::Customers:
      return "customers";
    case Table::Sales:
      return "sales";
    case Table::SaleItems:
      return "sale_items";
    case Table::DebtPayments:
      return "debt_payments";
    case Table::AppSettings:
      return "app_settings";
    case Table::StockMovements:
      return "stock_movements";
    case Table::Purchases:
      return "purchases";
    case Table::PurchaseItems:
      return "purchase_items";
    case Table::SaleVoids:
      return "sale_voids";
    case Table::SaleReturns:
      return "sale_returns";
    case Table::SaleReturnItems:
      return "sale_return_items";
    case Table::HeldSales:
      return "held_sales";
    case Table::HeldSaleItems:
      return "held_sale_items";
    case Table::TillSessions:
      return "till_sessions";
    case Table::TillCloses:
      return "till_closes";
    case Table::TillCloseCounts:
      return "till_close_counts";
    case Table::TillCloseProducts:
      return "till_close_products";
    case Table::TillCloseCorrections:
      return "till_close_corrections";
    case Table::SecurityState:
      return "security_state";
    case Table::Cashiers:
      return "cashiers";
    case Table::SaleCashiers:
      return "sale_cashiers";
  }
  throw std::logic_error("Tabel tidak dikenal");
}

std::string firstOpenTableSql(Table table) {
  const char* columns = nullptr;
  std::string tail;
  switch (table) {
    case Table::Products:
      columns = kProductsColumns;
      break;
    case Table::ProductUnits:
      columns = kProductUnitsColumns;
      break;
    case Table::Customers:
      columns = kCustomersColumns;
      break;
    case Table::Sales:
      columns = kSalesColumns;
      break;
    case Table::SaleItems:
      columns = kSaleItemsColumns;
      break;
    case Table::DebtPayments:
      columns = kDebtPaymentsColumns;
      tail = kDebtPaymentsForeignKey;
      break;
    default:
      notMade(table, "saat file baru dibuat");
  }
  return std::string("CREATE TABLE ") + tableName(table) + " (" + columns + tail + ")";
}

const std::vector<IndexSql>& openIndexes() {
  // Codes and barcodes are compared ignoring case (COLLATE NOCASE), as the
  // scanner finds them: only an index in the same collation serves that.
  static const std::vector<IndexSql> indexes{
      {Table::ProductUnits, "idx_product_units_product_id",
       "CREATE INDEX IF NOT EXISTS idx_product_units_product_id ON product_units (product_id)"},
      {Table::ProductUnits, "idx_product_units_barcode_nocase",
       "CREATE INDEX IF NOT EXISTS idx_product_units_barcode_nocase ON product_units (barcode COLLATE NOCASE)"},
      {Table::Products, "idx_products_code_nocase",
       "CREATE INDEX IF NOT EXISTS idx_products_code_nocase ON products (code COLLATE NOCASE)"},
      // The catalogue in name order (equal names by id), as every list and
      // search reads it a page at a time: a search that matches many
      // products finds its first page near the start instead of sorting
      // every match. It holds the code and the stock too, so that a search
      // or a stock filter that matches few rejects the others without
      // reading their rows.
      {Table::Products, "idx_products_name_list",
       "CREATE INDEX IF NOT EXISTS idx_products_name_list ON products (name, id, code, stock_base)"},
      // The lines of one sale (a receipt, a page of the reports' list, a
      // void) and of one product (re-costing the days it sold on).
      {Table::SaleItems, "idx_sale_items_sale_id",
       "CREATE INDEX IF NOT EXISTS idx_sale_items_sale_id ON sale_items (sale_id)"},
      {Table::SaleItems, "idx_sale_items_product_id",
       "CREATE INDEX IF NOT EXISTS idx_sale_items_product_id ON sale_items (product_id)"},
      // A period's sales newest first, and its totals by payment method read
      // from the index alone.
      {Table::Sales, "idx_sales_period",
       "CREATE INDEX IF NOT EXISTS idx_sales_period ON sales (created_at, payment_method, grand_total)"},
  };
  return indexes;
}

// Together these keep each row of sale_days equal to the day's sales
// (voided ones included), whatever writes the rows: their number, the sum of
// grand_total, of the cash and of the on-account sales, and
//   SUM(qty * conversion_qty * COALESCE(current cost_price, 0))
// over their lines. A day is the first ten characters of created_at.
const std::vector<std::string>& saleDayTriggers() {
  // One line's cost of goods, `row` being NEW or OLD.
  const auto cost = [](const std::string& row) {
    return row + ".qty * " + row + ".conversion_qty * COALESCE((SELECT cost_price FROM products WHERE id = " + row +
           ".product_id), 0)";
  };
  const auto addLine = [&](const std::string& row) {
    return "INSERT INTO sale_days (day, cost) SELECT substr(created_at, 1, 10), " + cost(row) +
           " FROM sales WHERE id = " + row + ".sale_id ON CONFLICT (day) DO UPDATE SET cost = cost + excluded.cost;";
  };
  const auto removeLine = [&](const std::string& row) {
    return "UPDATE sale_days SET cost = cost - " + cost(row) +
           " WHERE day = (SELECT substr(created_at, 1, 10) FROM sales WHERE id = " + row + ".sale_id);";
  };
  // A product's cost changes (or it appears or goes, costing 0 then): every
  // day it sold on changes by the difference times the quantity sold that day.
  const auto reprice = [](const std::string& productId, const std::string& delta) {
    return "UPDATE sale_days SET cost = cost + d.change FROM (SELECT substr(s.created_at, 1, 10) AS day, "
           "SUM(si.qty * si.conversion_qty) * (" +
           delta +
           ") AS change FROM sale_items si JOIN sales s ON s.id = si.sale_id WHERE si.product_id = " + productId +
           " GROUP BY 1) AS d WHERE sale_days.day = d.day;";
  };
  // A sale's own figures: one sale, its total, its total by method, the cost of its lines.
  const auto saleCost = [](const std::string& row) {
    return "(SELECT COALESCE(SUM(si.qty * si.conversion_qty * COALESCE(p.cost_price, 0)), 0) FROM sale_items si "
           "LEFT JOIN products p ON p.id = si.product_id WHERE si.sale_id = " +
           row + ".id)";
  };
  const auto byMethod = [](const std::string& row, const char* method) {
    return "CASE WHEN " + row + ".payment_method = '" + method + "' THEN " + row + ".grand_total ELSE 0 END";
  };
  const auto addSale = [&](const std::string& row) {
    return "INSERT INTO sale_days (day, sale_count, total, cash, credit, cost) VALUES (substr(" + row +
           ".created_at, 1, 10), 1, " + row + ".grand_total, " + byMethod(row, "TUNAI") + ", " +
           byMethod(row, "KASBON") + ", " + saleCost(row) +
           ") ON CONFLICT (day) DO UPDATE SET sale_count = sale_count + 1, total = total + excluded.total, "
           "cash = cash + excluded.cash, credit = credit + excluded.credit, cost = cost + excluded.cost;";
  };
  const auto removeSale = [&](const std::string& row) {
    return "UPDATE sale_days SET sale_count = sale_count - 1, total = total - " + row + ".grand_total, cash = cash - " +
           byMethod(row, "TUNAI") + ", credit = credit - " + byMethod(row, "KASBON") + ", cost = cost - " +
           saleCost(row) + " WHERE day = substr(" + row + ".created_at, 1, 10);";
  };
  static const std::vector<std::string> triggers{
      "CREATE TRIGGER IF NOT EXISTS sale_days_line_added AFTER INSERT ON sale_items BEGIN " + addLine("NEW") + " END",
      "CREATE TRIGGER IF NOT EXISTS sale_days_line_removed AFTER DELETE ON sale_items BEGIN " + removeLine("OLD") +
          " END",
      "CREATE TRIGGER IF NOT EXISTS sale_days_line_changed AFTER UPDATE OF sale_id, product_id, qty, "
      "conversion_qty ON sale_items BEGIN " +
          removeLine("OLD") + " " + addLine("NEW") + " END",
      // A sale counts on its day (with the cost of any lines stored before
      // it, which this program never does); changed, it counts as it is now.
      "CREATE TRIGGER IF NOT EXISTS sale_days_sale_added AFTER INSERT ON sales BEGIN " + addSale("NEW") + " END",
      // Before the sale goes, while its lines still name its day; lines left
      // without their sale count nowhere (as in every report).
      "CREATE TRIGGER IF NOT EXISTS sale_days_sale_removed BEFORE DELETE ON sales BEGIN " + removeSale("OLD") + " END",
      "CREATE TRIGGER IF NOT EXISTS sale_days_sale_changed AFTER UPDATE OF created_at, grand_total, "
      "payment_method ON sales BEGIN " +
          removeSale("OLD") + " " + addSale("NEW") + " END",
      "CREATE TRIGGER IF NOT EXISTS sale_days_product_cost AFTER UPDATE OF cost_price ON products "
      "WHEN OLD.cost_price IS NOT NEW.cost_price BEGIN " +
          reprice("NEW.id", "COALESCE(NEW.cost_price, 0) - COALESCE(OLD.cost_price, 0)") + " END",
      "CREATE TRIGGER IF NOT EXISTS sale_days_product_added AFTER INSERT ON products BEGIN " +
          reprice("NEW.id", "COALESCE(NEW.cost_price, 0)") + " END",
      "CREATE TRIGGER IF NOT EXISTS sale_days_product_removed AFTER DELETE ON products BEGIN " +
          reprice("OLD.id", "-COALESCE(OLD.cost_price, 0)") + " END",
  };
  return triggers;
}

std::string onDemandTableSql(Table table) {
  const char* columns = nullptr;
  switch (table) {
    case Table::DebtPayments:
      columns = kDebtPaymentsColumns;
      break;
    case Table::AppSettings:
      columns = kAppSettingsColumns;
      break;
    case Table::StockMovements:
      columns = kStockMovementsColumns;
      break;
    case Table::Purchases:
      columns = kPurchasesColumns;
      break;
    case Table::PurchaseItems:
      columns = kPurchaseItemsColumns;
      break;
    case Table::SaleVoids:
      columns = kSaleVoidsColumns;
      break;
    case Table::SaleReturns:
      columns = kSaleReturnsColumns;
      break;
    case Table::SaleReturnItems:
      columns = kSaleReturnItemsColumns;
      break;
    case Table::HeldSales:
      columns = kHeldSalesColumns;
      break;
    case Table::HeldSaleItems:
      columns = kHeldSaleItemsColumns;
      break;
    case Table::TillSessions:
      columns = kTillSessionsColumns;
      break;
    case Table::TillCloses:
      columns = kTillClosesColumns;
      break;
    case Table::TillCloseCounts:
      columns = kTillCloseCountsColumns;
      break;
    case Table::TillCloseProducts:
      columns = kTillCloseProductsColumns;
      break;
    case Table::TillCloseCorrections:
      columns = kTillCloseCorrectionsColumns;
      break;
    case Table::SecurityState:
      columns = kSecurityStateColumns;
      break;
    case Table::Cashiers:
      columns = kCashiersColumns;
      break;
    case Table::SaleCashiers:
      columns = kSaleCashiersColumns;
      break;
    default:
      notMade(table, "sesuai kebutuhan");
  }
  return std::string("CREATE TABLE IF NOT EXISTS ") + tableName(table) + " (" + columns + ")";
}

}  // namespace dagamo

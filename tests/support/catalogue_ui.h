#pragma once
// Helpers for the catalogue and stock screen tests: a clean catalogue on the
// private database, products stored the way the application stores them,
// readers for the cells of a record table, and database tricks that make a
// read or a write fail on purpose.

#include <QAbstractItemModel>
#include <QStringList>
#include <string>
#include <vector>

#include "core/database/app_database.h"
#include "core/database/schema.h"
#include "core/widgets/record_table_model.h"
#include "core/widgets/record_table_view.h"
#include "features/inventory/services/inventory_service.h"
#include "features/stock/services/stock_service.h"
#include "shared/product/product_model.h"

namespace dagamo::test {

inline SQLite::Database& db() { return AppDatabase::instance().database(); }

// Empties the catalogue and the stock card.
inline void clearCatalogue() {
  db().exec(onDemandTableSql(Table::StockMovements));
  db().exec("DELETE FROM products; DELETE FROM product_units; DELETE FROM stock_movements;");
}

inline ProductUnitModel unit(const std::string& name, double conversion, double retail, double wholesale,
                             const std::string& barcode = "") {
  ProductUnitModel u;
  u.unit_name = name;
  u.conversion_qty = conversion;
  u.barcode = barcode;
  u.price_general = retail;
  u.price_member = wholesale;
  return u;
}

// Stores a product with its units and returns it as read back (with ids).
inline ProductModel storeProduct(const std::string& code, const std::string& name, const std::string& baseUnit,
                                 double stock, double cost, std::vector<ProductUnitModel> units = {}) {
  ProductModel p;
  p.code = code;
  p.name = name;
  p.base_unit = baseUnit;
  p.stock_base = stock;
  p.cost_price = cost;
  p.units = std::move(units);
  InventoryService::instance().saveProduct(p);
  for (const ProductModel& stored : InventoryService::instance().getAllProducts(code))
    if (stored.code == code) return stored;
  return p;
}

// Stores many products at once, in one transaction (a long catalogue).
inline void storeProducts(const std::vector<ProductModel>& products) {
  SQLite::Transaction transaction(db());
  for (const ProductModel& p : products) InventoryService::instance().saveProduct(p, &db());
  transaction.commit();
}

inline std::optional<ProductModel> storedProduct(const std::string& code) {
  for (const ProductModel& p : InventoryService::instance().getAllProducts(code))
    if (p.code == code) return p;
  return std::nullopt;
}

inline long long countRows(const std::string& table) {
  SQLite::Statement q(db(), "SELECT COUNT(*) FROM " + table);
  q.executeStep();
  return q.getColumn(0).getInt64();
}

// The shown text of a cell, its second line, its badges.
inline QString cellText(RecordTableView* table, int row, int column) {
  return table->model()->index(row, column).data().toString();
}
inline QString cellSecondLine(RecordTableView* table, int row, int column) {
  return table->model()->index(row, column).data(RecordTableModelBase::SecondLineRole).toString();
}
inline QStringList cellBadges(RecordTableView* table, int row, int column) {
  return table->model()->index(row, column).data(RecordTableModelBase::BadgesRole).toStringList();
}
inline QStringList columnTitles(RecordTableView* table) {
  QStringList titles;
  for (int c = 0; c < table->model()->columnCount(); ++c)
    titles << table->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
  return titles;
}
inline QStringList columnTexts(RecordTableView* table, int column) {
  QStringList texts;
  for (int r = 0; r < table->model()->rowCount(); ++r) texts << cellText(table, r, column);
  return texts;
}

// Makes every read of products fail ("no such table: products") until the
// returned guard is released.
class ProductsTableHidden {
 public:
  ProductsTableHidden() { db().exec("ALTER TABLE products RENAME TO products_hidden"); }
  ~ProductsTableHidden() { db().exec("ALTER TABLE products_hidden RENAME TO products"); }
};

// Makes every write of the given kind on a table fail with `message`.
class FailingWrites {
 public:
  FailingWrites(const std::string& table, const std::string& kind, const std::string& message) {
    db().exec("CREATE TRIGGER failing_write BEFORE " + kind + " ON " + table + " BEGIN SELECT RAISE(ABORT, '" +
              message + "'); END");
  }
  ~FailingWrites() { db().exec("DROP TRIGGER failing_write"); }
};

}  // namespace dagamo::test

/*
 * Reads products with their units and sales with their lines through nested queries. The outer
 * query fixes the order of the parents; an inner one for each row fetches its children, which are
 * moved into the model built from that row.
 */
#include "support/reference_reads.h"

#include <stdexcept>

#include "core/database/row.h"
#include "core/utils/text.h"
#include "features/reports/services/report_service.h"

namespace dagamo::test {

// A blank query lists everything. Otherwise the trimmed text may stand anywhere in code or name,
// so " LG9 " searches for "%LG9%"; a % or _ typed in it acts as a LIKE wildcard.
std::vector<ProductModel> getAllProductsPerRowQueries(AppDatabase& database, const std::string& query) {
  SQLite::Database& db = database.database();
  const std::string text = trim(query);
  const std::vector<Row> rows =
      text.empty() ? queryRows(db, "SELECT * FROM products ORDER BY name ASC, id ASC")
                   : queryRows(db, "SELECT * FROM products WHERE code LIKE ? OR name LIKE ? ORDER BY name ASC, id ASC",
                               {"%" + text + "%", "%" + text + "%"});
  std::vector<ProductModel> products;
  products.reserve(rows.size());
  for (const auto& row : rows) {
    std::vector<ProductUnitModel> units;
    // Smaller units come first, such as 1 before 12; units with equal conversion have no fixed
    // order.
    for (const auto& unitRow :
         queryRows(db, "SELECT * FROM product_units WHERE product_id = ? ORDER BY conversion_qty ASC",
                   {optionalInt(row, "id").value_or(0)}))
      units.push_back(ProductUnitModel::fromMap(unitRow));
    products.push_back(ProductModel::fromMap(row, std::move(units)));
  }
  return products;
}

// Both ends are widened to whole days, so the same day as start and end takes in a sale at 09:30.
// A sale without a matching customer is kept by the left join under the substitute name.
std::vector<SaleHistoryModel> getSalesHistoryPerSaleQueries(AppDatabase& database, const LocalDateTime& start,
                                                            const LocalDateTime& end, const std::string& method) {
  SQLite::Database& db = database.database();
  const bool filtersMethod = method != kPaymentFilterAll;
  std::string sql =
      "SELECT s.*, COALESCE(c.name, 'Umum / Cash') as customer_name "
      "FROM sales s LEFT JOIN customers c ON c.id = s.customer_id "
      "WHERE s.created_at >= ? AND s.created_at <= ?";
  if (filtersMethod) sql += " AND s.payment_method = ?";
  sql += " ORDER BY s.created_at DESC, s.id DESC";
  std::vector<Value> args{start.startOfDay().toIso(), end.endOfDay().toIso()};
  // Appended under the same condition as its placeholder and after the two dates, because
  // arguments are bound by position.
  if (filtersMethod) args.emplace_back(method);

  std::vector<SaleHistoryModel> sales;
  for (const auto& row : queryRows(db, sql, args)) {
    const auto id = optionalInt(row, "id");
    if (!id) throw std::invalid_argument("Kolom 'id' bukan angka");
    std::vector<SaleItemDetailModel> lines;
    // The left join keeps lines whose product is gone, with "-" as the code.
    for (const auto& line : queryRows(db,
                                      "SELECT si.*, COALESCE(p.code, '-') as product_code, "
                                      "COALESCE(p.name, 'Produk Terhapus') as product_name "
                                      "FROM sale_items si LEFT JOIN products p ON p.id = si.product_id "
                                      "WHERE si.sale_id = ? ORDER BY si.id",
                                      {*id}))
      lines.push_back(SaleItemDetailModel::fromMap(line));
    sales.push_back(SaleHistoryModel::fromMap(row, std::move(lines)));
  }
  return sales;
}

}  // namespace dagamo::test

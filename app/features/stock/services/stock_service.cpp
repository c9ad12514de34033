/*
 * Reads products for the stock figures and for one page of the list, reads stock_movements for the
 * stock card, and passes stock changes on to writeStockChange. The figures and the page build
 * their search from the same matchOf, so for one query they cover the same products. The helpers
 * return SQL with "?" placeholders, and each caller must bind the values in the order in which the
 * placeholders stand in the finished statement.
 */
#include "features/stock/services/stock_service.h"

#include <algorithm>

#include "core/database/row.h"
#include "core/utils/text.h"
#include "shared/stock/stock_ledger.h"

namespace dagamo {

namespace {

// The catalogue search's condition (code or name contains the text; "%" and
// "_" typed act as wildcards) and its arguments; nothing for a blank text.
struct ProductMatch {
  std::string where;
  // One value for each "?" in where, in the same order.
  std::vector<Value> args;
};

// The text " gula " is trimmed and becomes the pattern "%gula%", given twice because the condition
// has two placeholders.
ProductMatch matchOf(const std::string& query) {
  const std::string text = trim(query);
  if (text.empty()) return {};
  const std::string pattern = "%" + text + "%";
  return {"(code LIKE ? OR name LIKE ?)", {pattern, pattern}};
}

// The stock classes of stockClassOf, as SQL over products.stock_base.
std::string filterCondition(StockFilter filter) {
  // Low brings a placeholder that the caller has to fill with the threshold; Empty has none and
  // also takes in negative stock. All gives an empty string, which means no condition.
  switch (filter) {
    case StockFilter::Low:
      return "(stock_base > 0 AND stock_base <= ?)";
    case StockFilter::Empty:
      return "stock_base <= 0";
    case StockFilter::All:
      break;
  }
  return {};
}

}  // namespace

StockService& StockService::instance() {
  static StockService service(AppDatabase::instance());
  return service;
}

std::vector<StockMovementModel> StockService::getMovements(std::optional<int64_t> productId, std::optional<int> limit) {
  database_.ensureTable(Table::StockMovements);
  auto& db = database_.database();
  // Without a limit the LIMIT clause is left out and every row is read; with 80 the text ends in "
  // ORDER BY id DESC LIMIT 80".
  const std::string order = " ORDER BY id DESC" + (limit ? " LIMIT " + std::to_string(*limit) : std::string());
  const auto rows = productId
                        ? queryRows(db, "SELECT * FROM stock_movements WHERE product_id = ?" + order, {*productId})
                        : queryRows(db, "SELECT * FROM stock_movements" + order);
  std::vector<StockMovementModel> movements;
  movements.reserve(rows.size());
  for (const auto& row : rows) movements.push_back(StockMovementModel::fromMap(row));
  return movements;
}

StockSummary StockService::getStockSummary(const std::string& query) {
  const ProductMatch match = matchOf(query);
  // A comparison is 1 or 0 in SQLite, so its SUM is a count. SUM over no rows is NULL, hence
  // COALESCE, while TOTAL gives 0.0 by itself. Negative stock adds nothing to the value: stocks of
  // -2 and 3, both at cost 100, give 300.
  std::string sql =
      "SELECT COUNT(*), "
      "COALESCE(SUM(stock_base > 0 AND stock_base <= ?), 0), "
      "COALESCE(SUM(stock_base <= 0), 0), "
      "TOTAL(CASE WHEN stock_base > 0 THEN stock_base * cost_price ELSE 0 END) "
      "FROM products";
  if (!match.where.empty()) sql += " WHERE " + match.where;
  SQLite::Statement s(database_.database(), sql);
  // The threshold stands in the SELECT list, before WHERE, so it is parameter 1 and the search
  // arguments follow as 2 and 3.
  bindValue(s, 1, kLowStockThreshold);
  for (size_t i = 0; i < match.args.size(); ++i) bindValue(s, static_cast<int>(i) + 2, match.args[i]);
  StockSummary summary;
  if (s.executeStep()) {
    summary.productCount = s.getColumn(0).getInt();
    summary.lowCount = s.getColumn(1).getInt();
    summary.emptyCount = s.getColumn(2).getInt();
    summary.assetValue = s.getColumn(3).getDouble();
  }
  return summary;
}

std::vector<ProductModel> StockService::getStockPage(const std::string& query, StockFilter filter, int64_t offset,
                                                     int64_t limit) {
  const ProductMatch match = matchOf(query);
  std::vector<std::string> conditions;
  std::vector<Value> args = match.args;
  if (!match.where.empty()) conditions.push_back(match.where);
  if (const std::string stock = filterCondition(filter); !stock.empty()) {
    conditions.push_back(stock);
    // Must agree with filterCondition: only Low has a placeholder, and its value comes after the
    // search arguments and before limit and offset.
    if (filter == StockFilter::Low) args.emplace_back(kLowStockThreshold);
  }
  std::string sql = "SELECT id, code, name, base_unit, stock_base, cost_price FROM products";
  for (size_t i = 0; i < conditions.size(); ++i) sql += (i ? " AND " : " WHERE ") + conditions[i];
  sql += " ORDER BY name ASC, id ASC LIMIT ? OFFSET ?";
  // SQLite takes a negative LIMIT as no limit, so it is raised to 0 and gives an empty page.
  args.emplace_back(std::max<int64_t>(limit, 0));
  args.emplace_back(std::max<int64_t>(offset, 0));
  std::vector<ProductModel> products;
  for (const Row& row : queryRows(database_.database(), sql, args)) products.push_back(ProductModel::fromMap(row, {}));
  return products;
}

void StockService::recordStockAdjustment(const std::string& movementType, const std::string& note,
                                         const ProductModel& product, double newStock,
                                         std::optional<double> newCostPriceBase, SQLite::Database* txnExecutor) {
  // Both routes end in the same writeStockChange; they differ in who owns the transaction and who
  // ensures the table.
  if (txnExecutor) {
    writeStockChange(*txnExecutor, movementType, note, product, newStock, newCostPriceBase);
    return;
  }
  database_.ensureTable(Table::StockMovements);
  auto& db = database_.database();
  inTransaction(db, [&] { writeStockChange(db, movementType, note, product, newStock, newCostPriceBase); });
}

}  // namespace dagamo

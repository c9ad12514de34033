#include "features/reports/services/report_service.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <unordered_map>

#include "core/database/row.h"

namespace dagamo {
namespace {

// A period as text bounds of the stored ISO times. Every part of the text has
// a fixed width in order of significance, so comparing texts compares times; a
// time without microseconds is a prefix of the same instant with them, hence
// the upper bound carries all six fraction digits.
struct Period {
  std::string lower;
  std::string upper;
};

Period periodOf(const LocalDateTime& start, const LocalDateTime& end) {
  return {start.startOfDay().toIso(), end.endOfDay().toIso()};
}

bool filtersMethod(const std::string& method) { return method != kPaymentFilterAll; }

void bindPeriod(SQLite::Statement& statement, const Period& period, const std::string& method) {
  statement.bind(1, period.lower);
  statement.bind(2, period.upper);
  if (filtersMethod(method)) statement.bind(3, method);
}

[[noreturn]] void notA(const char* column, const char* kind) {
  throw std::invalid_argument(std::string("Kolom '") + column + "' bukan " + kind);
}

// An id column as SQL's "=" on an INTEGER key sees it: only integers match.
std::optional<int64_t> exactIdAt(const SQLite::Statement& s, int index) {
  const SQLite::Column c = s.getColumn(index);
  if (c.isInteger()) return c.getInt64();
  return std::nullopt;
}

// Row id -> a small number, looked up once per line. A flat array when the
// ids are dense, as the row ids of one period's sales or of a catalogue are;
// a hash map otherwise, so sparse ids cost no more memory than they need.
class IdIndex {
 public:
  static constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();

  IdIndex(int64_t minId, int64_t maxId, size_t expected) {
    const uint64_t span = static_cast<uint64_t>(maxId) - static_cast<uint64_t>(minId);
    if (minId <= maxId && span < std::max<uint64_t>(uint64_t{expected} * 8, uint64_t{1} << 16)) {
      base_ = minId;
      flat_.assign(span + 1, kNone);
    } else {
      map_.reserve(expected);
    }
  }

  void set(int64_t id, uint32_t value) {
    if (!flat_.empty()) {
      if (id >= base_ && static_cast<uint64_t>(id - base_) < flat_.size()) flat_[id - base_] = value;
    } else {
      map_[id] = value;
    }
  }

  uint32_t get(int64_t id) const {
    if (!flat_.empty())
      return id >= base_ && static_cast<uint64_t>(id - base_) < flat_.size() ? flat_[id - base_] : kNone;
    const auto it = map_.find(id);
    return it == map_.end() ? kNone : it->second;
  }

 private:
  int64_t base_ = 0;
  std::vector<uint32_t> flat_;
  std::unordered_map<int64_t, uint32_t> map_;
};

}  // namespace

ReportService& ReportService::instance() {
  static ReportService service(AppDatabase::instance());
  return service;
}

std::vector<SaleHistoryModel> ReportService::getSalesHistory(const LocalDateTime& start, const LocalDateTime& end,
                                                             const std::string& method,
                                                             const std::string& cashierName) {
  return getSalesPage(start, end, method, cashierName, std::nullopt, 0).sales;
}

SalesPage ReportService::getSalesPage(const LocalDateTime& start, const LocalDateTime& end, const std::string& method,
                                      const std::string& cashierName, const std::optional<SalesPageCursor>& after,
                                      size_t limit) {
  ensureCorrectionTables();
  database_.ensureTable(Table::SaleCashiers);
  auto& db = database_.database();
  const Period period = periodOf(start, end);

  // 1. The sales, newest first (the period index gives this order without a
  // sort, so a page costs its own rows however long the period is).
  SalesPage page;
  std::vector<SaleHistoryModel>& sales = page.sales;
  std::vector<int64_t> saleIds;
  {
    std::string sql =
        "SELECT s.id, s.invoice_no, s.created_at, COALESCE(c.name, 'Umum / Cash'), s.subtotal, s.discount_value, "
        "s.grand_total, s.pay_amount, s.change_amount, s.payment_method, s.points_earned "
        "FROM sales s LEFT JOIN customers c ON c.id = s.customer_id ";
    if (!cashierName.empty()) sql += "JOIN sale_cashiers sc ON sc.sale_id = s.id AND sc.cashier_name = ? ";
    sql += "WHERE s.created_at >= ? AND s.created_at <= ?";
    if (filtersMethod(method)) sql += " AND s.payment_method = ?";
    if (after) sql += " AND (s.created_at < ? OR (s.created_at = ? AND s.id < ?))";
    sql += " ORDER BY s.created_at DESC, s.id DESC";
    if (limit > 0) sql += " LIMIT ?";
    SQLite::Statement query(db, sql);
    int index = 0;
    if (!cashierName.empty()) query.bind(++index, cashierName);
    query.bind(++index, period.lower);
    query.bind(++index, period.upper);
    if (filtersMethod(method)) query.bind(++index, method);
    if (after) {
      query.bind(++index, after->created_at);
      query.bind(++index, after->created_at);
      query.bind(++index, after->id);
    }
    if (limit > 0) query.bind(++index, static_cast<int64_t>(limit));
    std::string lastCreatedAt;
    while (query.executeStep()) {
      SaleHistoryModel sale;
      const auto id = optionalIntAt(query, 0);
      if (!id) notA("id", "angka");
      sale.invoice_no = requireTextAt(query, 1, "invoice_no");
      lastCreatedAt = requireTextAt(query, 2, "created_at");
      sale.created_at = SaleHistoryModel::parseCreatedAt(lastCreatedAt);
      sale.customer_name = requireTextAt(query, 3, "customer_name");
      sale.subtotal = requireNumberAt(query, 4, "subtotal");
      sale.discount_value = optionalNumberAt(query, 5).value_or(0);
      sale.grand_total = requireNumberAt(query, 6, "grand_total");
      sale.pay_amount = requireNumberAt(query, 7, "pay_amount");
      sale.change_amount = requireNumberAt(query, 8, "change_amount");
      sale.payment_method = requireTextAt(query, 9, "payment_method");
      sale.points_earned = optionalIntAt(query, 10);
      saleIds.push_back(*id);
      sales.push_back(std::move(sale));
    }
    // A full page may have a successor; the next one starts after its last sale.
    if (limit > 0 && sales.size() == limit) page.next = SalesPageCursor{lastCreatedAt, saleIds.back()};
  }
  if (sales.empty()) return page;

  const auto [minSale, maxSale] = std::minmax_element(saleIds.begin(), saleIds.end());
  IdIndex saleIndex(*minSale, *maxSale, saleIds.size());
  for (size_t i = 0; i < saleIds.size(); ++i) saleIndex.set(saleIds[i], static_cast<uint32_t>(i));
  // Reads `sql` over the sale-id range and hands each row that belongs to one
  // of these sales to `take` (the range may hold other periods' sales).
  const auto forEachOfTheseSales = [&](const char* sql, const auto& take) {
    SQLite::Statement query(db, sql);
    query.bind(1, *minSale);
    query.bind(2, *maxSale);
    while (query.executeStep()) {
      const auto saleId = exactIdAt(query, 0);
      const uint32_t owner = saleId ? saleIndex.get(*saleId) : IdIndex::kNone;
      if (owner != IdIndex::kNone) take(query, owner);
    }
  };

  // Who sold them, where cashiers sign in; voids and returns.
  forEachOfTheseSales("SELECT sale_id, cashier_id, cashier_name FROM sale_cashiers WHERE sale_id >= ? AND sale_id <= ?",
                      [&](const SQLite::Statement& q, uint32_t owner) {
                        sales[owner].cashier = SaleCashier{optionalIntAt(q, 1), textOrEmptyAt(q, 2)};
                      });
  forEachOfTheseSales("SELECT sale_id FROM sale_voids WHERE sale_id >= ? AND sale_id <= ?",
                      [&](const SQLite::Statement&, uint32_t owner) { sales[owner].is_voided = true; });
  forEachOfTheseSales(
      "SELECT sale_id, SUM(refund_amount) FROM sale_returns WHERE sale_id >= ? AND sale_id <= ? GROUP BY sale_id",
      [&](const SQLite::Statement& q, uint32_t owner) {
        sales[owner].returned_amount = optionalNumberAt(q, 1).value_or(0);
      });

  // 2. Their lines in stored order within each sale: a page's through the
  // index on sale_id; a long period's in one pass over the table's id range,
  // which beats a keyed lookup per line once there are tens of thousands.
  struct Pending {  // a line still waiting for its product's code and name
    uint32_t sale;
    uint32_t item;
    int64_t productId;
  };
  std::vector<Pending> pending;
  constexpr size_t kSalesForOnePass = 20000;
  forEachOfTheseSales(
      sales.size() < kSalesForOnePass
          ? "SELECT sale_id, product_id, unit_name, conversion_qty, qty, unit_price, discount, subtotal "
            "FROM sale_items WHERE sale_id >= ? AND sale_id <= ? ORDER BY sale_id, id"
          : "SELECT sale_id, product_id, unit_name, conversion_qty, qty, unit_price, discount, subtotal "
            "FROM sale_items WHERE +sale_id >= ? AND +sale_id <= ? ORDER BY id",
      [&](const SQLite::Statement& q, uint32_t owner) {
        auto& items = sales[owner].items;
        SaleItemDetailModel& item = items.emplace_back();
        item.product_code = kDeletedProductCode;
        item.product_name = kDeletedProductName;
        item.unit_name = requireTextAt(q, 2, "unit_name");
        item.conversion_qty = requireNumberAt(q, 3, "conversion_qty");
        item.qty = requireNumberAt(q, 4, "qty");
        item.unit_price = requireNumberAt(q, 5, "unit_price");
        item.discount = optionalNumberAt(q, 6).value_or(0);
        item.subtotal = requireNumberAt(q, 7, "subtotal");
        // A product_id that is not an integer matches no product, as in SQL.
        if (const auto productId = exactIdAt(q, 1))
          pending.push_back({owner, static_cast<uint32_t>(items.size() - 1), *productId});
      });
  if (pending.empty()) return page;

  // 3. The current code and name of the products those lines name. A page's
  // few thousand lines look each product up by its key; a long period's
  // lines read the products once in sequence, far cheaper than a keyed lookup
  // per line. Lines of a product that no longer exists keep the placeholders.
  const auto [minProduct, maxProduct] = std::minmax_element(
      pending.begin(), pending.end(), [](const Pending& a, const Pending& b) { return a.productId < b.productId; });
  IdIndex wanted(minProduct->productId, maxProduct->productId, pending.size());
  constexpr uint32_t kWanted = IdIndex::kNone - 1;
  for (const auto& line : pending) wanted.set(line.productId, kWanted);
  struct ProductText {
    std::string code;
    std::string name;
  };
  std::vector<ProductText> products;
  const auto take = [&](int64_t id, const SQLite::Statement& q) {
    const SQLite::Column code = q.getColumn(1);
    const SQLite::Column name = q.getColumn(2);
    wanted.set(id, static_cast<uint32_t>(products.size()));
    products.push_back({code.isNull() ? kDeletedProductCode : code.getString(),
                        name.isNull() ? kDeletedProductName : name.getString()});
  };
  constexpr size_t kKeyedLookups = 4096;
  if (pending.size() <= kKeyedLookups) {
    SQLite::Statement query(db, "SELECT id, code, name FROM products WHERE id = ?");
    for (const auto& line : pending) {
      if (wanted.get(line.productId) != kWanted) continue;  // looked up already
      query.reset();
      query.bind(1, line.productId);
      if (query.executeStep())
        take(line.productId, query);
      else
        wanted.set(line.productId, IdIndex::kNone);  // deleted
    }
  } else {
    SQLite::Statement query(db, "SELECT id, code, name FROM products WHERE id >= ? AND id <= ?");
    query.bind(1, minProduct->productId);
    query.bind(2, maxProduct->productId);
    while (query.executeStep()) {
      const auto id = exactIdAt(query, 0);
      if (id && wanted.get(*id) == kWanted) take(*id, query);
    }
  }
  for (const auto& line : pending) {
    const uint32_t product = wanted.get(line.productId);
    if (product == kWanted || product == IdIndex::kNone) continue;  // deleted
    SaleItemDetailModel& item = sales[line.sale].items[line.item];
    item.product_code = products[product].code;
    item.product_name = products[product].name;
  }
  return page;
}

int64_t ReportService::countSales(const LocalDateTime& start, const LocalDateTime& end, const std::string& method,
                                  const std::string& cashierName) {
  database_.ensureTable(Table::SaleCashiers);
  const Period period = periodOf(start, end);
  if (!filtersMethod(method) && cashierName.empty()) {
    // Every sale of the period, voided ones too: the per-day figures hold it.
    SQLite::Statement query(database_.database(),
                            "SELECT COALESCE(SUM(sale_count), 0) FROM sale_days WHERE day >= ? AND day <= ?");
    query.bind(1, period.lower.substr(0, 10));
    query.bind(2, period.upper.substr(0, 10));
    query.executeStep();
    return query.getColumn(0).getInt64();
  }
  std::string sql = "SELECT COUNT(*) FROM sales s ";
  if (!cashierName.empty()) sql += "JOIN sale_cashiers sc ON sc.sale_id = s.id AND sc.cashier_name = ? ";
  sql += "WHERE s.created_at >= ? AND s.created_at <= ?";
  if (filtersMethod(method)) sql += " AND s.payment_method = ?";
  SQLite::Statement query(database_.database(), sql);
  int index = 0;
  if (!cashierName.empty()) query.bind(++index, cashierName);
  query.bind(++index, period.lower);
  query.bind(++index, period.upper);
  if (filtersMethod(method)) query.bind(++index, method);
  query.executeStep();
  return query.getColumn(0).getInt64();
}

std::vector<std::string> ReportService::cashierNames() {
  database_.ensureTable(Table::SaleCashiers);
  std::vector<std::string> names;
  for (const Row& row :
       queryRows(database_.database(),
                 "SELECT DISTINCT cashier_name FROM sale_cashiers ORDER BY cashier_name COLLATE NOCASE"))
    names.push_back(textOr(row, "cashier_name", ""));
  return names;
}

void ReportService::ensureCorrectionTables() {
  for (Table table : {Table::SaleVoids, Table::SaleReturns, Table::SaleReturnItems}) database_.ensureTable(table);
}

ReportSummary ReportService::getReportSummary(const LocalDateTime& start, const LocalDateTime& end) {
  ensureCorrectionTables();
  auto& db = database_.database();
  const Period period = periodOf(start, end);
  ReportSummary summary;

  // 1. The period's sales: their number, totals and cost of goods at the
  // products' current cost prices (a deleted product costs 0). The database
  // keeps these per day, so a period of years is a few thousand rows; the
  // period's voided sales (few) come off them.
  double totalHpp = 0;
  {
    SQLite::Statement query(db,
                            "SELECT SUM(sale_count), SUM(total), SUM(cash), SUM(credit), SUM(cost) FROM sale_days "
                            "WHERE day >= ? AND day <= ?");
    query.bind(1, period.lower.substr(0, 10));
    query.bind(2, period.upper.substr(0, 10));
    query.executeStep();
    summary.trx_count = optionalIntAt(query, 0).value_or(0);
    summary.total_omzet = optionalNumberAt(query, 1).value_or(0);
    summary.total_tunai = optionalNumberAt(query, 2).value_or(0);
    summary.total_kasbon = optionalNumberAt(query, 3).value_or(0);
    totalHpp = optionalNumberAt(query, 4).value_or(0);
  }
  {
    SQLite::Statement query(db,
                            "SELECT s.id, s.grand_total, s.payment_method FROM sale_voids v "
                            "JOIN sales s ON s.id = v.sale_id WHERE s.created_at >= ? AND s.created_at <= ?");
    bindPeriod(query, period, kPaymentFilterAll);
    SQLite::Statement cost(db,
                           "SELECT SUM(si.qty * si.conversion_qty * COALESCE(p.cost_price, 0)) FROM sale_items si "
                           "LEFT JOIN products p ON p.id = si.product_id WHERE si.sale_id = ?");
    while (query.executeStep()) {
      const double total = query.getColumn(1).getDouble();
      const std::string method = query.getColumn(2).getString();
      summary.trx_count -= 1;
      summary.total_omzet -= total;
      if (method == "TUNAI") summary.total_tunai -= total;
      if (method == "KASBON") summary.total_kasbon -= total;
      cost.reset();
      cost.bind(1, query.getColumn(0).getInt64());
      if (cost.executeStep()) totalHpp -= optionalNumberAt(cost, 0).value_or(0);
    }
  }

  // 3. Returns lower the figures of the day they were made, whatever the day
  // of the sale: the money went back then. A voided sale counts nowhere, so
  // neither do the returns made on it before the void.
  {
    SQLite::Statement query(db,
                            "SELECT SUM(ri.refund_amount), "
                            "SUM(CASE WHEN r.payment_method = 'TUNAI' THEN ri.refund_amount ELSE 0 END), "
                            "SUM(CASE WHEN r.payment_method = 'KASBON' THEN ri.refund_amount ELSE 0 END), "
                            "SUM(ri.qty * ri.conversion_qty * COALESCE(p.cost_price, 0)) "
                            "FROM sale_return_items ri JOIN sale_returns r ON r.id = ri.return_id "
                            "LEFT JOIN products p ON p.id = ri.product_id "
                            "WHERE r.created_at >= ? AND r.created_at <= ? "
                            "AND r.sale_id NOT IN (SELECT sale_id FROM sale_voids)");
    bindPeriod(query, period, kPaymentFilterAll);
    query.executeStep();
    summary.total_omzet -= optionalNumberAt(query, 0).value_or(0);
    summary.total_tunai -= optionalNumberAt(query, 1).value_or(0);
    summary.total_kasbon -= optionalNumberAt(query, 2).value_or(0);
    totalHpp -= optionalNumberAt(query, 3).value_or(0);
  }
  summary.gross_profit = summary.total_omzet - totalHpp;

  // 4. Debt payments received in the period, whenever the debt arose.
  {
    SQLite::Statement query(db, "SELECT SUM(amount) FROM debt_payments WHERE paid_at >= ? AND paid_at <= ?");
    bindPeriod(query, period, kPaymentFilterAll);
    query.executeStep();
    summary.total_cicilan = optionalNumberAt(query, 0).value_or(0);
  }
  return summary;
}

}  // namespace dagamo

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
  ensureCorrectionTables();
  auto& db = database_.database();
  const Period period = periodOf(start, end);

  // 1. The period's sales, newest first.
  std::vector<SaleHistoryModel> sales;
  std::vector<int64_t> saleIds;
  {
    std::string sql =
        "SELECT s.id, s.invoice_no, s.created_at, COALESCE(c.name, 'Umum / Cash'), s.subtotal, s.discount_value, "
        "s.grand_total, s.pay_amount, s.change_amount, s.payment_method, s.points_earned "
        "FROM sales s LEFT JOIN customers c ON c.id = s.customer_id "
        "WHERE s.created_at >= ? AND s.created_at <= ?";
    if (filtersMethod(method)) sql += " AND s.payment_method = ?";
    sql += " ORDER BY s.created_at DESC";
    SQLite::Statement query(db, sql);
    bindPeriod(query, period, method);
    while (query.executeStep()) {
      SaleHistoryModel sale;
      const auto id = optionalIntAt(query, 0);
      if (!id) notA("id", "angka");
      sale.invoice_no = requireTextAt(query, 1, "invoice_no");
      sale.created_at = SaleHistoryModel::parseCreatedAt(requireTextAt(query, 2, "created_at"));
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
  }
  if (sales.empty()) return sales;

  // Who sold them, where cashiers sign in; a filter by cashier keeps only theirs.
  {
    database_.ensureTable(Table::SaleCashiers);
    const auto [minId, maxId] = std::minmax_element(saleIds.begin(), saleIds.end());
    std::unordered_map<int64_t, SaleCashier> cashiers;
    SQLite::Statement query(
        db, "SELECT sale_id, cashier_id, cashier_name FROM sale_cashiers WHERE sale_id >= ? AND sale_id <= ?");
    query.bind(1, *minId);
    query.bind(2, *maxId);
    while (query.executeStep()) {
      if (const auto saleId = exactIdAt(query, 0))
        cashiers[*saleId] = SaleCashier{optionalIntAt(query, 1), textOrEmptyAt(query, 2)};
    }
    size_t kept = 0;
    for (size_t i = 0; i < sales.size(); ++i) {
      if (const auto found = cashiers.find(saleIds[i]); found != cashiers.end()) sales[i].cashier = found->second;
      if (!cashierName.empty() && (!sales[i].cashier || sales[i].cashier->name != cashierName)) continue;
      if (kept != i) {
        sales[kept] = std::move(sales[i]);
        saleIds[kept] = saleIds[i];
      }
      ++kept;
    }
    sales.resize(kept);
    saleIds.resize(kept);
  }
  if (sales.empty()) return sales;

  const auto [minSale, maxSale] = std::minmax_element(saleIds.begin(), saleIds.end());
  IdIndex saleIndex(*minSale, *maxSale, saleIds.size());
  for (size_t i = 0; i < saleIds.size(); ++i) saleIndex.set(saleIds[i], static_cast<uint32_t>(i));

  // Voids and returns of those sales: two small tables, read once each.
  {
    SQLite::Statement query(db, "SELECT sale_id FROM sale_voids WHERE sale_id >= ? AND sale_id <= ?");
    query.bind(1, *minSale);
    query.bind(2, *maxSale);
    while (query.executeStep()) {
      const auto saleId = exactIdAt(query, 0);
      const uint32_t owner = saleId ? saleIndex.get(*saleId) : IdIndex::kNone;
      if (owner != IdIndex::kNone) sales[owner].is_voided = true;
    }
  }
  {
    SQLite::Statement query(db,
                            "SELECT sale_id, SUM(refund_amount) FROM sale_returns WHERE sale_id >= ? AND sale_id <= ? "
                            "GROUP BY sale_id");
    query.bind(1, *minSale);
    query.bind(2, *maxSale);
    while (query.executeStep()) {
      const auto saleId = exactIdAt(query, 0);
      const uint32_t owner = saleId ? saleIndex.get(*saleId) : IdIndex::kNone;
      if (owner != IdIndex::kNone) sales[owner].returned_amount = optionalNumberAt(query, 1).value_or(0);
    }
  }

  // 2. Their lines in one pass over sale_items. Without an index on sale_id
  // any query for lines scans the whole table, so it is done once for the
  // period, not once per sale. The id range only spares the lookup for lines
  // that cannot belong; scanning by row id keeps the stored order.
  struct Pending {  // a line still waiting for its product's code and name
    uint32_t sale;
    uint32_t item;
    int64_t productId;
  };
  std::vector<Pending> pending;
  {
    SQLite::Statement query(
        db,
        "SELECT sale_id, product_id, unit_name, conversion_qty, qty, unit_price, discount, subtotal "
        "FROM sale_items WHERE sale_id >= ? AND sale_id <= ? ORDER BY id");
    query.bind(1, *minSale);
    query.bind(2, *maxSale);
    while (query.executeStep()) {
      const auto saleId = exactIdAt(query, 0);
      const uint32_t owner = saleId ? saleIndex.get(*saleId) : IdIndex::kNone;
      if (owner == IdIndex::kNone) continue;  // another period's or another method's sale
      auto& items = sales[owner].items;
      SaleItemDetailModel& item = items.emplace_back();
      item.product_code = kDeletedProductCode;
      item.product_name = kDeletedProductName;
      item.unit_name = requireTextAt(query, 2, "unit_name");
      item.conversion_qty = requireNumberAt(query, 3, "conversion_qty");
      item.qty = requireNumberAt(query, 4, "qty");
      item.unit_price = requireNumberAt(query, 5, "unit_price");
      item.discount = optionalNumberAt(query, 6).value_or(0);
      item.subtotal = requireNumberAt(query, 7, "subtotal");
      // A product_id that is not an integer matches no product, as in SQL.
      if (const auto productId = exactIdAt(query, 1))
        pending.push_back({owner, static_cast<uint32_t>(items.size() - 1), *productId});
    }
  }
  if (pending.empty()) return sales;

  // 3. The current code and name of the products those lines name, in one
  // sequential read of products: far cheaper than a keyed lookup per line once
  // a period has more than a few hundred lines. Lines of a product that no
  // longer exists keep the placeholders.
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
  {
    SQLite::Statement query(db, "SELECT id, code, name FROM products WHERE id >= ? AND id <= ?");
    query.bind(1, minProduct->productId);
    query.bind(2, maxProduct->productId);
    while (query.executeStep()) {
      const auto id = exactIdAt(query, 0);
      if (!id || wanted.get(*id) != kWanted) continue;
      const SQLite::Column code = query.getColumn(1);
      const SQLite::Column name = query.getColumn(2);
      wanted.set(*id, static_cast<uint32_t>(products.size()));
      products.push_back({code.isNull() ? kDeletedProductCode : code.getString(),
                          name.isNull() ? kDeletedProductName : name.getString()});
    }
  }
  for (const auto& line : pending) {
    const uint32_t product = wanted.get(line.productId);
    if (product == kWanted) continue;  // deleted
    SaleItemDetailModel& item = sales[line.sale].items[line.item];
    item.product_code = products[product].code;
    item.product_name = products[product].name;
  }
  return sales;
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

  // 1. Count and sums over the period's sales, and the range of their ids.
  std::optional<int64_t> minId;
  std::optional<int64_t> maxId;
  {
    SQLite::Statement query(db,
                            "SELECT COUNT(*), SUM(grand_total), "
                            "SUM(CASE WHEN payment_method = 'TUNAI' THEN grand_total ELSE 0 END), "
                            "SUM(CASE WHEN payment_method = 'KASBON' THEN grand_total ELSE 0 END), MIN(id), MAX(id) "
                            "FROM sales WHERE created_at >= ? AND created_at <= ? "
                            "AND id NOT IN (SELECT sale_id FROM sale_voids)");
    bindPeriod(query, period, kPaymentFilterAll);
    query.executeStep();
    summary.trx_count = optionalIntAt(query, 0).value_or(0);
    summary.total_omzet = optionalNumberAt(query, 1).value_or(0);
    summary.total_tunai = optionalNumberAt(query, 2).value_or(0);
    summary.total_kasbon = optionalNumberAt(query, 3).value_or(0);
    minId = optionalIntAt(query, 4);
    maxId = optionalIntAt(query, 5);
  }

  // 2. Cost of goods sold: qty x conversion x the product's current cost, over
  // the lines of existing sales of the period; a deleted product costs 0. The
  // costs are read in one pass and joined here, because a keyed product lookup
  // per line dominates the time on a year of lines. The sum runs in stored
  // line order, as SQL's SUM over the same join would.
  double totalHpp = 0;
  if (minId && maxId) {
    std::vector<int64_t> productIds;
    std::vector<double> costs;
    {
      SQLite::Statement query(db, "SELECT id, cost_price FROM products");
      while (query.executeStep())
        if (const auto id = exactIdAt(query, 0))
          if (const auto cost = optionalNumberAt(query, 1)) {
            productIds.push_back(*id);
            costs.push_back(*cost);
          }
    }
    const auto [minProduct, maxProduct] = std::minmax_element(productIds.begin(), productIds.end());
    IdIndex costOf(productIds.empty() ? 0 : *minProduct, productIds.empty() ? -1 : *maxProduct, productIds.size());
    for (size_t i = 0; i < productIds.size(); ++i) costOf.set(productIds[i], static_cast<uint32_t>(i));

    SQLite::Statement query(db,
                            "SELECT product_id, qty, conversion_qty FROM sale_items "
                            "WHERE sale_id >= ? AND sale_id <= ? "
                            "AND sale_id IN (SELECT id FROM sales WHERE created_at >= ? AND created_at <= ?) "
                            "AND sale_id NOT IN (SELECT sale_id FROM sale_voids) "
                            "ORDER BY id");
    query.bind(1, *minId);
    query.bind(2, *maxId);
    query.bind(3, period.lower);
    query.bind(4, period.upper);
    while (query.executeStep()) {
      const auto productId = exactIdAt(query, 0);
      const uint32_t product = productId ? costOf.get(*productId) : IdIndex::kNone;
      totalHpp += query.getColumn(1).getDouble() * query.getColumn(2).getDouble() *
                  (product == IdIndex::kNone ? 0.0 : costs[product]);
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

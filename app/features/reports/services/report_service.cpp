#include "features/reports/services/report_service.h"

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

std::vector<Value> periodArgs(const Period& period, const std::string& method) {
  std::vector<Value> args{period.lower, period.upper};
  if (filtersMethod(method)) args.emplace_back(method);
  return args;
}

std::vector<Row> readSales(SQLite::Database& db, const Period& period, const std::string& method) {
  std::string sql =
      "SELECT s.*, COALESCE(c.name, 'Umum / Cash') as customer_name "
      "FROM sales s LEFT JOIN customers c ON c.id = s.customer_id "
      "WHERE s.created_at >= ? AND s.created_at <= ?";
  if (filtersMethod(method)) sql += " AND s.payment_method = ?";
  sql += " ORDER BY s.created_at DESC";
  return queryRows(db, sql, periodArgs(period, method));
}

constexpr const char* kLineColumns =
    "SELECT si.*, COALESCE(p.code, '-') as product_code, COALESCE(p.name, 'Produk Terhapus') as product_name "
    "FROM sale_items si LEFT JOIN products p ON p.id = si.product_id ";

int64_t saleId(const Row& row, const char* column) {
  const auto id = optionalInt(row, column);
  if (!id) throw std::invalid_argument(std::string("Kolom '") + column + "' bukan angka");
  return *id;
}

}  // namespace

ReportService& ReportService::instance() {
  static ReportService service(AppDatabase::instance());
  return service;
}

std::vector<SaleHistoryModel> ReportService::getSalesHistory(const LocalDateTime& start, const LocalDateTime& end,
                                                             const std::string& method) {
  auto& db = database_.database();
  const Period period = periodOf(start, end);
  const auto saleRows = readSales(db, period, method);
  if (saleRows.empty()) return {};

  // One scan of sale_items for the whole period. The sale ids of the period
  // form a small set that SQLite probes per line; scanning by row id keeps
  // each sale's lines in stored order.
  std::string sql = std::string(kLineColumns) +
                    "WHERE si.sale_id IN (SELECT id FROM sales WHERE created_at >= ? AND created_at <= ?";
  if (filtersMethod(method)) sql += " AND payment_method = ?";
  sql += ") ORDER BY si.id";

  std::unordered_map<int64_t, std::vector<SaleItemDetailModel>> linesBySale;
  linesBySale.reserve(saleRows.size());
  for (const auto& line : queryRows(db, sql, periodArgs(period, method)))
    linesBySale[saleId(line, "sale_id")].push_back(SaleItemDetailModel::fromMap(line));

  std::vector<SaleHistoryModel> sales;
  sales.reserve(saleRows.size());
  for (const auto& row : saleRows) {
    auto lines = linesBySale.find(saleId(row, "id"));
    sales.push_back(SaleHistoryModel::fromMap(
        row, lines == linesBySale.end() ? std::vector<SaleItemDetailModel>{} : std::move(lines->second)));
  }
  return sales;
}

std::vector<SaleHistoryModel> ReportService::getSalesHistoryPerSaleQueries(const LocalDateTime& start,
                                                                           const LocalDateTime& end,
                                                                           const std::string& method) {
  auto& db = database_.database();
  const auto saleRows = readSales(db, periodOf(start, end), method);
  const std::string sql = std::string(kLineColumns) + "WHERE si.sale_id = ? ORDER BY si.id";

  std::vector<SaleHistoryModel> sales;
  sales.reserve(saleRows.size());
  for (const auto& row : saleRows) {
    std::vector<SaleItemDetailModel> lines;
    for (const auto& line : queryRows(db, sql, {saleId(row, "id")})) lines.push_back(SaleItemDetailModel::fromMap(line));
    sales.push_back(SaleHistoryModel::fromMap(row, std::move(lines)));
  }
  return sales;
}

ReportSummary ReportService::getReportSummary(const LocalDateTime& start, const LocalDateTime& end) {
  auto& db = database_.database();
  const Period period = periodOf(start, end);
  const std::vector<Value> args{period.lower, period.upper};

  const Row totals = queryRows(db,
                               "SELECT COUNT(*) as trx_count, SUM(grand_total) as total_omzet, "
                               "SUM(CASE WHEN payment_method = 'TUNAI' THEN grand_total ELSE 0 END) as total_tunai, "
                               "SUM(CASE WHEN payment_method = 'KASBON' THEN grand_total ELSE 0 END) as total_kasbon "
                               "FROM sales WHERE created_at >= ? AND created_at <= ?",
                               args)
                         .front();

  // Only lines of existing sales count; a deleted product costs 0. The set of
  // the period's sale ids is probed per line, as in the history.
  const Row cost = queryRows(db,
                             "SELECT SUM(si.qty * si.conversion_qty * COALESCE(p.cost_price, 0)) as total_hpp "
                             "FROM sale_items si LEFT JOIN products p ON p.id = si.product_id "
                             "WHERE si.sale_id IN (SELECT id FROM sales WHERE created_at >= ? AND created_at <= ?)",
                             args)
                       .front();

  const Row payments =
      queryRows(db, "SELECT SUM(amount) as total_cicilan FROM debt_payments WHERE paid_at >= ? AND paid_at <= ?", args)
          .front();

  ReportSummary summary;
  summary.total_omzet = numberOr(totals, "total_omzet", 0);
  summary.total_tunai = numberOr(totals, "total_tunai", 0);
  summary.total_kasbon = numberOr(totals, "total_kasbon", 0);
  summary.total_cicilan = numberOr(payments, "total_cicilan", 0);
  summary.trx_count = intOr(totals, "trx_count", 0);
  summary.gross_profit = summary.total_omzet - numberOr(cost, "total_hpp", 0);
  return summary;
}

}  // namespace dagamo

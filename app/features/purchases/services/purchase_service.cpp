/*
 * Writes a supplier purchase to the database and reads purchases back for lists and exports. The
 * write runs in stages: the figures are checked and totalled, then one transaction inserts the
 * header, and each line in turn gets its own row and a stock adjustment through StockService. The
 * id of the header row ties the lines to it. The period read fetches headers and lines in separate
 * queries and joins them in memory by that id.
 */
#include "features/purchases/services/purchase_service.h"

#include <unordered_map>

#include "core/utils/app_error.h"
#include "core/utils/date_time.h"
#include "core/utils/number_entry.h"
#include "core/utils/text.h"
#include "features/stock/services/stock_service.h"

namespace dagamo {
namespace {

Value idValue(const std::optional<int64_t>& id) { return id ? Value{*id} : Value{}; }

// The product's stock as stored right now, inside the purchase's transaction.
// A product deleted since the line was composed has no row: its stock as read
// then is the best we know (the update will touch nothing anyway).
double storedStock(SQLite::Database& db, const ProductModel& product) {
  const auto rows = queryRows(db, "SELECT stock_base FROM products WHERE id = ?", {idValue(product.id)});
  return rows.empty() ? product.stock_base : numberOr(rows.front(), "stock_base", 0);
}

}  // namespace

PurchaseService& PurchaseService::instance() {
  static PurchaseService service(AppDatabase::instance());
  return service;
}

void PurchaseService::ensureTables() {
  database_.ensureTable(Table::Purchases);
  database_.ensureTable(Table::PurchaseItems);
}

void PurchaseService::savePurchase(const std::string& invoiceNo, const std::vector<PurchaseItemDraft>& lines,
                                   const std::string& note, const std::string& paymentMethod,
                                   const std::string& supplierName) {
  if (lines.empty()) throw AppError("Daftar barang pembelian masih kosong.");

  ensureTables();
  database_.ensureTable(Table::StockMovements);
  auto& db = database_.database();

  // Every figure is checked before anything is written: a quantity or price
  // past the limits every screen holds must not reach the stock.
  double total = 0;
  for (const auto& line : lines) {
    if (line.qty < 1 || line.qty > NumberLimits::kLineQty) throw AppError(lineQtyTooLargeMessage());
    // Written as a negated range test so that a NaN price fails it too; a plain `buy_price >
    // limit` would let NaN through into the total.
    if (!(line.buy_price >= 0 && line.buy_price <= NumberLimits::kAmount))
      throw AppError(numberTooLargeMessage("Harga Beli " + line.product.name, NumberKind::Amount));
    total += static_cast<double>(line.qty) * line.buy_price;
  }
  // Lines that each pass their own limits can still add up past this one, so the sum has its own
  // check.
  if (!(total <= NumberLimits::kTotal))
    throw AppError("Total pembelian terlalu besar untuk dicatat. Periksa Qty dan harga barang.");

  const std::string createdAt = LocalDateTime::now().toIso();
  const std::string trimmedSupplier = trim(supplierName);
  const std::string supplier = trimmedSupplier.empty() ? std::string(kDefaultSupplierName) : trimmedSupplier;
  StockService stock(database_);

  inTransaction(db, [&] {
    const int64_t purchaseId = insertRow(db, "purchases",
                                         {{"invoice_no", trim(invoiceNo)},
                                          {"supplier_name", supplier},
                                          {"payment_method", paymentMethod},
                                          {"total_amount", total},
                                          {"note", trim(note)},
                                          {"created_at", createdAt}});

    // Strictly one line after another: each line's stock before depends on
    // the lines booked before it.
    for (const auto& line : lines) {
      const double conversion = line.unit.conversion_qty;
      // Code, name, unit and conversion are copied into the row, so a later change to the product
      // leaves this record as it was. The subtotal repeats the formula used for the total, so the
      // rows add up to the header's total_amount.
      insertRow(db, "purchase_items",
                {{"purchase_id", purchaseId},
                 {"product_id", idValue(line.product.id)},
                 {"product_code", line.product.code},
                 {"product_name", line.product.name},
                 {"unit_name", line.unit.unit_name},
                 {"conversion_qty", conversion},
                 {"qty", line.qty},
                 {"buy_price", line.buy_price},
                 {"subtotal", static_cast<double>(line.qty) * line.buy_price}});

      // Works on a copy because the stock in the line dates from when it was composed. With 10 in
      // stock, a first line of 2 units at conversion 12 gives 34; a second line of 1 such unit
      // then reads 34 and gives 46, where the composed stock would have given 22.
      ProductModel current = line.product;
      current.stock_base = storedStock(db, line.product);
      const double newStock = current.stock_base + static_cast<double>(line.qty) * conversion;
      // The limit can only be tested here, once the current stock is known; throwing inside the
      // transaction also abandons the header and the lines already booked.
      if (!(newStock <= NumberLimits::kStock))
        throw AppError(numberTooLargeMessage("Stok " + line.product.name, NumberKind::Stock));
      const std::string movementNote =
          "Kulakan " + invoiceNo + " (" + std::to_string(line.qty) + " " + line.unit.unit_name + ") - " + supplier;
      stock.recordStockAdjustment(kMovementPurchase, movementNote, current, newStock, line.calculatedNewCostPriceBase(),
                                  &db);
    }
  });
}

std::vector<PurchaseRecordModel> PurchaseService::getRecentPurchases() {
  ensureTables();
  auto& db = database_.database();
  const auto rows =
      queryRows(db, "SELECT * FROM purchases ORDER BY id DESC LIMIT " + std::to_string(kRecentPurchaseLimit));
  std::vector<PurchaseRecordModel> records;
  records.reserve(rows.size());
  for (const auto& row : rows) records.push_back(PurchaseRecordModel::fromMap(row));
  return records;
}

std::vector<Row> PurchaseService::getPurchaseItems(int64_t purchaseId) {
  return queryRows(database_.database(), "SELECT * FROM purchase_items WHERE purchase_id = ?", {purchaseId});
}

std::vector<PurchaseWithLines> PurchaseService::getPurchasesWithLines(const LocalDateTime& start,
                                                                      const LocalDateTime& end) {
  ensureTables();
  auto& db = database_.database();
  // Both bounds are widened to whole days and written with the same toIso as created_at, because
  // the query compares them as text.
  const std::string from = start.startOfDay().toIso(), to = end.endOfDay().toIso();
  std::vector<PurchaseWithLines> purchases;
  std::unordered_map<int64_t, size_t> byId;  // purchase id -> index
  for (const auto& row :
       queryRows(db, "SELECT * FROM purchases WHERE created_at >= ? AND created_at <= ? ORDER BY created_at, id",
                 {from, to})) {
    PurchaseWithLines purchase{PurchaseRecordModel::fromMap(row), {}};
    // The size is read before push_back, so it is the index this purchase is about to take. An
    // index stays valid when the vector grows, which a pointer to the element might not.
    if (purchase.purchase.id) byId.emplace(*purchase.purchase.id, purchases.size());
    purchases.push_back(std::move(purchase));
  }
  const auto lines = queryRows(db,
                               "SELECT i.* FROM purchase_items i JOIN purchases p ON p.id = i.purchase_id "
                               "WHERE p.created_at >= ? AND p.created_at <= ? ORDER BY i.purchase_id, i.id",
                               {from, to});
  for (const auto& row : lines) {
    const auto purchase = byId.find(intOr(row, "purchase_id", 0));
    // A line whose header was not among those read is skipped. Lines arrive sorted by their own id
    // within a purchase, so appending keeps the booking order.
    if (purchase != byId.end()) purchases[purchase->second].lines.push_back(PurchaseLineRecord::fromMap(row));
  }
  return purchases;
}

}  // namespace dagamo

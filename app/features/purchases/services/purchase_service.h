#pragma once
// PurchaseService: records a purchase from a supplier (header, lines, stock
// and cost changes, stock-card lines, all or nothing) and reads the history,
// the recent purchases for the screen or a period's with their lines for an export.

#include <cstdint>
#include <string>
#include <vector>

#include "core/database/app_database.h"
#include "core/database/row.h"
#include "core/utils/date_time.h"
#include "features/purchases/models/purchase_model.h"

namespace dagamo {

inline constexpr int kRecentPurchaseLimit = 40;

class PurchaseService {
 public:
  explicit PurchaseService(AppDatabase& database) : database_(database) {}

  // The process-wide service over AppDatabase::instance().
  static PurchaseService& instance();

  // Stores the purchase in one transaction: the header, then per line its row,
  // the stock raised by qty x conversion and a "PURCHASE" movement (and the
  // cost price when the line asks for it). Each line's stock before is read
  // from the product row inside the transaction, so earlier lines of the same
  // product count. Invoice number, note and supplier are trimmed; a blank
  // supplier becomes "Supplier Umum". An empty list is refused before any
  // database work; any other failure leaves nothing of the purchase.
  void savePurchase(const std::string& invoiceNo, const std::vector<PurchaseItemDraft>& lines, const std::string& note,
                    const std::string& paymentMethod, const std::string& supplierName);

  // The newest purchases first (by row id), at most 40.
  std::vector<PurchaseRecordModel> getRecentPurchases();

  // The stored lines of one purchase as raw rows, in the order SQLite returns
  // them. Only asked for purchases taken from the history, so the tables exist.
  std::vector<Row> getPurchaseItems(int64_t purchaseId);

  // Every purchase made from the start of `start`'s day to the end of
  // `end`'s day, oldest first, each with its lines in the order they were
  // booked: two reads however many purchases the period holds.
  std::vector<PurchaseWithLines> getPurchasesWithLines(const LocalDateTime& start, const LocalDateTime& end);

 private:
  void ensureTables();

  AppDatabase& database_;
};

}  // namespace dagamo

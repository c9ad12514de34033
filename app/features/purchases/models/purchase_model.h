#pragma once
// PurchaseItemDraft (a line of the purchase being composed),
// PurchaseRecordModel (a stored purchase header, as listed in the history)
// and PurchaseLineRecord (a stored line, as exported).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/database/row.h"
#include "core/utils/date_time.h"
#include "shared/product/product_model.h"

namespace dagamo {

inline constexpr const char* kDefaultSupplierName = "Supplier Umum";
inline constexpr const char* kPurchasePaymentTunai = "TUNAI";
inline constexpr const char* kPurchasePaymentTransfer = "TRANSFER";
inline constexpr const char* kPurchasePaymentTempo = "TEMPO";

struct PurchaseItemDraft {
  ProductModel product;   // as read when the line was added
  ProductUnitModel unit;  // the unit bought
  int64_t qty = 1;        // whole units of `unit`
  double buy_price = 0;   // per unit bought
  bool update_cost_price = true;

  // The cost of one base unit at this purchase when the line updates the cost
  // price; a unit with no positive conversion counts as 1 base unit.
  std::optional<double> calculatedNewCostPriceBase() const;

  bool operator==(const PurchaseItemDraft&) const = default;
};

struct PurchaseRecordModel {
  std::optional<int64_t> id;
  std::string invoice_no;
  std::string supplier_name = kDefaultSupplierName;
  std::string payment_method = kPurchasePaymentTunai;
  double total_amount = 0;
  std::string note;
  LocalDateTime created_at;

  // Never fails: null or unreadable columns take the defaults above, and an
  // unparsable created_at becomes the current time, so a damaged header is
  // still listed.
  static PurchaseRecordModel fromMap(const Row& row);

  bool operator==(const PurchaseRecordModel&) const = default;
};

// A stored line of a purchase (purchase_items), as read.
struct PurchaseLineRecord {
  std::optional<int64_t> product_id;
  std::string product_code;
  std::string product_name;
  std::string unit_name;
  double conversion_qty = 1;
  int64_t qty = 0;
  double buy_price = 0;
  double subtotal = 0;

  // Never fails: null or unreadable columns take the defaults above.
  static PurchaseLineRecord fromMap(const Row& row);

  bool operator==(const PurchaseLineRecord&) const = default;
};

// A purchase with its lines, in the order they were booked.
struct PurchaseWithLines {
  PurchaseRecordModel purchase;
  std::vector<PurchaseLineRecord> lines;
};

// "Tunai", "Transfer", "Tempo / Hutang" for the stored codes; another code as it is.
std::string purchasePaymentLabel(const std::string& code);

}  // namespace dagamo

/*
 * Turns database rows into purchase records, filling gaps with defaults instead of failing, and
 * works out the base-unit cost that a draft line implies. Payment codes are stored as they are and
 * become readable text only through purchasePaymentLabel.
 */
#include "features/purchases/models/purchase_model.h"

namespace dagamo {

std::optional<double> PurchaseItemDraft::calculatedNewCostPriceBase() const {
  if (!update_cost_price) return std::nullopt;
  const double conversion = unit.conversion_qty > 0 ? unit.conversion_qty : 1;
  // The reverse of the price a new line starts with: 116.000 for a unit of 40 gives 2.900 per base
  // unit.
  return buy_price / conversion;
}

PurchaseRecordModel PurchaseRecordModel::fromMap(const Row& row) {
  PurchaseRecordModel record;
  record.id = optionalInt(row, "id");
  record.invoice_no = textOr(row, "invoice_no", "");
  record.supplier_name = textOr(row, "supplier_name", kDefaultSupplierName);
  record.payment_method = textOr(row, "payment_method", kPurchasePaymentTunai);
  record.total_amount = numberOr(row, "total_amount", 0);
  record.note = textOr(row, "note", "");
  // A missing created_at is read as empty text, which takes the same way to the current time as an
  // unparsable one.
  record.created_at = LocalDateTime::parseIsoOrNow(textOr(row, "created_at", ""));
  return record;
}

PurchaseLineRecord PurchaseLineRecord::fromMap(const Row& row) {
  PurchaseLineRecord line;
  line.product_id = optionalInt(row, "product_id");
  line.product_code = textOr(row, "product_code", "");
  line.product_name = textOr(row, "product_name", "");
  line.unit_name = textOr(row, "unit_name", "");
  line.conversion_qty = numberOr(row, "conversion_qty", 1);
  line.qty = intOr(row, "qty", 0);
  line.buy_price = numberOr(row, "buy_price", 0);
  line.subtotal = numberOr(row, "subtotal", 0);
  return line;
}

std::string purchasePaymentLabel(const std::string& code) {
  if (code == kPurchasePaymentTunai) return "Tunai";
  if (code == kPurchasePaymentTransfer) return "Transfer";
  if (code == kPurchasePaymentTempo) return "Tempo / Hutang";
  return code;
}

}  // namespace dagamo

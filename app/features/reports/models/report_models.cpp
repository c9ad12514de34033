/*
 * Converts stored sales into records and records into receipts. The fromMap methods read a row
 * column by column, failing on a bad required value and using a fallback where one may be absent;
 * a sale takes its lines ready made. The way out runs from toReceiptData through toCartItem for
 * each line, passing on the stored amounts without recalculating them.
 */
#include "features/reports/models/report_models.h"

#include <stdexcept>

namespace dagamo {

SaleItemDetailModel SaleItemDetailModel::fromMap(const Row& row) {
  SaleItemDetailModel item;
  item.product_code = requireText(row, "product_code");
  item.product_name = requireText(row, "product_name");
  item.unit_name = requireText(row, "unit_name");
  item.conversion_qty = requireNumber(row, "conversion_qty");
  item.qty = requireNumber(row, "qty");
  item.unit_price = requireNumber(row, "unit_price");
  // Discount is the one column here that may be absent; it then counts as 0.
  item.discount = numberOr(row, "discount", 0);
  item.subtotal = requireNumber(row, "subtotal");
  return item;
}

CartItem SaleItemDetailModel::toCartItem() const {
  ProductUnitModel unit;
  unit.unit_name = unit_name;
  unit.conversion_qty = conversion_qty;
  unit.barcode = "";
  unit.price_general = unit_price;
  unit.price_member = unit_price;

  CartItem item;
  item.product_code = product_code;
  item.product_name = product_name;
  // The same unit fills both the list and the selection. Its general and member prices are equal,
  // so either one gives the price of the sale.
  item.units = {unit};
  item.selected_unit = unit;
  item.price = unit_price;
  item.qty = static_cast<int64_t>(qty);
  item.discount = discount;
  return item;
}

LocalDateTime SaleHistoryModel::parseCreatedAt(const std::string& text) {
  const auto parsed = LocalDateTime::parseIso(text);
  if (!parsed) throw std::invalid_argument("Kolom 'created_at' bukan tanggal-waktu yang sah: " + text);
  return *parsed;
}

SaleHistoryModel SaleHistoryModel::fromMap(const Row& row, std::vector<SaleItemDetailModel> items) {
  SaleHistoryModel sale;
  sale.invoice_no = requireText(row, "invoice_no");
  sale.created_at = parseCreatedAt(requireText(row, "created_at"));
  sale.customer_name = requireText(row, "customer_name");
  sale.subtotal = requireNumber(row, "subtotal");
  sale.discount_value = numberOr(row, "discount_value", 0);
  sale.grand_total = requireNumber(row, "grand_total");
  sale.pay_amount = requireNumber(row, "pay_amount");
  sale.change_amount = requireNumber(row, "change_amount");
  sale.payment_method = requireText(row, "payment_method");
  sale.points_earned = optionalInt(row, "points_earned");
  // The row does not supply is_voided, returned_amount or cashier; they keep their defaults until
  // the caller sets them.
  sale.items = std::move(items);
  return sale;
}

ReceiptData SaleHistoryModel::toReceiptData() const {
  ReceiptData receipt;
  receipt.invoice_no = invoice_no;
  receipt.created_at = created_at;
  receipt.customer_name = customer_name;
  receipt.items.reserve(items.size());
  for (const SaleItemDetailModel& line : items) receipt.items.push_back(line.toCartItem());
  receipt.subtotal = subtotal;
  receipt.discount = discount_value;
  receipt.grand_total = grand_total;
  receipt.pay_amount = pay_amount;
  receipt.change_amount = change_amount;
  receipt.is_kasbon = isKasbon();
  receipt.is_voided = is_voided;
  receipt.cashier = cashier;
  return receipt;
}

}  // namespace dagamo

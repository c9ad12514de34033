#pragma once
// CartItem (one line of the sale being composed) and ReceiptData (the frozen
// snapshot of a sale that is stored and printed). The cashier, the receipt
// printer and the reports all use these records, so they live below all three.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/utils/date_time.h"
#include "core/utils/number_entry.h"
#include "shared/product/product_model.h"
#include "shared/sale/sale_cashier.h"

namespace dagamo {

// The most units of one unit a cart line may hold, and the largest amount a
// line or a sale may reach: the limits every screen holds.
inline constexpr int64_t kMaxLineQty = NumberLimits::kLineQty;
inline constexpr double kMaxSaleAmount = NumberLimits::kTotal;

struct CartItem {
  std::optional<int64_t> product_id;  // absent on lines rebuilt from stored sales
  std::string product_code;
  std::string product_name;
  std::vector<ProductUnitModel> units;
  ProductUnitModel selected_unit;
  double price = 0;
  int64_t qty = 1;
  double discount = 0;

  // price × qty − discount.
  double subtotal() const { return price * static_cast<double>(qty) - discount; }
  // Base units this line moves: qty × conversion of the selected unit.
  double baseQty() const { return static_cast<double>(qty) * selected_unit.conversion_qty; }
  // Sells the line in another unit, priced by the price rule; qty and discount stay.
  void selectUnit(const ProductUnitModel& unit, bool useMemberPrice);

  bool operator==(const CartItem&) const = default;
};

// The price rule: wholesale members pay price_member, everyone else price_general.
inline double unitPrice(const ProductUnitModel& unit, bool useMemberPrice) {
  return useMemberPrice ? unit.price_member : unit.price_general;
}

// The mark of a voided sale on its receipt and in the sales history.
inline constexpr const char* kVoidMark = "BATAL";

struct ReceiptData {
  std::string invoice_no;
  LocalDateTime created_at;
  std::string customer_name;
  std::vector<CartItem> items;
  double subtotal = 0;
  double discount = 0;
  double grand_total = 0;
  double pay_amount = 0;
  double change_amount = 0;
  bool is_kasbon = false;
  bool is_voided = false;  // a reprint of a voided sale says "BATAL"
  // Who sold it; the receipt names the cashier only when there is one.
  std::optional<SaleCashier> cashier;
};

}  // namespace dagamo

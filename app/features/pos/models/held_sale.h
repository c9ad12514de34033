#pragma once
// A sale put aside at the till (F10 "Tahan") and what recalling it gives back:
// the lines re-priced from the current catalogue, with those whose product or
// unit is gone left out by name.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/utils/date_time.h"
#include "features/customers/models/customer_model.h"
#include "shared/product/product_model.h"
#include "shared/sale/cart_item.h"

namespace dagamo {

inline constexpr int kMaxHeldSales = 20;

struct HeldSaleLine {
  int64_t product_id = 0;
  std::string product_name;
  std::string unit_name;
  int64_t qty = 1;
  double price = 0;  // as held; a recall prices the line afresh
  double discount = 0;

  bool operator==(const HeldSaleLine&) const = default;
};

struct HeldSale {
  std::optional<int64_t> id;
  LocalDateTime held_at;
  std::string label;  // "HH:mm · first product name"
  std::optional<int64_t> customer_id;
  bool percent_discount = true;
  std::string discount_input = "0";
  std::vector<HeldSaleLine> lines;

  // The sale of these cart lines, labelled by the time and its first product.
  static HeldSale of(const std::vector<CartItem>& items, const std::optional<CustomerModel>& customer,
                     bool percentDiscount, const std::string& discountInput, const LocalDateTime& heldAt);
};

struct RecalledSale {
  std::vector<CartItem> items;
  std::optional<CustomerModel> customer;
  bool percent_discount = true;
  std::string discount_input = "0";
  std::vector<std::string> left_out;  // "name (unit)" of each line that could not come back
};

// Rebuilds the cart of a held sale over the catalogue as it is now: each line
// in its unit by name, priced by the price rule for the customer (who is
// absent when deleted meanwhile); qty and line discount as held.
RecalledSale rebuildHeldSale(const HeldSale& held, const std::map<int64_t, ProductModel>& catalogue,
                             const std::optional<CustomerModel>& customer);

}  // namespace dagamo

/*
 * Turns a cart into a plain record and a record back into a cart. The record refers to products by
 * id and to units by name; rebuilding looks both up in the catalogue given, so codes, names and
 * units come from there, while quantities and discounts come from the record.
 */
#include "features/pos/models/held_sale.h"

#include <algorithm>

namespace dagamo {

HeldSale HeldSale::of(const std::vector<CartItem>& items, const std::optional<CustomerModel>& customer,
                      bool percentDiscount, const std::string& discountInput, const LocalDateTime& heldAt) {
  HeldSale held;
  held.held_at = heldAt;
  // For example "14:05 · Indomie Goreng", or "14:05 · -" for an empty cart.
  held.label = heldAt.format("HH:mm") + " · " + (items.empty() ? std::string("-") : items.front().product_name);
  if (customer) held.customer_id = customer->id;
  held.percent_discount = percentDiscount;
  held.discount_input = discountInput;
  for (const CartItem& item : items)
    held.lines.push_back({item.product_id.value_or(0), item.product_name, item.selected_unit.unit_name, item.qty,
                          item.price, item.discount});
  return held;
}

RecalledSale rebuildHeldSale(const HeldSale& held, const std::map<int64_t, ProductModel>& catalogue,
                             const std::optional<CustomerModel>& customer) {
  RecalledSale recalled;
  recalled.customer = customer;
  recalled.percent_discount = held.percent_discount;
  recalled.discount_input = held.discount_input;
  const bool memberPrice = customer && customer->isWholesale();
  for (const HeldSaleLine& line : held.lines) {
    const auto product = catalogue.find(line.product_id);
    const ProductUnitModel* unit = nullptr;
    if (product != catalogue.end()) {
      const auto& units = product->second.units;
      // The name must match exactly; a renamed unit counts as gone.
      const auto found = std::find_if(units.begin(), units.end(),
                                      [&](const ProductUnitModel& u) { return u.unit_name == line.unit_name; });
      if (found != units.end()) unit = &*found;
    }
    // Covers a missing product and a missing unit alike; the line is reported by its held names
    // and the others still come back.
    if (!unit) {
      recalled.left_out.push_back(line.product_name + " (" + line.unit_name + ")");
      continue;
    }
    CartItem item;
    item.product_id = product->second.id;
    item.product_code = product->second.code;
    item.product_name = product->second.name;
    item.units = product->second.units;
    // Comes before quantity and discount, so the held values stand whatever selecting a unit sets.
    item.selectUnit(*unit, memberPrice);
    item.qty = line.qty;
    item.discount = line.discount;
    recalled.items.push_back(std::move(item));
  }
  return recalled;
}

}  // namespace dagamo

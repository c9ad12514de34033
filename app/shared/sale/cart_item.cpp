/*
 * Switches a cart line's unit and price together, overwriting any earlier price.
 */
#include "shared/sale/cart_item.h"

namespace dagamo {

void CartItem::selectUnit(const ProductUnitModel& unit, bool useMemberPrice) {
  selected_unit = unit;
  price = unitPrice(unit, useMemberPrice);
}

}  // namespace dagamo

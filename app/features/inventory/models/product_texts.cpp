/*
 * Builds the one-line texts for a product's cost, its stock and each sale unit from the stored
 * figures, leaving the money and quantity formats to the shared helpers.
 */
#include "features/inventory/models/product_texts.h"

#include "core/utils/number_text.h"
#include "core/utils/thousands_formatter.h"

namespace dagamo {

std::string costLineText(const ProductModel& product) {
  return "HPP: " + formatRupiah(product.cost_price) + " / " + product.base_unit;
}

std::string stockText(const ProductModel& product) {
  return integerPartText(product.stock_base) + " " + product.base_unit;
}

std::string unitTagText(const ProductModel& product, const ProductUnitModel& unit) {
  std::string text = unit.unit_name;
  if (unit.conversion_qty > 1) text += " (" + integerPartText(unit.conversion_qty) + " " + product.base_unit + ")";
  // The wholesale price uses the plain thousands format, so "Rp" appears once per tag.
  return text + ": " + formatRupiah(unit.price_general) + " / Grs " + ThousandsFormatter::format(unit.price_member);
}

}  // namespace dagamo

#pragma once
// How a product reads in the lists: its cost line, its stock, and one tag per
// sale unit with the unit's size and its two prices.

#include <string>

#include "shared/product/product_model.h"

namespace dagamo {

// "HPP: Rp 66.000 / sak"
std::string costLineText(const ProductModel& product);

// The whole base units in stock and the base unit: "25 sak" (12.7 -> "12").
std::string stockText(const ProductModel& product);

// "bks: Rp 3.500 / Grs 3.300" for the base unit, "dus (40 bks): Rp 124.000 /
// Grs 120.000" for a pack; the size shows only for a conversion above 1.
std::string unitTagText(const ProductModel& product, const ProductUnitModel& unit);

}  // namespace dagamo

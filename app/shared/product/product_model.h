#pragma once
// ProductModel and ProductUnitModel: a product of the catalogue and its sale
// units. Shared below the features: the catalogue keeps them, and a sale, a
// purchase and the stock ledger read them.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/database/row.h"

namespace dagamo {

// One sale unit of a product (the base unit or a pack) with its barcode and prices.
struct ProductUnitModel {
  std::optional<int64_t> id;
  std::optional<int64_t> product_id;
  std::string unit_name;
  double conversion_qty = 1;
  std::string barcode;  // "" when the unit has none
  double price_general = 0;
  double price_member = 0;

  // Throws std::invalid_argument when a required column is missing or of the wrong kind.
  static ProductUnitModel fromMap(const Row& row);
  // The row for product_units; product_id is the one given, not the field.
  Row toMap(int64_t productId) const;

  bool operator==(const ProductUnitModel&) const = default;
};

// One product: stock and cost are counted in the base unit.
struct ProductModel {
  std::optional<int64_t> id;
  std::string code;
  std::string name;
  std::string base_unit;
  double stock_base = 0;
  double cost_price = 0;
  std::vector<ProductUnitModel> units;  // by conversion_qty ascending

  static ProductModel fromMap(const Row& row, std::vector<ProductUnitModel> units);
  Row toMap() const;  // without the units

  bool operator==(const ProductModel&) const = default;
};

}  // namespace dagamo

/*
 * Converts products and their sale units between database rows and structs. The two kinds of row
 * are handled apart: a product's row never holds its units, so whoever loads or saves a product
 * handles the unit rows separately.
 */
#include "shared/product/product_model.h"

namespace dagamo {

ProductUnitModel ProductUnitModel::fromMap(const Row& row) {
  ProductUnitModel unit;
  unit.id = optionalInt(row, "id");
  unit.product_id = optionalInt(row, "product_id");
  unit.unit_name = requireText(row, "unit_name");
  unit.conversion_qty = requireNumber(row, "conversion_qty");
  unit.barcode = textOr(row, "barcode", "");
  unit.price_general = requireNumber(row, "price_general");
  unit.price_member = requireNumber(row, "price_member");
  return unit;
}

// An unsaved unit gives a row with no id key at all, rather than an empty one.
Row ProductUnitModel::toMap(int64_t productId) const {
  Row row{{"product_id", productId}, {"unit_name", unit_name},         {"conversion_qty", conversion_qty},
          {"barcode", barcode},      {"price_general", price_general}, {"price_member", price_member}};
  if (id) row["id"] = *id;
  return row;
}

// The units are kept in the order given; nothing here sorts them or checks that they belong to
// this product.
ProductModel ProductModel::fromMap(const Row& row, std::vector<ProductUnitModel> units) {
  ProductModel product;
  product.id = optionalInt(row, "id");
  product.code = requireText(row, "code");
  product.name = requireText(row, "name");
  product.base_unit = requireText(row, "base_unit");
  product.stock_base = requireNumber(row, "stock_base");
  product.cost_price = requireNumber(row, "cost_price");
  product.units = std::move(units);
  return product;
}

Row ProductModel::toMap() const {
  Row row{
      {"code", code}, {"name", name}, {"base_unit", base_unit}, {"stock_base", stock_base}, {"cost_price", cost_price}};
  if (id) row["id"] = *id;
  return row;
}

}  // namespace dagamo

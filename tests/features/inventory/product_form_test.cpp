// The product form's texts and the product they save: a cost with sen, left
// as shown, is saved as it was stored.

#include "features/inventory/models/product_form.h"

#include <gtest/gtest.h>

using namespace dagamo;

namespace {
ProductModel productCosting(double cost) {
  ProductModel product;
  product.id = 7;
  product.code = "GL001";
  product.name = "Gula Pasir 1 kg";
  product.base_unit = "kg";
  product.cost_price = cost;
  ProductUnitModel unit;
  unit.unit_name = "kg";
  unit.conversion_qty = 1;
  unit.barcode = "GL001";
  unit.price_general = 16000;
  unit.price_member = 15500;
  product.units.push_back(unit);
  return product;
}
}  // namespace

TEST(ProductFormTexts, AnUnchangedCostWithSenIsSavedAsStored) {
  const ProductFormTexts texts = ProductFormTexts::forProduct(productCosting(33333.33));
  const auto saved = texts.toProduct(7);
  ASSERT_TRUE(saved);
  EXPECT_DOUBLE_EQ(saved->cost_price, 33333.33);
}

TEST(ProductFormTexts, ATypedCostIsReadAsTyped) {
  ProductFormTexts texts = ProductFormTexts::forProduct(productCosting(33333.33));
  texts.cost = "34.000";
  const auto saved = texts.toProduct(7);
  ASSERT_TRUE(saved);
  EXPECT_DOUBLE_EQ(saved->cost_price, 34000);
  ProductFormTexts fresh = ProductFormTexts::forNew();
  fresh.code = "x1";
  fresh.name = "Baru";
  fresh.cost = "2.500";
  EXPECT_DOUBLE_EQ(fresh.toProduct(std::nullopt)->cost_price, 2500);
}

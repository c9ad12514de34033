// The product form's texts and the product they save: a cost with sen, left
// as shown, is saved as it was stored; a pack row with input that the save
// leaves out is named with its reason.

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

TEST(ProductFormTexts, APackRowWithInputThatIsLeftOutIsNamedWithItsReason) {
  const struct {
    const char* what;
    ProductFormUnitTexts second;
    ProductFormUnitTexts third;
    const char* notice;
  } cases[] = {
      {"both rows empty", {}, {}, ""},
      {"both rows saved", {"pak", "5", "PAK", "17.000", ""}, {"dus", "40", "", "124.000", "120.000"}, ""},
      {"size 1 with a barcode and prices",
       {"krt", "1", "MG-KRT", "225.000", "220.000"},
       {},
       "Satuan 2 (krt) tidak disimpan, juga barcode dan harganya: Isi (Qty) harus lebih dari 1."},
      {"no size",
       {},
       {"dus", "", "", "124.000", ""},
       "Satuan 3 (dus) tidak disimpan, juga barcode dan harganya: Isi (Qty) harus lebih dari 1."},
      {"size 0 and no name in the other row",
       {"pak", "0", "", "", ""},
       {" ", "12", "", "9.000", ""},
       "Satuan 2 (pak) tidak disimpan, juga barcode dan harganya: Isi (Qty) harus lebih dari 1. "
       "Satuan 3 tidak disimpan, juga barcode dan harganya: nama satuannya kosong."},
      {"only a barcode",
       {"", "", "MG-X", "", ""},
       {},
       "Satuan 2 tidak disimpan, juga barcode dan harganya: nama satuannya kosong."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ProductFormTexts texts = ProductFormTexts::forNew();
    texts.code = "MG001";
    texts.name = "Minyak Goreng";
    texts.units[1] = c.second;
    texts.units[2] = c.third;
    EXPECT_EQ(texts.leftOutPacksNotice(), c.notice);
    // The notice speaks of exactly the rows with input that the save leaves out.
    const auto saved = texts.toProduct(std::nullopt);
    ASSERT_TRUE(saved);
    size_t typedRows = 0;
    for (size_t i = 1; i < ProductFormTexts::kUnitRows; ++i)
      if (!(texts.units[i] == ProductFormUnitTexts{})) ++typedRows;
    size_t named = 0;
    for (const std::string notice = texts.leftOutPacksNotice(); const char* row : {"Satuan 2", "Satuan 3"})
      if (notice.find(row) != std::string::npos) ++named;
    EXPECT_EQ(saved->units.size() - 1 + named, typedRows);
  }
}

// The product form's texts and the product they save: a cost with sen, left
// as shown, is saved as it was stored; a pack row with input that the save
// leaves out is named with its reason.

#include "features/inventory/models/product_form.h"

#include <gtest/gtest.h>

#include "core/utils/app_error.h"

using namespace dagamo;

namespace {
// Builds the stored product the form tests start from: one base unit of size 1 whose barcode
// equals the product's code, and id 7, the id that the tests editing it pass back to toProduct.
// Only the cost varies. stock_base is not set here, so a test that needs a stock assigns it.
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
  // The dot groups thousands, so this reads as 34000 and not 34. The form still stems from a
  // product costing 33333.33, so the changed text has to win over the stored cost.
  texts.cost = "34.000";
  const auto saved = texts.toProduct(7);
  ASSERT_TRUE(saved);
  EXPECT_DOUBLE_EQ(saved->cost_price, 34000);
  // A blank form has no stored cost to fall back on, and nullopt stands for a product that has no
  // id yet.
  ProductFormTexts fresh = ProductFormTexts::forNew();
  fresh.code = "x1";
  fresh.name = "Baru";
  fresh.cost = "2.500";
  EXPECT_DOUBLE_EQ(fresh.toProduct(std::nullopt)->cost_price, 2500);
}

TEST(ProductFormTexts, EveryNumberFieldRoundTripsWhatItShows) {
  // A cost a purchase left with sen, a stock and a pack size with a fraction,
  // a price with sen: saved unchanged, each comes back exactly as stored.
  ProductModel stored = productCosting(230500.0 / 72);
  // 120.5, 3500.25 and 19.5 are exact in binary, so the checks below can use EXPECT_EQ without a
  // tolerance.
  stored.stock_base = 120.5;
  stored.units[0].price_general = 3500.25;
  ProductUnitModel jerrycan;
  jerrycan.unit_name = "jrg";
  jerrycan.conversion_qty = 19.5;
  jerrycan.barcode = "GL-JRG";
  jerrycan.price_general = 300000;
  jerrycan.price_member = 290000;
  stored.units.push_back(jerrycan);
  const ProductFormTexts texts = ProductFormTexts::forProduct(stored);
  // 230500 / 72 is 3201.3888..., shown rounded to three decimals with a dot for thousands and a
  // decimal comma.
  EXPECT_EQ(texts.cost, "3.201,389");
  EXPECT_EQ(texts.stock, "120,5");
  EXPECT_EQ(texts.units[1].qty, "19,5");
  const auto saved = texts.toProduct(7);
  ASSERT_TRUE(saved);
  // Reading the shown text back would give 3201.389, so this exact match holds only if an
  // untouched field returns the stored value.
  EXPECT_EQ(saved->cost_price, stored.cost_price);
  EXPECT_EQ(saved->stock_base, 120.5);
  EXPECT_EQ(saved->units[0].price_general, 3500.25);
  EXPECT_EQ(saved->units[1].conversion_qty, 19.5);

  // Typed decimal commas are decimal commas; one Backspace drops one digit.
  ProductFormTexts typed = texts;
  // The shown 3.201,389 without its last digit. It no longer equals what was shown, so the text
  // itself counts and gives 3201.38.
  typed.cost = "3.201,38";
  typed.stock = "120,25";
  typed.units[1].qty = "12,5";
  const auto edited = typed.toProduct(7);
  ASSERT_TRUE(edited);
  EXPECT_DOUBLE_EQ(edited->cost_price, 3201.38);
  EXPECT_DOUBLE_EQ(edited->stock_base, 120.25);
  EXPECT_DOUBLE_EQ(edited->units[1].conversion_qty, 12.5);
}

TEST(ProductFormTexts, NumbersPastTheLimitsAreRefusedNamingTheField) {
  const struct {
    const char* field;
    const char* text;
    const char* refusal;
  } cases[] = {
      {"cost", "1.000.000.000.000", "Harga Modal / HPP terlalu besar (maksimal 999.999.999.999)."},
      {"stock", "10000000000000", "Stok Awal terlalu besar (maksimal 1.000.000.000.000)."},
      {"price", "9223372036854775807", "Harga Ecer terlalu besar (maksimal 999.999.999.999)."},
      {"qty", "100000000000000000000000", "Isi (Qty) Satuan 2 terlalu besar (maksimal 1.000.000)."},
  };
  for (const auto& c : cases) {
    // Each case starts from a new form that is otherwise valid, including a complete second row,
    // so only the one oversized field can cause the refusal.
    ProductFormTexts texts = ProductFormTexts::forNew();
    texts.code = "X1";
    texts.name = "Barang";
    texts.units[1].name = "dus";
    texts.units[1].qty = "10";
    // A std::string makes the == tests below compare characters; on two const char pointers they
    // would compare addresses.
    const std::string field = c.field;
    if (field == "cost") texts.cost = c.text;
    if (field == "stock") texts.stock = c.text;
    if (field == "price") texts.units[0].price = c.text;
    if (field == "qty") texts.units[1].qty = c.text;
    try {
      texts.toProduct(std::nullopt);
      // Reached only when toProduct did not throw. The failure is recorded without ending the
      // loop, so the remaining fields are still tried.
      ADD_FAILURE() << "accepted " << c.field << " " << c.text;
    } catch (const AppError& error) {
      EXPECT_EQ(error.message(), c.refusal);
    }
  }
}

TEST(ProductFormTexts, APackRowWithInputThatIsLeftOutIsNamedWithItsReason) {
  const struct {
    const char* what;
    // The braces below fill a row in order: name, size, barcode, then the two prices. A row with
    // neither name nor size gets the name as its reason, as the barcode-only case shows.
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
    // A left-out pack row does not refuse the save: toProduct still returns a product, just
    // without that row.
    ASSERT_TRUE(saved);
    size_t typedRows = 0;
    // Row 0 is the base unit, not a pack, so counting starts at 1. A row counts as typed once it
    // differs from an empty one, even if only its barcode is filled.
    for (size_t i = 1; i < ProductFormTexts::kUnitRows; ++i)
      if (!(texts.units[i] == ProductFormUnitTexts{})) ++typedRows;
    size_t named = 0;
    for (const std::string notice = texts.leftOutPacksNotice(); const char* row : {"Satuan 2", "Satuan 3"})
      if (notice.find(row) != std::string::npos) ++named;
    // Less the base unit, the saved packs plus the named rows must equal the typed rows. With size
    // 0 in one row and no name in the other, that is 1 - 1 + 2 = 2; with both rows saved, 3 - 1 +
    // 0 = 2. A row dropped without notice, or named although saved, breaks the sum.
    EXPECT_EQ(saved->units.size() - 1 + named, typedRows);
  }
}

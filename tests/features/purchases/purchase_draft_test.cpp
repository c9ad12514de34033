/*
 * Exercises the purchase draft, the in-memory list of lines composed before anything is stored,
 * and the making of an invoice number. Lines enter through addProduct, change by index through
 * editLine and selectLineUnit, and leave through removeLine or clear, while totals and the new
 * cost price are read back from the lines. Typed quantities and prices arrive as text in
 * Indonesian notation, with a dot for thousands and a comma for decimals. No database or window is
 * involved, and each test builds its own draft.
 */
#include "features/purchases/models/purchase_draft.h"

#include <gtest/gtest.h>

#include "core/utils/app_error.h"
#include "core/utils/number_entry.h"

namespace dagamo {
namespace {

// Sets only the name and the conversion, the number of base units in one such unit; the other
// fields keep their defaults.
ProductUnitModel unit(const std::string& name, double conversion) {
  ProductUnitModel u;
  u.unit_name = name;
  u.conversion_qty = conversion;
  return u;
}

// `cost` is the price of one base unit. The base unit is "bks" for every product made here,
// whatever `units` holds.
ProductModel product(int64_t id, const std::string& code, double cost, std::vector<ProductUnitModel> units) {
  ProductModel p;
  p.id = id;
  p.code = code;
  p.name = "Barang " + code;
  p.base_unit = "bks";
  p.cost_price = cost;
  p.units = std::move(units);
  return p;
}

// Shared by most tests: 2900 per bks and 40 bks in a dus make the 116000 that a fresh line costs.
const ProductModel kIndomie = product(1, "IG001", 2900, {unit("bks", 1), unit("dus", 40)});

TEST(PurchaseDraft, AddsAProductInItsLargestUnitAtCostTimesConversion) {
  PurchaseDraft draft;
  // The result is the index of the line that took the product, here the first one.
  EXPECT_EQ(draft.addProduct(kIndomie), 0u);
  ASSERT_EQ(draft.lines().size(), 1u);
  const PurchaseItemDraft& line = draft.lines()[0];
  EXPECT_EQ(line.unit.unit_name, "dus");
  EXPECT_EQ(line.qty, 1);
  EXPECT_DOUBLE_EQ(line.buy_price, 116000);
  EXPECT_TRUE(line.update_cost_price);
  EXPECT_DOUBLE_EQ(purchaseLineStockIn(line), 40);
  EXPECT_EQ(line.calculatedNewCostPriceBase(), 2900);
}

TEST(PurchaseDraft, AProductWithoutUnitsIsBoughtInItsBaseUnit) {
  PurchaseDraft draft;
  draft.addProduct(product(2, "X1", 1500, {}));
  const PurchaseItemDraft& line = draft.lines()[0];
  EXPECT_EQ(line.unit.unit_name, "bks");
  EXPECT_DOUBLE_EQ(line.unit.conversion_qty, 1);
  EXPECT_EQ(line.unit.barcode, "");
  EXPECT_DOUBLE_EQ(line.unit.price_general, 0);
  EXPECT_DOUBLE_EQ(line.buy_price, 1500);
}

TEST(PurchaseDraft, TheSameProductAndUnitRaisesTheLineAndKeepsItsPrice) {
  PurchaseDraft draft;
  draft.addProduct(kIndomie);
  // "100.000" reads as one hundred thousand. The next add raises qty from 3 to 4 at that price,
  // giving 4 x 100000 = 400000, not a price reset to 116000.
  draft.editLine(0, "3", "100.000", true);
  EXPECT_EQ(draft.addProduct(kIndomie), 0u);
  ASSERT_EQ(draft.lines().size(), 1u);
  EXPECT_EQ(draft.lines()[0].qty, 4);
  EXPECT_DOUBLE_EQ(draft.lines()[0].buy_price, 100000);
  EXPECT_DOUBLE_EQ(draft.total(), 400000);
}

TEST(PurchaseDraft, SwitchingTheUnitResetsThePriceAndTheNextAddOpensANewLine) {
  PurchaseDraft draft;
  draft.addProduct(kIndomie);
  draft.editLine(0, "5", "99.000", false);
  draft.selectLineUnit(0, "bks");
  const PurchaseItemDraft& line = draft.lines()[0];
  EXPECT_EQ(line.unit.unit_name, "bks");
  EXPECT_DOUBLE_EQ(line.buy_price, 2900);
  EXPECT_EQ(line.qty, 5);
  EXPECT_FALSE(line.update_cost_price);

  EXPECT_EQ(draft.addProduct(kIndomie), 1u);
  ASSERT_EQ(draft.lines().size(), 2u);
  EXPECT_EQ(draft.lines()[1].unit.unit_name, "dus");

  // Two lines that end up alike stay two lines.
  draft.selectLineUnit(1, "bks");
  EXPECT_EQ(draft.lines().size(), 2u);
  // An unknown unit or line changes nothing.
  draft.selectLineUnit(1, "karton");
  // Index 7 is past the end and must be ignored, not throw.
  draft.selectLineUnit(7, "dus");
  EXPECT_EQ(draft.lines()[1].unit.unit_name, "bks");
}

TEST(PurchaseDraft, TheLineDialogTakesAPositiveWholeQtyAndRefusesWhatItCannotHold) {
  struct Case {
    const char* qtyText;
    int64_t expected;     // the line's qty afterwards
    const char* refusal;  // empty: accepted
  };
  for (const Case& c : {Case{"7", 7, ""}, Case{" 12 ", 12, ""}, Case{"0", 2, ""}, Case{"", 2, ""},
                        Case{"2,5", 2, "Jumlah Beli harus bilangan bulat, tanpa koma."},
                        Case{"abc", 2, "Jumlah Beli harus berupa angka."},
                        Case{"9223372036854775807", 2, "Jumlah Beli terlalu besar (maksimal 1.000.000)."}}) {
    PurchaseDraft draft;
    draft.addProduct(kIndomie);
    // The second add brings qty to 2, which is why 2 is the expected value wherever the typed text
    // is blank, zero or refused.
    draft.addProduct(kIndomie);
    try {
      draft.editLine(0, c.qtyText, "999.999", true);
      EXPECT_STREQ(c.refusal, "") << "qty text '" << c.qtyText << "'";
      EXPECT_DOUBLE_EQ(draft.lines()[0].buy_price, 999999);
    } catch (const AppError& error) {
      EXPECT_EQ(error.message(), c.refusal) << "qty text '" << c.qtyText << "'";
      EXPECT_DOUBLE_EQ(draft.lines()[0].buy_price, 116000);  // nothing of the refused edit was taken
    }
    EXPECT_EQ(draft.lines()[0].qty, c.expected) << "qty text '" << c.qtyText << "'";
  }
}

TEST(PurchaseDraft, APriceWithSenLeftAsShownStaysExact) {
  // Rp 230.500 for 72 bottles: a cost of 3.201,3888... shown as "3.201,389".
  PurchaseDraft draft;
  draft.addProduct(product(3, "MY001", 230500.0 / 72, {unit("btl", 1)}));
  const double price = draft.lines()[0].buy_price;
  // The shown text has three decimals, so parsing it would give 3201.389. The exact comparisons
  // below hold only if text left as shown keeps the stored price.
  draft.editLine(0, "1", fieldTextOf(price), true);
  EXPECT_EQ(draft.lines()[0].buy_price, price);
  EXPECT_EQ(draft.lines()[0].calculatedNewCostPriceBase(), price);
  // One Backspace leaves a price with two fraction digits, not 320.138.
  draft.editLine(0, "1", "3.201,38", true);
  EXPECT_DOUBLE_EQ(draft.lines()[0].buy_price, 3201.38);
}

TEST(PurchaseDraft, PickingAProductAgainNeverWrapsTheQty) {
  PurchaseDraft draft;
  draft.addProduct(kIndomie);
  draft.editLine(0, "1.000.000", "116.000", true);
  // The line already stands at the maximum of 1.000.000, so one more is refused and the qty stays
  // as it was.
  EXPECT_THROW(draft.addProduct(kIndomie), AppError);
  EXPECT_EQ(draft.lines()[0].qty, 1000000);
}

TEST(PurchaseDraft, AnEmptiedPriceIsZeroAndTheFlagIsTakenAsGiven) {
  PurchaseDraft draft;
  draft.addProduct(kIndomie);
  draft.editLine(0, "2", "", false);
  EXPECT_DOUBLE_EQ(draft.lines()[0].buy_price, 0);
  EXPECT_DOUBLE_EQ(purchaseLineSubtotal(draft.lines()[0]), 0);
  // With the flag off there is no new cost at all, which differs from the zero that an emptied
  // price gives once the flag is on.
  EXPECT_FALSE(draft.lines()[0].calculatedNewCostPriceBase().has_value());
  draft.editLine(0, "2", "", true);
  EXPECT_EQ(draft.lines()[0].calculatedNewCostPriceBase(), 0);
}

TEST(PurchaseDraft, RemovesALineAndTotalsTheRest) {
  PurchaseDraft draft;
  draft.addProduct(kIndomie);
  draft.addProduct(product(2, "AQ001", 3000, {unit("btl", 1)}));
  draft.removeLine(0);
  draft.removeLine(5);
  ASSERT_EQ(draft.lines().size(), 1u);
  EXPECT_EQ(draft.lines()[0].product.code, "AQ001");
  EXPECT_DOUBLE_EQ(draft.total(), 3000);
  draft.clear();
  EXPECT_TRUE(draft.isEmpty());
  EXPECT_DOUBLE_EQ(draft.total(), 0);
}

TEST(PurchaseInvoiceNumber, ATypedNumberIsTrimmedAndABlankOneIsMadeFromTheTime) {
  // Year, month, day, hour, minute, second and microsecond. The generated number joins two digits
  // of each down to the second, 25 03 07 09 05 02, and drops the microseconds.
  const LocalDateTime now{2025, 3, 7, 9, 5, 2, 123000};
  EXPECT_EQ(purchaseInvoiceNumber("  INV-77 ", now), "INV-77");
  EXPECT_EQ(purchaseInvoiceNumber("", now), "PO-250307090502");
  EXPECT_EQ(purchaseInvoiceNumber("   ", now), "PO-250307090502");
}

}  // namespace
}  // namespace dagamo

/*
 * Exercises the in-memory state of a cashier sale through its public calls, with no screen or
 * database. Text goes in as typed, products become cart lines, and subtotal, discount, total and
 * change are read back from them. Most tests start from small product, customer and line builders,
 * and table-driven ones give each row its own PosState so nothing carries over. Order matters in
 * several flows: the discount mode is set before its text, a qty text before the product it
 * applies to, and the receipt snapshot before the state is cleared. Refused operations are
 * expected to throw AppError with an exact message.
 */
#include "features/pos/models/pos_state.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/utils/app_error.h"
#include "core/utils/date_time.h"
#include "core/utils/number_entry.h"

namespace dagamo {
namespace {

// The two prices should differ wherever a test has to tell which one was taken; the gold product
// further down uses equal ones because only size matters there.
ProductUnitModel unit(const std::string& name, double conversion, double general, double member) {
  ProductUnitModel u;
  u.unit_name = name;
  u.conversion_qty = conversion;
  u.price_general = general;
  u.price_member = member;
  return u;
}

// Indomie Goreng in bks (1) and dus (40), as sold at the counter.
ProductModel indomie() {
  ProductModel p;
  p.id = 2;
  p.code = "IG001";
  p.name = "Indomie Goreng";
  p.base_unit = "bks";
  // Tests address units by position: 0 is the base unit, 1 the dus. The dus price is not 40 times
  // the bks price (40 × 3500 = 140000, not 124000), so a price computed from the conversion would
  // be caught.
  p.units = {unit("bks", 1, 3500, 3300), unit("dus", 40, 124000, 120000)};
  return p;
}

ProductModel aqua() {
  ProductModel p;
  // The id differs from Indomie's, so the two never merge although both have a unit called "dus".
  p.id = 3;
  p.code = "AQ001";
  p.name = "Aqua 600 ml";
  p.base_unit = "btl";
  p.units = {unit("btl", 1, 4000, 3800), unit("dus", 24, 84000, 80000)};
  return p;
}

// Membership is already on, so the type alone decides between general and member price. A test
// that needs a non-member clears is_member afterwards.
CustomerModel member(const std::string& type) {
  CustomerModel c;
  c.id = 7;
  c.name = type == "GROSIR" ? "Bu Siti (Warung)" : "Pak Budi";
  c.is_member = true;
  c.member_type = type;
  return c;
}

// Builds a line without product or units, for appendLine, which takes price and discount as given.
// The discount counts once for the whole line: 3500 × 4 with 500 off gives 13500, not 12000.
CartItem line(double price, int64_t qty, double discount) {
  CartItem item;
  item.price = price;
  item.qty = qty;
  item.discount = discount;
  return item;
}

class PosStateTest : public ::testing::Test {
 protected:
  // The snapshot test installs a clock that captures a local variable by reference. Dropping it
  // here keeps later tests from calling into a finished stack frame, even when an assertion ended
  // the test early.
  ~PosStateTest() override { setClockForTesting(nullptr); }
  PosState state;
};

TEST_F(PosStateTest, StartsAsAnEmptyWalkInSale) {
  EXPECT_TRUE(state.cartIsEmpty());
  EXPECT_EQ(state.qtyInput(), "");
  EXPECT_EQ(state.searchInput(), "");
  // Discount and cash start as "0" while qty and search start empty. Other tests lean on these
  // defaults, including percent mode, and set only what they need.
  EXPECT_EQ(state.discountInput(), "0");
  EXPECT_EQ(state.cashInput(), "0");
  EXPECT_TRUE(state.isPercentDiscount());
  EXPECT_FALSE(state.isKasbon());
  EXPECT_FALSE(state.useMemberPrice());
  EXPECT_EQ(state.customerLabel(), "Umum / Cash");
  EXPECT_FALSE(state.hasCustomer());
  EXPECT_FALSE(state.selectedCustomer());
  EXPECT_FALSE(state.lastReceipt());
}

TEST_F(PosStateTest, TotalsFollowTheInputsWithoutRounding) {
  // Worked row "10 percent": 2 × 3500 + 124000 = 131000, less 13100 is 117900, and 150000 in cash
  // leaves 32100. At 150 percent the discount amount is still reported in full as 196500; only the
  // grand total stops at 0. Negative change is the amount still missing, and KASBON forces change
  // to 0 whatever cash was typed.
  const struct {
    const char* name;
    std::vector<CartItem> lines;
    const char* discount;
    bool percent;
    const char* cash;
    bool kasbon;
    double subtotal, discountAmount, grandTotal, cashPaid, change;
  } cases[] = {
      // clang-format off
      // name                        lines                                     disc       %      cash         kasbon  sub     disc    grand   cash    change
      {"empty cart",                 {},                                       "0",       true,  "0",         false,  0,      0,      0,      0,      0},
      {"10 percent",                 {line(3500, 2, 0), line(124000, 1, 0)},   "10",      true,  "150.000",   false,  131000, 13100,  117900, 150000, 32100},
      {"amount 5000",                {line(3500, 2, 0), line(124000, 1, 0)},   "5.000",   false, "0",         false,  131000, 5000,   126000, 0,      -126000},
      {"150 percent",                {line(3500, 2, 0), line(124000, 1, 0)},   "150",     true,  "0",         false,  131000, 196500, 0,      0,      0},
      {"amount above subtotal",      {line(3500, 2, 0), line(124000, 1, 0)},   "200.000", false, "0",         false,  131000, 200000, 0,      0,      0},
      {"fraction kept",              {line(3333, 1, 0)},                       "10",      true,  "0",         false,  3333,   333.3,  2999.7, 0,      -2999.7},
      {"cash short",                 {line(3500, 2, 0), line(124000, 1, 0)},   "10",      true,  "100.000",   false,  131000, 13100,  117900, 100000, -17900},
      {"kasbon has no change",       {line(3500, 2, 0), line(124000, 1, 0)},   "10",      true,  "150.000",   true,   131000, 13100,  117900, 150000, 0},
      {"rebuilt line with discount", {line(3500, 4, 500)},                     "0",       true,  "Rp 20.000", false,  13500,  0,      13500,  20000,  6500},
      {"text without digits",        {line(1000, 3, 0)},                       "abc",     false, "",          false,  3000,   0,      3000,   0,      -3000},
      // clang-format on
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PosState s;
    for (const auto& l : c.lines) s.appendLine(l);
    // The mode must come before the text, because setting it puts the discount text back to "0".
    s.setDiscountMode(c.percent);
    s.setDiscountInput(c.discount);
    s.setCashInput(c.cash);
    s.setKasbon(c.kasbon);
    EXPECT_DOUBLE_EQ(s.subtotal(), c.subtotal);
    EXPECT_DOUBLE_EQ(s.discountAmount(), c.discountAmount);
    EXPECT_DOUBLE_EQ(s.grandTotal(), c.grandTotal);
    EXPECT_DOUBLE_EQ(s.cashPaid(), c.cashPaid);
    EXPECT_DOUBLE_EQ(s.changeAmount(), c.change);
  }
}

TEST_F(PosStateTest, PercentageIsMultipliedBeforeItIsDivided) {
  // 0.07 × 3 is not 0.21 in doubles; (3 × 7) / 100 is.
  state.appendLine(line(3, 1, 0));
  state.setDiscountInput("7");
  // Compared with EXPECT_EQ on purpose: EXPECT_DOUBLE_EQ tolerates a few units in the last place
  // and would accept either order of operations.
  EXPECT_EQ(state.discountAmount(), (3.0 * 7.0) / 100.0);
}

TEST_F(PosStateTest, QuantityOfTheNextProductComesFromTheQtyText) {
  // Text that gives no positive whole number counts as 1, including "2.5" and a negative number
  // too long for 64 bits. Spaces around the digits are ignored, and 1000000 is the largest
  // quantity a line may hold.
  const struct {
    const char* text;
    int64_t qty;
  } cases[] = {{"3", 3},
               {"", 1},
               {"  4 ", 4},
               {"0", 1},
               {"-2", 1},
               {"abc", 1},
               {"2.5", 1},
               {"-99999999999999999999", 1},
               {"1000000", 1000000}};
  for (const auto& c : cases) {
    PosState s;
    s.setQtyInput(c.text);
    s.setSearchInput("IG001-DUS");
    s.insertProduct(indomie(), indomie().units[1]);
    ASSERT_EQ(s.cartItems().size(), 1u);
    EXPECT_EQ(s.cartItems()[0].qty, c.qty) << '"' << c.text << '"';
    // A successful insert uses up both texts, so the next scan starts with a quantity of 1 and an
    // empty search field.
    EXPECT_EQ(s.qtyInput(), "");
    EXPECT_EQ(s.searchInput(), "");
  }
}

TEST_F(PosStateTest, AddedLinesCarryTheProductAndThePriceOfTheirUnit) {
  state.setQtyInput("3");
  state.insertProduct(indomie(), indomie().units[1]);
  state.insertProduct(indomie(), indomie().units[1]);  // the Qty field is empty again: adds 1
  const CartItem& l = state.cartItems().at(0);
  EXPECT_EQ(l.product_id, 2);
  EXPECT_EQ(l.product_code, "IG001");
  EXPECT_EQ(l.product_name, "Indomie Goreng");
  // The line carries the whole unit list with its prices, since selectLineUnit is later given only
  // a unit name.
  EXPECT_EQ(l.units, indomie().units);
  EXPECT_EQ(l.selected_unit, indomie().units[1]);
  EXPECT_EQ(l.price, 124000);
  EXPECT_EQ(l.qty, 4);
  EXPECT_EQ(l.discount, 0);
}

TEST_F(PosStateTest, SameProductAndUnitMergeOtherwiseANewLineIsAppended) {
  state.insertProduct(indomie(), indomie().units[0]);
  // 3000 matches neither the general nor the member price of bks, so the check after the merge
  // shows that merging raises the quantity and leaves the price alone.
  state.editLine(0, "1", "3.000");  // a hand-typed price
  state.insertProduct(aqua(), aqua().units[1]);
  state.insertProduct(indomie(), indomie().units[1]);  // other unit: new line
  state.insertProduct(indomie(), indomie().units[0]);  // merges into the first line

  const auto& cart = state.cartItems();
  ASSERT_EQ(cart.size(), 3u);
  EXPECT_EQ(cart[0].selected_unit.unit_name, "bks");
  EXPECT_EQ(cart[0].qty, 2);
  EXPECT_EQ(cart[0].price, 3000);  // kept
  EXPECT_EQ(cart[1].product_code, "AQ001");
  EXPECT_EQ(cart[2].selected_unit.unit_name, "dus");
  EXPECT_EQ(cart[2].qty, 1);
}

TEST_F(PosStateTest, ChangingTheCustomerRepricesEveryLine) {
  state.insertProduct(indomie(), indomie().units[0]);
  state.insertProduct(aqua(), aqua().units[1]);
  // The empty qty text leaves the quantity at 1, which is checked again after all the re-pricing.
  state.editLine(0, "", "1");  // a hand-typed price is replaced by the next re-pricing

  // Reads the cart afresh on each call, so every check sees the prices after the latest customer
  // change.
  auto prices = [&] {
    std::vector<double> out;
    for (const auto& l : state.cartItems()) out.push_back(l.price);
    return out;
  };

  state.chooseCustomer(member("GROSIR"));
  EXPECT_TRUE(state.useMemberPrice());
  EXPECT_EQ(state.customerLabel(), "Bu Siti (Warung)");
  EXPECT_TRUE(state.hasCustomer());
  EXPECT_EQ(prices(), (std::vector<double>{3300, 80000}));

  // Set before the switch so that two behaviours can be told apart: moving to another customer
  // keeps KASBON, while going back to the walk-in sale below clears it.
  state.setKasbon(true);
  state.chooseCustomer(member("ECER"));
  EXPECT_FALSE(state.useMemberPrice());
  EXPECT_TRUE(state.isKasbon());  // choosing a customer leaves KASBON as it was
  EXPECT_EQ(prices(), (std::vector<double>{3500, 84000}));

  state.chooseCustomer(member("GROSIR"));
  state.chooseCustomer(std::nullopt);
  EXPECT_FALSE(state.useMemberPrice());
  EXPECT_FALSE(state.isKasbon());
  EXPECT_FALSE(state.selectedCustomer());
  EXPECT_EQ(state.customerLabel(), "Umum / Cash");
  EXPECT_EQ(prices(), (std::vector<double>{3500, 84000}));
  // Re-pricing touches the price only; quantity and chosen unit stay as they were.
  EXPECT_EQ(state.cartItems()[0].qty, 1);
  EXPECT_EQ(state.cartItems()[1].selected_unit.unit_name, "dus");

  // Both conditions are needed for the member price: the GROSIR type without is_member still pays
  // 3500 and 84000.
  CustomerModel nonMemberGrosir = member("GROSIR");
  nonMemberGrosir.is_member = false;
  state.chooseCustomer(nonMemberGrosir);
  EXPECT_EQ(prices(), (std::vector<double>{3500, 84000}));
}

TEST_F(PosStateTest, NewLinesTakeTheMemberPriceOfAWholesaleCustomer) {
  // The customer is chosen before the cart has any line, so the price has to be picked at insert
  // time rather than by a re-pricing pass.
  state.chooseCustomer(member("GROSIR"));
  state.insertProduct(indomie(), indomie().units[1]);
  EXPECT_EQ(state.cartItems()[0].price, 120000);
}

TEST_F(PosStateTest, ChangingALinesUnitRepricesItWithoutMerging) {
  state.chooseCustomer(member("GROSIR"));
  state.insertProduct(indomie(), indomie().units[1]);  // a dus line
  state.setQtyInput("5");
  state.insertProduct(indomie(), indomie().units[0]);  // a bks line
  state.selectLineUnit(1, "dus");
  ASSERT_EQ(state.cartItems().size(), 2u);
  const CartItem& l = state.cartItems()[1];
  EXPECT_EQ(l.selected_unit.unit_name, "dus");
  EXPECT_EQ(l.price, 120000);
  EXPECT_EQ(l.qty, 5);

  // An unknown unit name and an index past the end are both ignored without an exception, and the
  // line keeps its unit.
  state.selectLineUnit(1, "karton");  // not a unit of the line
  state.selectLineUnit(9, "bks");     // no such line
  EXPECT_EQ(state.cartItems()[1].selected_unit.unit_name, "dus");
}

TEST_F(PosStateTest, EditingALineTakesOnlyAPositiveQuantity) {
  // Each line starts at 2 bks, so an expected 2 means the typed quantity was ignored. The price is
  // taken even then: "0" with "3.000" gives 2 at 3000. Dots group thousands, an empty price
  // becomes 0, and the minus in "-300" is dropped.
  const struct {
    const char* qty;
    const char* price;
    int64_t expectedQty;
    double expectedPrice;
  } cases[] = {
      {"5", "Rp 12.500", 5, 12500}, {"0", "3.000", 2, 3000}, {"", "", 2, 0},
      {"abc", "4.000", 2, 4000},    {"-3", "-300", 2, 300},  {"7", "0", 7, 0},
  };
  for (const auto& c : cases) {
    PosState s;
    s.setQtyInput("2");
    s.insertProduct(indomie(), indomie().units[0]);
    s.editLine(0, c.qty, c.price);
    EXPECT_EQ(s.cartItems()[0].qty, c.expectedQty) << c.qty;
    EXPECT_EQ(s.cartItems()[0].price, c.expectedPrice) << c.price;
  }
}

TEST_F(PosStateTest, AFractionOfAUnitIsRefusedNeverReadAsMoreUnits) {
  state.setQtyInput("1,5");
  // The comma is the decimal sign here. Reading the digits alone would sell 15 units, so the
  // insert must throw and leave the cart empty.
  try {
    state.insertProduct(indomie(), indomie().units[0]);
    // FAIL returns from the test body, so the checks below run only after a refusal.
    FAIL() << "1,5 units were sold";
  } catch (const AppError& error) {
    EXPECT_EQ(error.message(), "Qty harus bilangan bulat, tanpa koma.");
  }
  EXPECT_TRUE(state.cartIsEmpty());
  // A comma with no digits after it leaves a whole number, so this is accepted as 5.
  state.setQtyInput("5,");
  state.insertProduct(indomie(), indomie().units[0]);
  EXPECT_EQ(state.cartItems()[0].qty, 5);
  // A price with sen, left as the line editor showed it ("3.201,389"), stays exact.
  CartItem line = state.cartItems()[0];
  line.price = 230500.0 / 72;
  state.appendLine(line);
  // 230500 / 72 is 3201.3888..., which the field shows rounded to three decimals. Parsing that
  // text would store 3201.389, so text equal to what the current price displays must leave the
  // stored price untouched. The edit after it differs from the shown text and is therefore parsed.
  state.editLine(1, "5", fieldTextOf(line.price));
  EXPECT_EQ(state.cartItems()[1].price, 230500.0 / 72);
  state.editLine(1, "5", "3.201,38");
  EXPECT_DOUBLE_EQ(state.cartItems()[1].price, 3201.38);
}

TEST_F(PosStateTest, DiscountAndCashPastTheLimitsStopTheCheckout) {
  // The setters accept oversized text without complaint; checkPaymentInputs is where the limits
  // apply. The edges are close: 100,5 percent passes 100 by a half, and 1.000.000.000.000 passes
  // the amount limit by one.
  const struct {
    bool percent;
    const char* discount;
    const char* cash;
    const char* refusal;  // empty: accepted
  } cases[] = {
      {true, "10", "50.000", ""},
      {true, "12,5", "50.000", ""},
      {true, "72000000000000000000000000000", "50.000", "Diskon (%) terlalu besar (maksimal 100)."},
      {true, "100,5", "50.000", "Diskon (%) terlalu besar (maksimal 100)."},
      {false, "1.000.000.000.000", "50.000", "Diskon (Rp) terlalu besar (maksimal 999.999.999.999)."},
      {true, "0", "9.223.372.036.854.775.807", "Nominal Bayar terlalu besar (maksimal 999.999.999.999)."},
  };
  for (const auto& c : cases) {
    PosState s;
    s.insertProduct(indomie(), indomie().units[0]);
    s.setDiscountMode(c.percent);
    s.setDiscountInput(c.discount);
    s.setCashInput(c.cash);
    try {
      s.checkPaymentInputs();
      // Reached only when nothing was thrown, so a row that expects a refusal fails here. A row
      // that expects acceptance but throws fails in the catch, since its message is not empty.
      EXPECT_STREQ(c.refusal, "") << c.discount << " / " << c.cash;
    } catch (const AppError& error) {
      EXPECT_EQ(error.message(), c.refusal) << c.discount << " / " << c.cash;
    }
  }
}

TEST_F(PosStateTest, LinesAreRemovedOneByOneOrAllAtOnce) {
  // The result tells whether there was anything to clear: false for an empty cart, true below.
  EXPECT_FALSE(state.clearCart());
  state.insertProduct(indomie(), indomie().units[0]);
  state.insertProduct(aqua(), aqua().units[0]);
  // Later lines move up, so Aqua goes from index 1 to 0. Any index held across a removal has to be
  // looked up again.
  state.removeLine(0);
  ASSERT_EQ(state.cartItems().size(), 1u);
  EXPECT_EQ(state.cartItems()[0].product_code, "AQ001");

  state.setQtyInput("3");
  state.setSearchInput("ind");
  EXPECT_TRUE(state.clearCart());
  EXPECT_TRUE(state.cartIsEmpty());
  EXPECT_EQ(state.qtyInput(), "");
  EXPECT_EQ(state.searchInput(), "ind");
}

TEST_F(PosStateTest, DiscountModeToggleAlwaysResetsTheDiscount) {
  state.setDiscountInput("10");
  state.setDiscountMode(false);
  EXPECT_FALSE(state.isPercentDiscount());
  EXPECT_EQ(state.discountInput(), "0");
  state.setDiscountInput("5.000");
  // Selecting the mode that is already active still resets the text, so "5.000" is lost although
  // nothing else changes.
  state.setDiscountMode(false);  // the part already selected
  EXPECT_EQ(state.discountInput(), "0");
  state.setDiscountInput("3");
  state.setDiscountMode(true);
  EXPECT_TRUE(state.isPercentDiscount());
  EXPECT_EQ(state.discountInput(), "0");
}

TEST_F(PosStateTest, SnapshotNumbersTheSaleFromTheFirstClockReading) {
  // Each reading of the clock moves on by one second, so the snapshot shows
  // which reading went where.
  int readings = 0;
  // The first reading has second 2 and the next has second 3. The counter is captured by reference
  // and lives in this test body.
  setClockForTesting([&] { return LocalDateTime{2025, 3, 7, 9, 5, 2 + readings++, 0}; });

  state.insertProduct(indomie(), indomie().units[0]);
  state.chooseCustomer(member("ECER"));
  state.setKasbon(true);
  state.setCashInput("50.000");
  // Building the receipt only reads the state. lastReceipt stays empty until setLastReceipt is
  // called.
  const ReceiptData r = state.buildCurrentReceiptData();

  // Two-digit year, month, day, hour, minute and second of the first reading: 2025-03-07 09:05:02
  // gives 250307090502. The creation time comes from the second reading, hence 9:05:03.
  EXPECT_EQ(r.invoice_no, "TRX-250307090502");
  EXPECT_EQ(r.created_at, (LocalDateTime{2025, 3, 7, 9, 5, 3, 0}));
  EXPECT_EQ(r.customer_name, "Pak Budi");
  EXPECT_EQ(r.items, state.cartItems());
  EXPECT_EQ(r.subtotal, 3500);
  EXPECT_EQ(r.grand_total, 3500);
  EXPECT_EQ(r.pay_amount, 50000);
  // Without KASBON the change would be 50000 - 3500 = 46500.
  EXPECT_EQ(r.change_amount, 0);
  EXPECT_TRUE(r.is_kasbon);
  // Nothing in the state changed.
  EXPECT_EQ(state.cartItems().size(), 1u);
  EXPECT_EQ(state.cashInput(), "50.000");
  EXPECT_FALSE(state.lastReceipt());

  // The last field, 999999 here, neither appears in the number nor rounds the second up.
  EXPECT_EQ(PosState::invoiceNumber(LocalDateTime{2031, 12, 31, 23, 59, 58, 999999}), "TRX-311231235958");
}

TEST_F(PosStateTest, ResetAfterCheckoutKeepsDiscountModeAndSearchText) {
  state.insertProduct(indomie(), indomie().units[0]);
  state.chooseCustomer(member("GROSIR"));
  state.setKasbon(true);
  state.setDiscountMode(false);
  state.setDiscountInput("1.000");
  state.setCashInput("50.000");
  state.setQtyInput("4");
  state.setSearchInput("aq");
  // The snapshot has to be taken before the clearing below, which empties the cart and resets the
  // customer and cash that it is built from.
  state.setLastReceipt(state.buildCurrentReceiptData());

  state.clearAfterCheckout();
  EXPECT_TRUE(state.cartIsEmpty());
  EXPECT_EQ(state.qtyInput(), "");
  EXPECT_EQ(state.cashInput(), "0");
  EXPECT_EQ(state.discountInput(), "0");
  EXPECT_FALSE(state.isKasbon());
  EXPECT_FALSE(state.useMemberPrice());
  EXPECT_EQ(state.customerLabel(), "Umum / Cash");
  EXPECT_FALSE(state.selectedCustomer());
  // The amount mode survives the checkout while its text goes back to "0".
  EXPECT_FALSE(state.isPercentDiscount());
  EXPECT_EQ(state.searchInput(), "aq");
  ASSERT_TRUE(state.lastReceipt());
  EXPECT_EQ(state.lastReceipt()->items.size(), 1u);  // the snapshot owns its lines
}

TEST_F(PosStateTest, QuantitiesAndTotalsThatCouldNotBeStoredAreRefusedAndChangeNothing) {
  const std::string tooMany = "Qty per baris maksimal 1.000.000.";
  const std::string tooLarge = "Total belanja terlalu besar untuk dicatat. Periksa Qty dan harga barang.";
  const std::string priceTooLarge = "Harga Satuan terlalu besar (maksimal 999.999.999.999).";
  // The limit of 2^53 is about 9.007e15, up to which doubles hold every whole number exactly. One
  // gram at 5e15 fits beside the other lines, two reach 1e16 and do not, and a single kg at 1e16
  // is already too much.
  ProductModel gold = aqua();
  gold.id = 9;
  gold.units = {unit("gram", 1, 5e15, 5e15), unit("kg", 1000, 1e16, 1e16)};
  const auto noPreparation = [](PosState&) {};
  // The returned lambda keeps only the pointer, which stays valid because the callers pass string
  // literals.
  const auto typeQty = [](const char* text) { return [text](PosState& s) { s.setQtyInput(text); }; };
  const auto scanIndomie = [](PosState& s) { s.insertProduct(indomie(), indomie().units[0]); };
  const auto scanAqua = [](PosState& s) { s.insertProduct(aqua(), aqua().units[0]); };

  // Every cart starts with 2 bks of Indomie and 1 dus of Aqua, "scan" in the search field.
  const struct {
    const char* name;
    // Brings the cart to the brink and must itself succeed, for example by typing 999999 so that
    // the scan would make 2 + 999999 = 1000001.
    std::function<void(PosState&)> prepare;
    // The one call that must throw. For the typed price of 4503599627370497 the expected message
    // is the price limit, although twice that price would also exceed 2^53.
    std::function<void(PosState&)> refused;
    std::string message;
  } cases[] = {
      {"the largest 64-bit qty, scanned onto a line", typeQty("9223372036854775807"), scanIndomie, tooMany},
      {"digits beyond 64 bits", typeQty("99999999999999999999"), scanAqua, tooMany},
      {"one past the limit on a new line", typeQty("1000001"), scanAqua, tooMany},
      {"raising a line past the limit", typeQty("999999"), scanIndomie, tooMany},
      {"editing the qty past the limit", noPreparation, [](PosState& s) { s.editLine(0, "1000001", "3.500"); },
       tooMany},
      {"editing the qty far past the limit", noPreparation,
       [](PosState& s) { s.editLine(0, "9223372036854775807", ""); }, tooMany},
      // A typed price meets the limit every screen holds before any total.
      {"a price whose line total passes 2^53", noPreparation,
       [](PosState& s) { s.editLine(0, "2", "4.503.599.627.370.497"); }, priceTooLarge},
      {"a price too long for any number", noPreparation, [](PosState& s) { s.editLine(0, "", std::string(400, '9')); },
       priceTooLarge},
      {"a catalogue price past 2^53", noPreparation, [&](PosState& s) { s.insertProduct(gold, gold.units[1]); },
       tooLarge},
      {"the cart's total passing 2^53", [&](PosState& s) { s.insertProduct(gold, gold.units[0]); },
       [&](PosState& s) { s.insertProduct(gold, gold.units[0]); }, tooLarge},
      {"a unit whose price takes the line past 2^53", [&](PosState& s) { s.insertProduct(gold, gold.units[0]); },
       [](PosState& s) { s.selectLineUnit(2, "kg"); }, tooLarge},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PosState s;
    s.setQtyInput("2");
    s.insertProduct(indomie(), indomie().units[0]);
    s.insertProduct(aqua(), aqua().units[1]);
    // Set after the two inserts, because each insert empties the search field.
    s.setSearchInput("scan");
    c.prepare(s);
    // Copies taken after the preparation, which may itself insert a product and clear the texts.
    // References would compare the state with itself and prove nothing.
    const std::vector<CartItem> cartBefore = s.cartItems();
    const std::string qtyBefore = s.qtyInput();
    const std::string searchBefore = s.searchInput();
    try {
      c.refused(s);
      // Unlike FAIL, ADD_FAILURE does not leave the test, so the comparisons below still show what
      // a wrongly accepted call changed.
      ADD_FAILURE() << "accepted";
    } catch (const AppError& error) {
      EXPECT_EQ(error.message(), c.message);
    }
    // Refusal is all or nothing: the cart and both texts stay, so the cashier can correct the
    // entry instead of typing it again.
    EXPECT_EQ(s.cartItems(), cartBefore);
    EXPECT_EQ(s.qtyInput(), qtyBefore);
    EXPECT_EQ(s.searchInput(), searchBefore);
  }
}

TEST_F(PosStateTest, TheLimitItselfIsAccepted) {
  // 999998 + 2 reaches exactly 1000000 through a merge, the same path that refuses 1000001 above.
  state.setQtyInput("999998");
  state.insertProduct(indomie(), indomie().units[0]);
  state.setQtyInput("2");
  state.insertProduct(indomie(), indomie().units[0]);
  EXPECT_EQ(state.cartItems().at(0).qty, 1000000);
  // The product is 9007199254000000, below 9007199254740992. A price one higher would give
  // 9007199255000000 and pass the limit.
  state.editLine(0, "1000000", "9.007.199.254");  // 9007199254 × 10^6 is below 2^53
  EXPECT_EQ(state.subtotal(), 9007199254000000.0);
}

TEST_F(PosStateTest, CashAndChangeCompareToTheSen) {
  // Lines rebuilt from stored sales carry sen; their sum is 500000.00000000006 in doubles.
  for (double price : {118751.1, 197695.7, 183553.2}) state.appendLine(line(price, 1, 0));
  // Guards the premise: if the sum came out as exactly 500000, the checks below would pass without
  // testing the tolerance.
  ASSERT_NE(state.grandTotal(), 500000.0);
  state.setCashInput("500.000");
  // The cash is less than the raw total by a tiny fraction of a sen, which must not count as a
  // shortage. The change is likewise exactly 0 rather than a small negative number.
  EXPECT_FALSE(state.cashIsShort());
  EXPECT_EQ(state.changeAmount(), 0.0);
  state.setCashInput("499.999");
  EXPECT_TRUE(state.cashIsShort());
  EXPECT_NEAR(state.changeAmount(), -1, 1e-9);  // not rounded otherwise
  // With KASBON the sale may be underpaid, so the same 499.999 is no longer short.
  state.setKasbon(true);
  EXPECT_FALSE(state.cashIsShort());

  // A line discount that takes the total to a hair above zero: the total is 0 and nothing is owed.
  PosState tiny;
  tiny.appendLine(line(0.1, 1, 0));
  // 0.2 - 0.3 leaves slightly less than 0.1 to subtract, so adding the first line gives about
  // 2.8e-17 instead of 0.
  tiny.appendLine(line(0.2, 1, 0.3));
  ASSERT_GT(tiny.subtotal(), 0);
  // Only such residue is dropped: real fractions stay in the total, as with 2999.7 in the totals
  // table. The cash text is still "0", so any positive total would count as short.
  EXPECT_EQ(tiny.grandTotal(), 0.0);
  EXPECT_FALSE(tiny.cashIsShort());
  EXPECT_EQ(tiny.changeAmount(), 0.0);
}

}  // namespace
}  // namespace dagamo

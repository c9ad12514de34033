/*
 * Exercises the path of a sale from a filled request to the database: header and line rows,
 * reduced stock, and the customer's points or debt. The tests build a SaleRequest from seeded
 * products and customers, hand it to SalesService, then read the tables back with plain SQL, so
 * the service's own view of the result is not taken for granted. Refused sales are checked by
 * comparing a text snapshot of the tables from before and after the call. The three services of
 * the fixture share one database, which has to be seeded before a product or customer can be
 * looked up.
 */
#include "features/pos/services/sales_service.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "core/utils/app_error.h"
#include "core/utils/date_time.h"
#include "features/customers/services/customer_service.h"
#include "features/inventory/services/inventory_service.h"
#include "features/pos/models/pos_state.h"
#include "support/domain_fixture.h"

namespace dagamo {
namespace {

// Only the id and the membership flag vary, since the points table below needs no other customer
// data. A nullopt id would stand for a customer that was never stored.
CustomerModel memberCustomer(std::optional<int64_t> id, bool isMember = true) {
  CustomerModel c;
  c.id = id;
  c.name = "Pak Budi";
  c.is_member = isMember;
  return c;
}

// GoogleTest builds a new fixture object for each TEST_F, so the seeding and the services start
// over with every test.
class SalesServiceTest : public test::DatabaseTest {
 protected:
  // The base class and the members declared further down are constructed before this body runs, so
  // both services can already be used here.
  SalesServiceTest() {
    inventory.seedInitialDataIfEmpty();
    customers.seedInitialCustomerIfEmpty();
  }

  // The search may return more than the wanted product, so the code is compared exactly. A miss
  // records a failure without stopping the test and returns an empty model.
  ProductModel product(const std::string& code) {
    for (auto& p : inventory.getAllProducts(code))
      if (p.code == code) return p;
    ADD_FAILURE() << code;
    return {};
  }
  // Reads the database on each call, so a result obtained before a sale keeps the old points and
  // debt. Tests call it again to see the new balances.
  CustomerModel customer(const std::string& name) {
    for (auto& c : customers.getAllCustomers(name))
      if (c.name == name) return c;
    ADD_FAILURE() << name;
    return {};
  }
  // Goes to the table directly instead of through InventoryService. The figure is in base units:
  // one carton of 40 counts as 40.
  double stock(const std::string& code) {
    SQLite::Statement s(db(), "SELECT stock_base FROM products WHERE code = ?");
    s.bind(1, code);
    s.executeStep();
    return s.getColumn(0).getDouble();
  }
  // A cart line of `qty` of the product's unit at index `unitIndex`, at the retail price.
  CartItem line(const std::string& code, size_t unitIndex, int64_t qty) {
    const ProductModel p = product(code);
    CartItem item;
    item.product_id = p.id;
    item.product_code = p.code;
    item.product_name = p.name;
    item.units = p.units;
    // at() throws on a missing index, so a product that was not found, or has fewer units than
    // expected, ends the test here instead of yielding a made-up line.
    item.selected_unit = p.units.at(unitIndex);
    item.price = item.selected_unit.price_general;
    item.qty = qty;
    return item;
  }
  // The totals are taken from `grandTotal` and not worked out from the items, so a test may pair
  // any total with any lines. Payment equals the total, which leaves no change; tests overwrite
  // the fields they are about.
  SaleRequest request(const std::string& invoice, std::vector<CartItem> items, double grandTotal) {
    SaleRequest r;
    r.invoice_no = invoice;
    r.created_at = LocalDateTime{2025, 3, 7, 9, 5, 2, 123456};
    r.items = std::move(items);
    r.subtotal = grandTotal;
    r.grand_total = grandTotal;
    r.pay_amount = grandTotal;
    return r;
  }
  // The database's rows that a sale touches, to show that a failed sale left them alone.
  std::string snapshotOfTables() {
    // Joins two row counts, the stock figures and each customer's points and debt into one string,
    // so a single comparison covers them. Changes in other columns would not show.
    std::string out;
    for (const char* sql : {"SELECT COUNT(*) FROM sales", "SELECT COUNT(*) FROM sale_items",
                            "SELECT group_concat(stock_base) FROM products",
                            "SELECT group_concat(points_balance || '/' || debt_balance) FROM customers"}) {
      SQLite::Column c = db().execAndGet(sql);
      // group_concat gives NULL when a table has no rows; the word NULL keeps that state readable
      // in the comparison.
      out += (c.isNull() ? std::string("NULL") : c.getString()) + ";";
    }
    return out;
  }

  InventoryService inventory{database};
  CustomerService customers{database};
  SalesService sales{database};
};

// The rule is a pure function of total, customer and payment kind, so no database is needed. For a
// member paying cash 117900 / 10000 = 11.79 counts as 11; the same total earns 0 for a non-member,
// without a customer, or on account. The ceiling of 900719925474 is 2^53, 9007199254740992,
// divided by 10000 and rounded down.
TEST(SalesPoints, OnePointPerFullTenThousandForMembersPayingCash) {
  const struct {
    double grandTotal;
    std::optional<CustomerModel> customer;
    bool kasbon;
    int64_t points;
  } cases[] = {
      {117900, memberCustomer(1), false, 11},
      {117900, memberCustomer(1, false), false, 0},
      {117900, std::nullopt, false, 0},
      {117900, memberCustomer(1), true, 0},
      {9999, memberCustomer(1), false, 0},
      {10000, memberCustomer(1), false, 1},
      {2999.7, memberCustomer(1), false, 0},
      {0, memberCustomer(1), false, 0},
      // 30000 less a binary hair, as a percentage discount can leave it: the 30000 the cashier saw.
      {29999.999999999996, memberCustomer(1), false, 3},
      // Beyond what a sale may reach the count stops there instead of overflowing its cast.
      {1e300, memberCustomer(1), false, 900719925474},
      {std::numeric_limits<double>::infinity(), memberCustomer(1), false, 900719925474},
      {std::numeric_limits<double>::quiet_NaN(), memberCustomer(1), false, 0},
      {-50000, memberCustomer(1), false, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SalesService::pointsEarned(c.grandTotal, c.customer, c.kasbon), c.points)
        << c.grandTotal << (c.customer ? " member" : " none") << (c.kasbon ? " kasbon" : "");
}

// The figures fit together as 2 * 3500 + 124000 = 131000, less 13100 is 117900, and 150000 -
// 117900 = 32100 in change.
TEST_F(SalesServiceTest, ACashSaleStoresItsHeaderLinesStockAndPoints) {
  CustomerModel budi = customer("Pak Budi");  // member, 45 points
  SaleRequest r = request("TRX-250307090502", {line("IG001", 0, 2), line("IG001", 1, 1)}, 117900);
  r.customer = budi;
  r.subtotal = 131000;
  r.discount_value = 13100;
  r.pay_amount = 150000;
  r.change_amount = 32100;
  // This discount applies to the whole line, not to each piece: 2 * 3500 - 200 = 6800, where a
  // discount per piece would give 6600. The header subtotal stays at 131000, which shows it is
  // stored as given and not summed from the lines.
  r.items[0].discount = 200;

  // The customer's points changed since the record was picked; the sale adds to the stored value.
  db().exec("UPDATE customers SET points_balance = 50 WHERE name = 'Pak Budi'");
  const int64_t id = sales.saveSaleTransaction(r);

  SQLite::Statement s(
      db(),
      "SELECT id, invoice_no, created_at, customer_id, subtotal, discount_value, grand_total, pay_amount, "
      "change_amount, payment_method, points_earned, note FROM sales");
  ASSERT_TRUE(s.executeStep());
  EXPECT_EQ(s.getColumn(0).getInt64(), id);
  EXPECT_EQ(s.getColumn(1).getString(), "TRX-250307090502");
  EXPECT_EQ(s.getColumn(2).getString(), "2025-03-07T09:05:02.123456");
  EXPECT_EQ(s.getColumn(3).getInt64(), *budi.id);
  EXPECT_EQ(s.getColumn(4).getDouble(), 131000);
  EXPECT_EQ(s.getColumn(5).getDouble(), 13100);
  EXPECT_EQ(s.getColumn(6).getDouble(), 117900);
  EXPECT_EQ(s.getColumn(7).getDouble(), 150000);
  EXPECT_EQ(s.getColumn(8).getDouble(), 32100);
  EXPECT_EQ(s.getColumn(9).getString(), "TUNAI");
  EXPECT_EQ(s.getColumn(10).getInt64(), 11);
  // The type is checked as well as the value, because reading a NULL column as a string would also
  // give an empty string.
  EXPECT_TRUE(s.getColumn(11).isText());
  EXPECT_EQ(s.getColumn(11).getString(), "");
  EXPECT_FALSE(s.executeStep());

  SQLite::Statement items(db(),
                          "SELECT sale_id, product_id, unit_name, conversion_qty, qty, unit_price, discount, subtotal "
                          "FROM sale_items ORDER BY id");
  // Ordered by id, the rows must come back in cart order. The conversion is stored with each line:
  // 1 for the piece, 40 for the carton.
  const struct {
    const char* unit;
    double conversion, qty, price, discount, subtotal;
  } expected[] = {{"bks", 1, 2, 3500, 200, 6800}, {"dus", 40, 1, 124000, 0, 124000}};
  for (const auto& e : expected) {
    ASSERT_TRUE(items.executeStep());
    EXPECT_EQ(items.getColumn(0).getInt64(), id);
    EXPECT_EQ(items.getColumn(1).getInt64(), *product("IG001").id);
    EXPECT_EQ(items.getColumn(2).getString(), e.unit);
    EXPECT_EQ(items.getColumn(3).getDouble(), e.conversion);
    EXPECT_EQ(items.getColumn(4).getDouble(), e.qty);
    EXPECT_EQ(items.getColumn(5).getDouble(), e.price);
    EXPECT_EQ(items.getColumn(6).getDouble(), e.discount);
    EXPECT_EQ(items.getColumn(7).getDouble(), e.subtotal);
  }
  EXPECT_FALSE(items.executeStep());

  EXPECT_EQ(stock("IG001"), 200 - 2 - 40);
  // `budi` still holds the 45 points read earlier. Writing back that copy plus 11 would give 56;
  // adding to the stored 50 gives 61.
  EXPECT_EQ(customer("Pak Budi").points_balance, 50 + 11);
  EXPECT_EQ(customer("Pak Budi").debt_balance, 0);
}

TEST_F(SalesServiceTest, AKasbonSaleStoresNoPaymentAndRaisesTheStoredDebt) {
  const CustomerModel siti = customer("Bu Siti (Warung)");  // debt 50000, limit 1000000, 120 points
  SaleRequest r = request("TRX-1", {line("AQ001", 1, 2)}, 168000);
  r.customer = siti;
  r.is_kasbon = true;
  r.pay_amount = 200000;  // typed, but nothing is paid on account
  r.change_amount = 0;
  // The request carries the debt of 50000 read before this update. The expected 228000 can only
  // come from adding 168000 to the stored 60000; using the request's copy would end at 218000.
  db().exec("UPDATE customers SET debt_balance = 60000 WHERE id = " + std::to_string(*siti.id));
  sales.saveSaleTransaction(r);

  SQLite::Statement s(db(), "SELECT pay_amount, change_amount, payment_method, points_earned, customer_id FROM sales");
  ASSERT_TRUE(s.executeStep());
  EXPECT_EQ(s.getColumn(0).getDouble(), 0);
  EXPECT_EQ(s.getColumn(1).getDouble(), 0);
  EXPECT_EQ(s.getColumn(2).getString(), "KASBON");
  EXPECT_EQ(s.getColumn(3).getInt64(), 0);
  EXPECT_EQ(s.getColumn(4).getInt64(), *siti.id);
  EXPECT_EQ(customer("Bu Siti (Warung)").debt_balance, 60000 + 168000);
  EXPECT_EQ(customer("Bu Siti (Warung)").points_balance, 120);
  // Two units at index 1 take 48 pieces, 24 each, leaving 72. Goods sold on account leave the
  // stock just as cash goods do.
  EXPECT_EQ(stock("AQ001"), 120 - 48);
}

// The debts and limits here are set on copies and never saved, so the refusals show that the limit
// is checked against the customer in the request. For example 450000 + 50001 passes 500000 by one,
// although the stored debt would leave ample room.
TEST_F(SalesServiceTest, KasbonNeedsAStoredCustomerWithinTheLimit) {
  CustomerModel atLimit = customer("Pak Budi");
  atLimit.debt_balance = 450000;
  atLimit.debt_limit = 500000;
  CustomerModel overLimit = atLimit;
  overLimit.debt_balance = 525000;
  // The remaining 451234.9 - 450000 = 1234.9 is shown as 1234, cut and not rounded. In the next
  // case the remainder of -0.5 must appear as 0, without a minus sign.
  CustomerModel fractional = atLimit;
  fractional.debt_limit = 451234.9;
  CustomerModel barelyOver = atLimit;
  barelyOver.debt_limit = 449999.5;
  // A filled-in customer without an id gets the same message as no customer, since there is no row
  // whose debt could be raised.
  CustomerModel unsaved = atLimit;
  unsaved.id.reset();

  const struct {
    std::optional<CustomerModel> customer;
    double grandTotal;
    const char* message;  // nullptr: stored
  } cases[] = {
      {std::nullopt, 1000, "Pilih pelanggan terlebih dahulu untuk transaksi Kasbon."},
      {unsaved, 1000, "Pilih pelanggan terlebih dahulu untuk transaksi Kasbon."},
      {atLimit, 50001, "Melebihi plafon kasbon! Sisa limit: Rp 50000"},
      {overLimit, 1, "Melebihi plafon kasbon! Sisa limit: Rp -25000"},
      {fractional, 2000, "Melebihi plafon kasbon! Sisa limit: Rp 1234"},
      {barelyOver, 1, "Melebihi plafon kasbon! Sisa limit: Rp 0"},
      {atLimit, 50000, nullptr},  // reaching the limit exactly is allowed
  };
  int invoice = 0;
  for (const auto& c : cases) {
    // Each case has its own invoice number, so a refusal cannot come from a clash with an earlier
    // case.
    SaleRequest r = request("TRX-" + std::to_string(++invoice), {line("BR001", 0, 1)}, c.grandTotal);
    r.customer = c.customer;
    r.is_kasbon = true;
    const std::string before = snapshotOfTables();
    if (!c.message) {
      EXPECT_NO_THROW(sales.saveSaleTransaction(r));
      EXPECT_NE(snapshotOfTables(), before);
      continue;
    }
    try {
      sales.saveSaleTransaction(r);
      ADD_FAILURE() << "stored, expected: " << c.message;
    } catch (const AppError& e) {
      EXPECT_EQ(e.message(), c.message);
      // message() is the bare text for the cashier, while what() puts "Exception: " in front of
      // it.
      EXPECT_EQ(std::string(e.what()), std::string("Exception: ") + c.message);
    }
    EXPECT_EQ(snapshotOfTables(), before) << c.message;
  }
}

// Paying 70000 for 72000 is accepted: the payment is kept as typed and the change of -2000 is
// stored as 0. Without a customer the column is NULL, not 0, and the 7 points a member would get
// are not given.
TEST_F(SalesServiceTest, ShortCashStoresNoNegativeChangeAndAWalkInSaleNoCustomer) {
  SaleRequest r = request("TRX-2", {line("BR001", 0, 1)}, 72000);
  r.pay_amount = 70000;
  r.change_amount = -2000;
  sales.saveSaleTransaction(r);
  SQLite::Statement s(db(), "SELECT pay_amount, change_amount, customer_id, points_earned FROM sales");
  ASSERT_TRUE(s.executeStep());
  EXPECT_EQ(s.getColumn(0).getDouble(), 70000);
  EXPECT_EQ(s.getColumn(1).getDouble(), 0);
  EXPECT_TRUE(s.getColumn(2).isNull());
  EXPECT_EQ(s.getColumn(3).getInt64(), 0);
}

// Selling more than is in stock is not refused; the count just ends at 0. From 200 it goes to 120
// and then 115, from 82 to 2 and then 0, and from 50 to 0 with the first line already.
TEST_F(SalesServiceTest, StockFallsLineByLineAndStopsAtZero) {
  const struct {
    double stockBefore;
    double expected;
  } cases[] = {{200, 115}, {82, 0}, {50, 0}};  // 80 from the cartons, then 5 pieces
  int invoice = 0;
  for (const auto& c : cases) {
    db().exec("UPDATE products SET stock_base = " + std::to_string(c.stockBefore) + " WHERE code = 'IG001'");
    sales.saveSaleTransaction(
        request("TRX-S" + std::to_string(++invoice), {line("IG001", 1, 2), line("IG001", 0, 5)}, 100));
    EXPECT_EQ(stock("IG001"), c.expected) << c.stockBefore;
  }
  db().exec("UPDATE products SET stock_base = 2 WHERE code = 'BR001'");
  sales.saveSaleTransaction(request("TRX-S9", {line("BR001", 0, 3)}, 216000));
  EXPECT_EQ(stock("BR001"), 0);
}

// The line keeps its name, unit and price but loses the product id, as its only link to the stock.
// Its subtotal is still worked out: 4 * 3500 - 500 = 13500.
TEST_F(SalesServiceTest, ALineWithoutProductIsStoredWithProductZeroAndMovesNoStock) {
  CartItem rebuilt = line("IG001", 0, 4);
  rebuilt.product_id.reset();
  rebuilt.discount = 500;
  const std::string stocksBefore = db().execAndGet("SELECT group_concat(stock_base) FROM products").getString();
  sales.saveSaleTransaction(request("TRX-3", {rebuilt}, 13500));
  EXPECT_EQ(count("SELECT COUNT(*) FROM sale_items WHERE product_id = 0 AND subtotal = 13500"), 1);
  EXPECT_EQ(db().execAndGet("SELECT group_concat(stock_base) FROM products").getString(), stocksBefore);
}

// The customer is a member, so a second pass would add 5 more points as well as take more stock;
// the snapshot would show either. The refusal reaches the caller as a database exception, not as
// an AppError with a message for the cashier.
TEST_F(SalesServiceTest, ASecondSaleWithTheSameInvoiceNumberStoresNothing) {
  CustomerModel budi = customer("Pak Budi");
  SaleRequest r = request("TRX-250307090502", {line("IG001", 0, 1)}, 50000);
  r.customer = budi;
  sales.saveSaleTransaction(r);
  const std::string before = snapshotOfTables();
  EXPECT_THROW(sales.saveSaleTransaction(r), SQLite::Exception);
  EXPECT_EQ(snapshotOfTables(), before);
}

TEST_F(SalesServiceTest, ANumberTakenByAnotherTillMovesToTheNextSecondAndIsStoredOnce) {
  // A second till whose data folder points at the same file stores a sale
  // in the same second as this one.
  AppDatabase secondTill([this] { return temp.path() / "data"; });
  SalesService otherSales(secondTill);
  SaleRequest theirs = request("TRX-250307090502", {line("IG001", 0, 1)}, 50000);
  otherSales.saveSaleTransaction(theirs);

  // The clock stays in that second for a few readings, then moves on.
  int readings = 0;
  // Readings one to three fall in the taken second and the fourth is the first in the next. The
  // expected created_at equals that later reading, so the service has to go on asking the clock
  // until the second changes.
  setClockForTesting([&] {
    return ++readings < 4 ? LocalDateTime{2025, 3, 7, 9, 5, 2, 900000} : LocalDateTime{2025, 3, 7, 9, 5, 3, 1000};
  });
  SaleRequest ours = request("TRX-250307090502", {line("IG001", 0, 2)}, 100000);
  // Read after the other till's sale, so its piece is already gone and the later check measures
  // this sale alone.
  const double stockBefore = stock("IG001");
  // The request is changed in place: its number and its time move together, so the caller can
  // print what was actually stored.
  const int64_t id = sales.saveSaleWithUniqueNumber(ours);
  // The clock function refers to the local `readings`, so it must be removed before that variable
  // goes out of scope.
  setClockForTesting(nullptr);

  EXPECT_EQ(ours.invoice_no, "TRX-250307090503");  // the format stays, one second later
  EXPECT_EQ(ours.created_at, (LocalDateTime{2025, 3, 7, 9, 5, 3, 1000}));
  EXPECT_EQ(count("SELECT COUNT(*) FROM sales"), 2);
  SQLite::Statement stored(db(), "SELECT invoice_no, created_at, grand_total FROM sales WHERE id = ?");
  stored.bind(1, id);
  ASSERT_TRUE(stored.executeStep());
  EXPECT_EQ(stored.getColumn(0).getString(), "TRX-250307090503");
  // A time of 1000 microseconds is written with three decimals, while 123456 in the cash sale test
  // above takes six.
  EXPECT_EQ(stored.getColumn(1).getString(), "2025-03-07T09:05:03.001");
  EXPECT_EQ(stored.getColumn(2).getDouble(), 100000);
  // Failed attempts at the taken number must leave no lines behind and take no stock, so one line
  // and one deduction are expected.
  EXPECT_EQ(count("SELECT COUNT(*) FROM sale_items WHERE sale_id = " + std::to_string(id)), 1);
  EXPECT_EQ(stock("IG001"), stockBefore - 2 * line("IG001", 0, 1).selected_unit.conversion_qty);

  // A number not made from the clock is never changed: its clash is refused as before.
  SaleRequest typed = request("TRX-BENCH-1", {line("IG001", 0, 1)}, 50000);
  sales.saveSaleTransaction(typed);
  const std::string before = snapshotOfTables();
  EXPECT_THROW(sales.saveSaleWithUniqueNumber(typed), SQLite::Exception);
  EXPECT_EQ(typed.invoice_no, "TRX-BENCH-1");
  EXPECT_EQ(snapshotOfTables(), before);
}

TEST_F(SalesServiceTest, AFailingLineInsertRollsBackTheSaleAndEarlierStockChanges) {
  // A TEMP trigger exists only on the connection that created it, so this works because the
  // service writes through the same one. RAISE(ABORT) undoes just the failing statement and leaves
  // an open transaction standing; undoing the earlier lines is therefore up to the service.
  db().exec(
      "CREATE TEMP TRIGGER refuse_line BEFORE INSERT ON sale_items WHEN NEW.unit_name = 'dus' "
      "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  // The line meant to fail comes last, so there is earlier work to undo. The total of 200000 on
  // top of a debt of 50000 stays within the limit of 1000000, so the credit check does not step in
  // first.
  SaleRequest r = request("TRX-4", {line("BR001", 0, 1), line("AQ001", 0, 3), line("AQ001", 1, 1)}, 200000);
  r.customer = customer("Bu Siti (Warung)");
  r.is_kasbon = true;
  const std::string before = snapshotOfTables();
  EXPECT_THROW(sales.saveSaleTransaction(r), SQLite::Exception);
  EXPECT_EQ(snapshotOfTables(), before);

  // The same sale stores normally once the line can be written.
  db().exec("DROP TRIGGER refuse_line");
  // Reusing the same request also shows that the failed attempt left its invoice number free and
  // no transaction open.
  sales.saveSaleTransaction(r);
  EXPECT_EQ(count("SELECT COUNT(*) FROM sale_items"), 3);
}

TEST_F(SalesServiceTest, ACheckoutSnapshotIsStoredAsTheCounterShowedIt) {
  // The invoice number is made from the clock, so a fixed time makes it predictable.
  setClockForTesting([] { return LocalDateTime{2025, 3, 7, 9, 5, 2, 0}; });
  PosState pos;
  pos.chooseCustomer(customer("Bu Siti (Warung)"));  // wholesale
  // The typed quantity counts for the next product only: the pieces go in as 2, the carton after
  // them as 1. With the wholesale prices that makes 2 * 3300 + 120000 = 126600.
  pos.setQtyInput("2");
  pos.insertProduct(product("IG001"), product("IG001").units[0]);
  pos.insertProduct(product("IG001"), product("IG001").units[1]);
  pos.setDiscountInput("10");
  // The dot is a thousands separator, so this is 150000 and not 150.
  pos.setCashInput("150.000");

  const ReceiptData snapshot = pos.buildCurrentReceiptData();
  sales.saveSaleTransaction(SaleRequest::fromSnapshot(snapshot, pos.selectedCustomer()));

  SQLite::Statement s(db(),
                      "SELECT invoice_no, subtotal, discount_value, grand_total, pay_amount, change_amount, "
                      "points_earned FROM sales");
  ASSERT_TRUE(s.executeStep());
  EXPECT_EQ(s.getColumn(0).getString(), "TRX-250307090502");
  EXPECT_EQ(s.getColumn(1).getDouble(), 2 * 3300 + 120000);
  // Ten percent of 126600 is 12660, leaving 113940 to pay and 36060 in change. These come from a
  // percentage and may be off by a binary hair, hence the tolerant comparison.
  EXPECT_DOUBLE_EQ(s.getColumn(2).getDouble(), 12660);
  EXPECT_DOUBLE_EQ(s.getColumn(3).getDouble(), 113940);
  EXPECT_EQ(s.getColumn(4).getDouble(), 150000);
  EXPECT_DOUBLE_EQ(s.getColumn(5).getDouble(), 36060);
  EXPECT_EQ(s.getColumn(6).getInt64(), 11);
  EXPECT_EQ(count("SELECT COUNT(*) FROM sale_items WHERE unit_price IN (3300, 120000)"), 2);
}

// The exact message is compared in each case, so a number caught by the wrong check fails too. NaN
// and infinity are reported as invalid, finite values that are too big as too large.
TEST_F(SalesServiceTest, ImpossibleNumbersAreRefusedBeforeAnythingIsWritten) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const std::string invalid = "Angka pada transaksi tidak valid. Periksa kembali keranjang dan pembayaran.";
  const std::string tooLarge = "Total transaksi terlalu besar untuk dicatat. Periksa Qty dan harga barang.";
  const std::string beras = "\"Beras Premium 5 kg\"";

  // Each case spoils one number of an otherwise good on-account sale of one sack of rice.
  const struct {
    const char* name;
    // Receives a complete, valid request and changes it in place, so the spoilt number is the sole
    // reason for a refusal.
    std::function<void(SaleRequest&)> spoil;
    std::string message;
  } cases[] = {
      {"qty 0", [](SaleRequest& r) { r.items[0].qty = 0; }, "Qty barang " + beras + " harus minimal 1."},
      {"negative qty", [](SaleRequest& r) { r.items[0].qty = -3; }, "Qty barang " + beras + " harus minimal 1."},
      {"wrapped qty", [](SaleRequest& r) { r.items[0].qty = std::numeric_limits<int64_t>::min() + 1; },
       "Qty barang " + beras + " harus minimal 1."},
      {"qty past the line limit", [](SaleRequest& r) { r.items[0].qty = kMaxLineQty + 1; },
       "Qty barang " + beras + " melebihi batas 1.000.000 per baris."},
      {"largest qty", [](SaleRequest& r) { r.items[0].qty = std::numeric_limits<int64_t>::max(); },
       "Qty barang " + beras + " melebihi batas 1.000.000 per baris."},
      {"negative price", [](SaleRequest& r) { r.items[0].price = -72000; },
       "Harga barang " + beras + " tidak boleh negatif."},
      {"price not a number", [&](SaleRequest& r) { r.items[0].price = kNaN; }, invalid},
      {"negative line discount", [](SaleRequest& r) { r.items[0].discount = -500; },
       "Diskon barang " + beras + " tidak boleh negatif."},
      {"infinite line discount", [&](SaleRequest& r) { r.items[0].discount = kInf; }, invalid},
      {"negative conversion", [](SaleRequest& r) { r.items[0].selected_unit.conversion_qty = -40; },
       "Isi satuan barang " + beras + " tidak boleh negatif."},
      {"line total past 2^53", [](SaleRequest& r) { r.items[0].price = 1e16; }, tooLarge},
      {"negative sale discount", [](SaleRequest& r) { r.discount_value = -1000; }, "Diskon tidak boleh negatif."},
      {"negative grand total", [](SaleRequest& r) { r.grand_total = -72000; }, "Total bayar tidak boleh negatif."},
      {"grand total not a number", [&](SaleRequest& r) { r.grand_total = kNaN; }, invalid},
      {"infinite subtotal", [&](SaleRequest& r) { r.subtotal = kInf; }, invalid},
      {"grand total past 2^53", [](SaleRequest& r) { r.grand_total = r.subtotal = 1e300; }, tooLarge},
      {"payment not a number", [&](SaleRequest& r) { r.pay_amount = kNaN; }, invalid},
      {"negative payment", [](SaleRequest& r) { r.pay_amount = -1; }, "Nominal bayar tidak boleh negatif."},
      {"payment past 2^53", [](SaleRequest& r) { r.pay_amount = 1e20; },
       "Nominal bayar terlalu besar. Periksa isian pembayaran."},
      {"change not a number", [&](SaleRequest& r) { r.change_amount = kNaN; }, invalid},
  };
  int invoice = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SaleRequest r = request("TRX-N" + std::to_string(++invoice), {line("BR001", 0, 1)}, 72000);
    r.customer = customer("Bu Siti (Warung)");
    // On account the payment is stored as 0, yet a bad payment must still be refused. The total of
    // 1e300 also exceeds the credit limit, but its expected message is the one about size, so the
    // numbers are checked before the limit.
    r.is_kasbon = true;
    c.spoil(r);
    const std::string before = snapshotOfTables();
    try {
      sales.saveSaleTransaction(r);
      ADD_FAILURE() << "stored";
    } catch (const AppError& error) {
      EXPECT_EQ(error.message(), c.message);
    }
    EXPECT_EQ(snapshotOfTables(), before);
  }
  // The same sale unspoilt is stored.
  SaleRequest good = request("TRX-OK", {line("BR001", 0, 1)}, 72000);
  good.customer = customer("Bu Siti (Warung)");
  good.is_kasbon = true;
  EXPECT_NO_THROW(sales.saveSaleTransaction(good));
  // A count of one covers the whole test: none of the spoilt sales above left a header row.
  EXPECT_EQ(count("SELECT COUNT(*) FROM sales"), 1);
}

// Sums of fractional amounts drift in binary, so a plain comparison could refuse a sale that
// reaches the limit exactly. After the first two sales the debt is 316446.8, which leaves
// 183553.2.
TEST_F(SalesServiceTest, TheCreditLimitIsComparedToTheSen) {
  // Pak Budi: limit 500000, no debt. Each sale takes the customer as the picker reads him afresh.
  const auto kasbon = [&](const std::string& invoice, double total) {
    SaleRequest r = request(invoice, {line("IG001", 0, 1)}, total);
    r.items[0].price = total;
    // Reading the customer again brings in the debt raised by the previous call; a copy kept from
    // the start would show no debt and let each sale pass.
    r.customer = customer("Pak Budi");
    r.is_kasbon = true;
    return sales.saveSaleTransaction(r);
  };
  kasbon("TRX-K1", 118751.1);
  kasbon("TRX-K2", 197695.7);
  EXPECT_DOUBLE_EQ(customer("Pak Budi").debt_balance, 316446.8);  // 316446.80000000005 in the file

  try {
    // 316446.8 + 183553.3 = 500000.1, a tenth over the limit. The message shows the remaining
    // 183553.2 without its fraction.
    kasbon("TRX-K3", 183553.3);
    ADD_FAILURE() << "a sen over the limit was stored";
  } catch (const AppError& error) {
    EXPECT_EQ(error.message(), "Melebihi plafon kasbon! Sisa limit: Rp 183553");
  }
  EXPECT_NO_THROW(kasbon("TRX-K4", 183553.2));  // reaching the limit exactly
  // The sales K1, K2 and K4 are stored; the refused K3 must not be among them.
  EXPECT_EQ(count("SELECT COUNT(*) FROM sales WHERE payment_method = 'KASBON'"), 3);
  try {
    // With the limit used up, the hair left in the stored debt must not turn the reported
    // remainder into anything but 0.
    kasbon("TRX-K5", 1);
    ADD_FAILURE() << "stored past the limit";
  } catch (const AppError& error) {
    EXPECT_EQ(error.message(), "Melebihi plafon kasbon! Sisa limit: Rp 0");
  }
}

}  // namespace
}  // namespace dagamo

/*
 * Sells one invoice into a test database, voids it or returns parts of it, and checks the stock,
 * debt, points and correction rows left behind. The fixture seeds the products and the customer
 * and fixes the clock; sell() stores the invoice through SalesService, and CorrectionsService then
 * works on it by its invoice number. Results are read back with plain SQL, through StockService,
 * or from the state and totals the service reports. Expected figures follow from the seeded
 * numbers, so a change to the seed or to sell() moves them throughout. The last test kills a child
 * process in the middle of a void to show that a void is stored whole or not at all.
 */
#include "features/corrections/services/corrections_service.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/utils/app_error.h"
#include "features/pos/services/sales_service.h"
#include "features/stock/services/stock_service.h"
#include "support/domain_fixture.h"

namespace dagamo {
namespace {

// Two products: a noodle sold by the piece and by the carton of 40, and a
// coffee by the piece. A member customer with debt room.
class CorrectionsTest : public test::DatabaseTest {
 protected:
  CorrectionsTest() {
    db().exec(
        "INSERT INTO products (id, code, name, base_unit, stock_base, cost_price) VALUES "
        "(1, 'IG', 'Indomie Goreng', 'pcs', 100, 2500), (2, 'KP', 'Kopi', 'pcs', 10, 1000)");
    db().exec(
        "INSERT INTO customers (id, name, is_member, member_type, points_balance, debt_balance, debt_limit) "
        "VALUES (1, 'Pak Budi', 1, 'ECER', 0, 0, 5000000)");
    // The tests count and delete rows in these tables with plain SQL, so they must exist even
    // where nothing was written to them. The refusal test, for one, counts sale_returns without
    // ever making a return.
    for (Table table : {Table::SaleVoids, Table::SaleReturns, Table::SaleReturnItems, Table::StockMovements})
      database.ensureTable(table);
    // One day after the sale that sell() stores, so a correction and its sale fall on different
    // dates.
    setClockForTesting([] { return LocalDateTime{2025, 3, 8, 10, 0, 0}; });
  }

  // The price is for one selected unit and the conversion is the number of base units in it: qty 2
  // with conversion 40 takes 80 pieces from stock. The selected unit is also the one entry in the
  // list of units.
  static CartItem line(int64_t productId, const std::string& name, const std::string& unit, double conversion,
                       double price, int64_t qty) {
    CartItem item;
    item.product_id = productId;
    item.product_name = name;
    item.selected_unit.unit_name = unit;
    item.selected_unit.conversion_qty = conversion;
    item.units = {item.selected_unit};
    item.price = price;
    item.qty = qty;
    return item;
  }

  CustomerModel customer() {
    CustomerModel c;
    c.id = 1;
    c.name = "Pak Budi";
    c.is_member = true;
    // Read afresh from the database, because some tests change the debt before they sell. The
    // other values repeat the seeded row.
    c.debt_balance = db().execAndGet("SELECT debt_balance FROM customers WHERE id = 1").getDouble();
    c.debt_limit = 5000000;
    return c;
  }

  // INV-1: 2 cartons (80 pcs) of noodles at 100000 and 3 coffees at 5000 =
  // 215000, less a sale discount of 15000: grand total 200000 (20 points
  // when paid cash by the member).
  void sell(bool kasbon, bool withCustomer = true) {
    SaleRequest r;
    r.invoice_no = "INV-1";
    r.created_at = LocalDateTime{2025, 3, 7, 9, 0, 0};
    if (withCustomer) r.customer = customer();
    r.is_kasbon = kasbon;
    r.items = {line(1, "Indomie Goreng", "dus", 40, 100000, 2), line(2, "Kopi", "pcs", 1, 5000, 3)};
    r.subtotal = 215000;
    r.discount_value = 15000;
    r.grand_total = 200000;
    // On account nothing is paid at the till, and the whole grand total goes to the customer's
    // debt.
    r.pay_amount = kasbon ? 0 : 200000;
    sales.saveSaleTransaction(r);
  }

  // Stock in base units. The product has to exist, since the result of the step is not looked at.
  double stock(int64_t id) {
    SQLite::Statement s(db(), "SELECT stock_base FROM products WHERE id = ?");
    s.bind(1, id);
    s.executeStep();
    return s.getColumn(0).getDouble();
  }
  double debt() { return db().execAndGet("SELECT debt_balance FROM customers WHERE id = 1").getDouble(); }
  int64_t points() { return db().execAndGet("SELECT points_balance FROM customers WHERE id = 1").getInt64(); }
  // Finds the line by product alone, so it names the right one while the database holds a single
  // sale. Returns are asked for by this line id and not by product id.
  int64_t itemId(int64_t productId) {
    SQLite::Statement s(db(), "SELECT id FROM sale_items WHERE product_id = ?");
    s.bind(1, productId);
    s.executeStep();
    return s.getColumn(0).getInt64();
  }

  // `database` belongs to the base class and is therefore constructed before these two services
  // that use it.
  SalesService sales{database};
  CorrectionsService corrections{database};
};

struct VoidCase {
  const char* name;
  bool kasbon;
  double debtBeforeVoid;     // set after the sale, as if payments were made meanwhile
  int64_t pointsBeforeVoid;  // likewise, as if points were spent
  double debtAfter;
  int64_t pointsAfter;
  // What really came off the balance, which is less than the sale earned when points were spent: 7
  // and not 20 in the second case.
  int64_t pointsTaken;
};

TEST_F(CorrectionsTest, VoidPutsStockDebtAndPointsBackNeverBelowZero) {
  const VoidCase cases[] = {
      {"cash member sale: 20 points back", false, 0, 25, 0, 5, 20},
      {"cash sale, points spent meanwhile: stop at 0", false, 0, 7, 0, 0, 7},
      {"on account: the debt falls by the grand total", true, 250000, 0, 50000, 0, 0},
      {"on account, partly paid meanwhile: stop at 0", true, 120000, 0, 0, 0, 0},
  };
  for (const VoidCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one fixture and the same invoice number, so the earlier sale and its traces
    // have to go before the next one is stored.
    db().exec("DELETE FROM sales; DELETE FROM sale_items; DELETE FROM sale_voids; DELETE FROM stock_movements");
    db().exec("UPDATE products SET stock_base = CASE id WHEN 1 THEN 100 ELSE 10 END");
    db().exec("UPDATE customers SET debt_balance = 0, points_balance = 0");
    sell(c.kasbon);
    // 100 - 2 * 40 = 20 noodles and 10 - 3 = 7 coffees.
    EXPECT_EQ(stock(1), 20);
    EXPECT_EQ(stock(2), 7);
    // Replaces the balances that the sale has just booked. In the third case 250000 - 200000
    // leaves 50000; in the fourth 120000 - 200000 would be negative, so the debt ends at 0.
    db().exec("UPDATE customers SET debt_balance = " + std::to_string(c.debtBeforeVoid) +
              ", points_balance = " + std::to_string(c.pointsBeforeVoid));

    const VoidResult result = corrections.voidSale("INV-1", "  salah input  ");

    EXPECT_EQ(stock(1), 100);
    EXPECT_EQ(stock(2), 10);
    EXPECT_DOUBLE_EQ(debt(), c.debtAfter);
    EXPECT_EQ(points(), c.pointsAfter);
    // The amount of the void stays the full grand total even where the debt or the points stopped
    // at zero.
    EXPECT_DOUBLE_EQ(result.amount, 200000);
    EXPECT_EQ(result.points_taken, c.pointsTaken);
    // The reason is stored without the spaces around it.
    EXPECT_EQ(db().execAndGet("SELECT reason FROM sale_voids").getString(), "salah input");
    EXPECT_TRUE(corrections.saleState("INV-1").voided);
  }
}

TEST_F(CorrectionsTest, StockCardShowsTheVoidWithTheInvoiceInBaseUnits) {
  sell(false);
  corrections.voidSale("INV-1", "pelanggan batal");
  const auto movements = StockService(database).getMovements(1);
  // The sale itself leaves no row here, so the one movement is the void.
  ASSERT_EQ(movements.size(), 1u);
  EXPECT_EQ(movements[0].movement_type, "SALE_VOID");
  // Two cartons of 40 are recorded as 80 pieces, which takes the stock from 20 back to 100.
  EXPECT_DOUBLE_EQ(movements[0].qty_change, 80);
  EXPECT_DOUBLE_EQ(movements[0].stock_before, 20);
  EXPECT_DOUBLE_EQ(movements[0].stock_after, 100);
  EXPECT_EQ(movements[0].note, "Nota INV-1 - pelanggan batal");
  // Without a product id the movements of all products come back: one for the noodles and one for
  // the coffee.
  EXPECT_EQ(StockService(database).getMovements(std::nullopt).size(), 2u);
}

// One valid void comes first and sets the baseline. The refused calls after it must add no rows
// and move neither stock nor debt.
TEST_F(CorrectionsTest, RefusalsLeaveEverythingAsItWas) {
  sell(true);
  corrections.voidSale("INV-1", "salah");
  const double debtAfterVoid = debt();
  struct Refusal {
    const char* name;
    // Kept as a function so that the call is made inside the try block below and not while the
    // table is being built.
    std::function<void()> action;
    const char* message;
  };
  const Refusal refusals[] = {
      {"void twice", [&] { corrections.voidSale("INV-1", "lagi"); }, "Transaksi INV-1 sudah dibatalkan."},
      {"return after void",
       [&] {
         corrections.returnItems("INV-1", {{itemId(2), 1}}, "");
       },
       "Transaksi INV-1 sudah dibatalkan dan tidak bisa diretur."},
      {"void without reason", [&] { corrections.voidSale("INV-1", "   "); }, "Alasan pembatalan wajib diisi."},
      {"unknown sale", [&] { corrections.voidSale("INV-9", "x"); }, "Transaksi INV-9 tidak ditemukan."},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    try {
      r.action();
      // Reached when the call did not throw. An exception of another type is not caught here and
      // fails the test as well.
      ADD_FAILURE() << "not refused";
    } catch (const AppError& e) {
      EXPECT_EQ(e.message(), r.message);
    }
  }
  EXPECT_EQ(count("SELECT COUNT(*) FROM sale_voids"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM sale_returns"), 0);
  EXPECT_EQ(stock(1), 100);
  EXPECT_DOUBLE_EQ(debt(), debtAfterVoid);
}

// The cases run in order against one sale and build on each other: the accepted return of two
// lowers what is left from 3 to 1, and the last one takes it to 0. Moving a case changes the
// number its message has to show.
TEST_F(CorrectionsTest, ReturnIsLimitedToWhatWasSoldLessWhatWasReturned) {
  sell(false);
  struct Case {
    const char* name;
    std::vector<ReturnLineRequest> lines;
    const char* refusal;  // nullptr: accepted
  };
  const int64_t coffee = itemId(2);
  // Quantities for the same line are added up within one request, so 2 + 2 is refused as 4 against
  // the 3 that were sold.
  const Case cases[] = {
      {"more than sold", {{coffee, 4}}, "Qty retur \"Kopi\" melebihi sisa yang bisa diretur (3 pcs)."},
      {"the same line twice past the sold qty",
       {{coffee, 2}, {coffee, 2}},
       "Qty retur \"Kopi\" melebihi sisa yang bisa diretur (3 pcs)."},
      {"nothing chosen", {{coffee, 0}}, "Pilih minimal satu barang dan isi qty yang diretur."},
      {"negative", {{coffee, -1}}, "Qty retur tidak boleh negatif."},
      {"line of another sale", {{9999, 1}}, "Barang yang diretur bukan bagian dari nota INV-1."},
      {"two of three", {{coffee, 2}}, nullptr},
      {"two more when one is left", {{coffee, 2}}, "Qty retur \"Kopi\" melebihi sisa yang bisa diretur (1 pcs)."},
      {"the last one", {{coffee, 1}}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.refusal) {
      try {
        corrections.returnItems("INV-1", c.lines, "");
        ADD_FAILURE() << "not refused";
      } catch (const AppError& e) {
        EXPECT_EQ(e.message(), c.refusal);
      }
    } else {
      EXPECT_NO_THROW(corrections.returnItems("INV-1", c.lines, "rusak"));
    }
  }
  // 7 after the sale, plus the accepted returns of 2 and 1. The refused requests added nothing.
  EXPECT_EQ(stock(2), 10);
  EXPECT_EQ(count("SELECT COUNT(*) FROM sale_returns"), 2);
  const SaleCorrectionState state = corrections.saleState("INV-1");
  // Lines keep the order of the sale, so index 1 is the coffee.
  EXPECT_EQ(state.lines[1].returned_qty, 3);
  ASSERT_EQ(state.returns.size(), 2u);
  EXPECT_EQ(state.returns[0].lines.at(0).product_name, "Kopi");
}

TEST_F(CorrectionsTest, ReturnRefundsTheLinesShareAfterTheSaleDiscount) {
  // 200000 / 215000 of each line: one carton of 100000 refunds 93023.26.
  sell(true);
  // One carton out of the two sold; the quantity is in the unit of the sale and not in pieces.
  const ReturnResult result = corrections.returnItems("INV-1", {{itemId(1), 1}}, "penyok");
  EXPECT_TRUE(result.on_account);
  EXPECT_NEAR(result.refund_amount, 100000.0 * 200000 / 215000, 1e-6);
  // The refund comes off the debt, 200000 - 93023.26 = 106976.74, and no cash is handed back.
  EXPECT_NEAR(debt(), 200000 - result.refund_amount, 1e-6);
  // 20 left after the sale, plus one carton of 40.
  EXPECT_EQ(stock(1), 60);
  const auto movements = StockService(database).getMovements(1);
  ASSERT_EQ(movements.size(), 1u);
  EXPECT_EQ(movements[0].movement_type, "SALE_RETURN");
  EXPECT_DOUBLE_EQ(movements[0].qty_change, 40);
  EXPECT_EQ(movements[0].note, "Nota INV-1 - penyok");
}

TEST_F(CorrectionsTest, ReturnThenVoidPutsBackEachThingOnce) {
  db().exec("UPDATE customers SET points_balance = 100");
  sell(false);  // 20 points: 120
  const ReturnResult returned = corrections.returnItems("INV-1", {{itemId(1), 1}}, "");
  // 200000 less the refund of 93023.26 leaves 106976.74: 10 points kept, 10 taken back.
  EXPECT_EQ(returned.points_taken, 10);
  EXPECT_EQ(points(), 110);
  // The void covers what the return left: 106976.74 of the money, one carton, the three coffees
  // and the last 10 points.
  const VoidResult voided = corrections.voidSale("INV-1", "salah nota");
  // Compared with a tolerance because the refund is a fraction of the line and not a whole amount.
  EXPECT_NEAR(returned.refund_amount + voided.amount, 200000, 1e-6);
  EXPECT_EQ(voided.points_taken, 10);
  EXPECT_EQ(points(), 100);
  EXPECT_EQ(stock(1), 100);
  EXPECT_EQ(stock(2), 10);
  // The returned carton moves once; the void moves the carton and the coffees left.
  EXPECT_EQ(count("SELECT COUNT(*) FROM stock_movements WHERE movement_type = 'SALE_RETURN'"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM stock_movements WHERE movement_type = 'SALE_VOID'"), 2);
}

TEST_F(CorrectionsTest, ReturnThenVoidOnAccountTakesTheDebtOffOnce) {
  db().exec("UPDATE customers SET debt_balance = 30000");
  sell(true);  // 230000
  // One coffee takes 5000 * 200000 / 215000 = 4651.16 off the debt, which leaves 195348.84 for the
  // void.
  const ReturnResult returned = corrections.returnItems("INV-1", {{itemId(2), 1}}, "");
  const VoidResult voided = corrections.voidSale("INV-1", "salah");
  EXPECT_NEAR(returned.debt_reduced + voided.debt_reduced, 200000, 1e-6);
  // The 30000 owed before the sale is left alone.
  EXPECT_NEAR(debt(), 30000, 1e-6);
}

TEST_F(CorrectionsTest, TotalsOfAPeriodCountVoidsAndReturnsByWhenTheyWereMade) {
  sell(true);
  corrections.returnItems("INV-1", {{itemId(2), 1}}, "");
  // The return above was stamped on 8 March. Moving the clock before the void puts that one on 9
  // March.
  setClockForTesting([] { return LocalDateTime{2025, 3, 9, 8, 0, 0}; });
  corrections.voidSale("INV-1", "salah");

  const CorrectionTotals day8 =
      corrections.totalsBetween(LocalDateTime{2025, 3, 8, 0, 0, 0}, LocalDateTime{2025, 3, 8}.endOfDay());
  EXPECT_EQ(day8.void_count, 0);
  EXPECT_EQ(day8.return_count, 1);
  // The sale was on account, so the refund of 4651.16 is counted under kasbon and the cash figure
  // stays at zero.
  EXPECT_NEAR(day8.return_kasbon, 5000.0 * 200000 / 215000, 1e-6);
  EXPECT_DOUBLE_EQ(day8.return_cash, 0);

  const CorrectionTotals day9 =
      corrections.totalsBetween(LocalDateTime{2025, 3, 9, 0, 0, 0}, LocalDateTime{2025, 3, 9}.endOfDay());
  EXPECT_EQ(day9.void_count, 1);
  // The void counts for what was still open, so the two days together make 200000 and nothing is
  // counted twice.
  EXPECT_NEAR(day9.void_amount, 200000 - day8.return_amount, 1e-6);
  EXPECT_EQ(day9.return_count, 0);
}

// The process dies in the middle of a void, at the first stock movement or at
// the very last row. Opened again, the file holds all of the void or none.
TEST_F(CorrectionsTest, ProcessKilledDuringAVoidLeavesAllOrNothing) {
  // The three tables stop the void at different writes, so a void that stored its parts separately
  // would show up in at least one round.
  for (const char* table : {"stock_movements", "sale_voids", "customers"}) {
    SCOPED_TRACE(table);
    db().exec("DELETE FROM sales; DELETE FROM sale_items; DELETE FROM sale_voids; DELETE FROM stock_movements");
    db().exec("UPDATE products SET stock_base = CASE id WHEN 1 THEN 100 ELSE 10 END");
    db().exec("UPDATE customers SET debt_balance = 0, points_balance = 0");
    sell(true);

    // The sale is committed before the fork, so the child's own connection finds it in the file.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
      // A connection of the child's own; the kill comes from a trigger, so
      // the program's code runs unchanged up to the moment it dies.
      AppDatabase mine([this] { return temp.path() / "data"; });
      // _exit ends the process without running destructors, so no C++ code gets the chance to roll
      // the transaction back. Code 9 tells this death apart from a void that ran to its end.
      sqlite3_create_function(
          mine.database().getHandle(), "die", 0, SQLITE_UTF8, nullptr,
          [](sqlite3_context*, int, sqlite3_value**) { _exit(9); }, nullptr, nullptr);
      // A void changes the existing customer row, whereas it adds rows to the other two tables.
      const std::string event = std::string(table) == "customers" ? "UPDATE" : "INSERT";
      // A TEMP trigger exists for the child's connection alone, so it never fires on the parent's
      // connection or on the reopened one.
      mine.database().exec(std::string("CREATE TEMP TRIGGER kill AFTER ") + event + " ON main." + table +
                           " BEGIN SELECT die(); END");
      CorrectionsService(mine).voidSale("INV-1", "salah");
      // Reached when the trigger did not fire, which the exit code check below reports. It also
      // keeps the child from running on into the rest of the tests.
      _exit(0);
    }
    int status = 0;
    // The child has to be gone before the file is opened again.
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 9);

    AppDatabase reopened([this] { return temp.path() / "data"; });
    auto& again = reopened.database();
    // Stock and debt must be as the sale left them: 20 pieces and 200000 owed, with no trace of
    // the void.
    EXPECT_EQ(again.execAndGet("SELECT stock_base FROM products WHERE id = 1").getDouble(), 20);
    EXPECT_EQ(again.execAndGet("SELECT debt_balance FROM customers WHERE id = 1").getDouble(), 200000);
    EXPECT_EQ(again.execAndGet("SELECT COUNT(*) FROM stock_movements").getInt64(), 0);
    EXPECT_EQ(again.execAndGet("SELECT COUNT(*) FROM sale_voids").getInt64(), 0);
  }
  // And left alone, the same void goes through whole.
  corrections.voidSale("INV-1", "salah");
  // The sale of the last round is still stored, so this void starts from 20 pieces and a debt of
  // 200000.
  EXPECT_EQ(stock(1), 100);
  EXPECT_DOUBLE_EQ(debt(), 0);
}

}  // namespace
}  // namespace dagamo

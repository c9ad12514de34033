/*
 * These tests write sales, sale lines and debt payments into a test database, read them back as a
 * sales history, a period summary and pages, and compare the results with hand-worked figures.
 * Fixture helpers insert the rows directly, so a test picks exact timestamps and can leave
 * dangling references. The service under test reads the same database. Returns and voids go
 * through the corrections service, whose clock a test sets before each batch. Two tests also check
 * the history against a plainer reference reader, and the last one converts a single sale line to
 * a cart item without any database.
 */
#include "features/reports/services/report_service.h"

#include <gtest/gtest.h>

#include "core/database/row.h"
#include "features/corrections/services/corrections_service.h"
#include "support/domain_fixture.h"
#include "support/reference_reads.h"

namespace dagamo {
namespace {

// Builds a bound for a period; the fields after the hour keep their defaults. Tests pass an hour
// only to show that it has no effect.
LocalDateTime day(int year, int month, int d, int hour = 0) { return LocalDateTime{year, month, d, hour}; }

// Keeps the order of the list, so one comparison checks both which sales were returned and how
// they were sorted.
std::vector<std::string> invoices(const std::vector<SaleHistoryModel>& sales) {
  std::vector<std::string> out;
  for (const auto& s : sales) out.push_back(s.invoice_no);
  return out;
}

class ReportServiceTest : public test::DatabaseTest {
 protected:
  // Costs are per base unit, so a line's cost is its quantity times its conversion times this
  // cost. The returned row id is what addLine takes.
  int64_t addProduct(const std::string& code, const std::string& name, double cost) {
    return insertRow(
        db(), "products",
        {{"code", code}, {"name", name}, {"base_unit", "pcs"}, {"stock_base", 100.0}, {"cost_price", cost}});
  }
  int64_t addCustomer(const std::string& name) { return insertRow(db(), "customers", {{"name", name}}); }

  // The timestamp is stored as the text given, so a test can place a sale to the microsecond or
  // store an impossible time. The total is what remains after the discount, and the subtotal is
  // derived back from it: 127900 with a discount of 2000 gives a subtotal of 129900. A cash sale
  // is always paid 500 over, here 128400 with 500 change; other methods store zero for both.
  // Without a customer the column is NULL.
  int64_t addSale(const std::string& invoice, const std::string& createdAt, double grandTotal,
                  const std::string& method = "TUNAI", std::optional<int64_t> customerId = std::nullopt,
                  double discount = 0) {
    const bool cash = method == "TUNAI";
    const double pay = cash ? grandTotal + 500 : 0;
    return insertRow(db(), "sales",
                     {{"invoice_no", invoice},
                      {"created_at", createdAt},
                      {"customer_id", customerId ? Value{*customerId} : Value{}},
                      {"subtotal", grandTotal + discount},
                      {"discount_value", discount},
                      {"grand_total", grandTotal},
                      {"pay_amount", pay},
                      {"change_amount", cash ? 500.0 : 0.0},
                      {"payment_method", method},
                      {"points_earned", int64_t{0}},
                      {"note", ""}});
  }

  // The line subtotal is quantity times price less discount, so 1 at 124000 less 2100 gives
  // 121900. The conversion does not enter it, because the price is per sold unit. The sale's own
  // totals are not touched, so a test must keep lines and totals in step itself where that
  // matters.
  int64_t addLine(int64_t saleId, int64_t productId, const std::string& unit, double conversion, double qty,
                  double price, double discount = 0) {
    return insertRow(db(), "sale_items",
                     {{"sale_id", saleId},
                      {"product_id", productId},
                      {"unit_name", unit},
                      {"conversion_qty", conversion},
                      {"qty", qty},
                      {"unit_price", price},
                      {"discount", discount},
                      {"subtotal", qty * price - discount}});
  }

  // A payment belongs to a customer and not to a particular sale, so only its own date can place
  // it in a period.
  void addPayment(int64_t customerId, const std::string& paidAt, double amount) {
    insertRow(db(), "debt_payments",
              {{"customer_id", customerId}, {"paid_at", paidAt}, {"amount", amount}, {"note", "Cicilan Kasbon"}});
  }

  ReportService service{database};
};

TEST_F(ReportServiceTest, EmptyPeriodGivesNoSalesAndAZeroSummary) {
  // One day past the period, so the empty result comes from the date bounds and not from an empty
  // table.
  addSale("TRX-OUT", "2025-03-09T10:00:00.000", 5000);
  EXPECT_TRUE(service.getSalesHistory(day(2025, 3, 7), day(2025, 3, 8), "ALL").empty());
  EXPECT_EQ(service.getReportSummary(day(2025, 3, 7), day(2025, 3, 8)), ReportSummary{});
}

TEST_F(ReportServiceTest, PeriodRunsFromStartDayMidnightToTheLastInstantOfTheEndDay) {
  // The amounts are distinct powers of ten, so the summed total shows which sales were counted: 10
  // + 100 + 1000 + 10000 = 11110. The sale before the period would add 1 and the next day's
  // 100000.
  addSale("before", "2025-03-06T23:59:59.999999", 1);
  addSale("first-instant", "2025-03-07T00:00:00.000", 10);
  addSale("noon", "2025-03-07T12:00:00.000", 100);
  // An upper bound of 23:59:59 with no fraction would drop this sale and the one after it.
  addSale("half-second-to-midnight", "2025-03-07T23:59:59.500", 1000);
  addSale("last-instant", "2025-03-07T23:59:59.999999", 10000);
  addSale("next-day", "2025-03-08T00:00:00.000", 100000);

  // A one-day period; the times of day passed in are ignored.
  const auto sales = service.getSalesHistory(day(2025, 3, 7, 15), day(2025, 3, 7, 9), "ALL");
  // Newest first, the reverse of the order in which the sales were inserted.
  EXPECT_EQ(invoices(sales),
            (std::vector<std::string>{"last-instant", "half-second-to-midnight", "noon", "first-instant"}));

  // The start hour is later than the end hour, so a summary that used them would cover a reversed,
  // empty period. It has to widen the dates the same way as the history does.
  const ReportSummary summary = service.getReportSummary(day(2025, 3, 7, 15), day(2025, 3, 7, 9));
  EXPECT_EQ(summary.trx_count, 4);
  EXPECT_EQ(summary.total_omzet, 11110);
}

TEST_F(ReportServiceTest, SaleIsReadWithItsCustomerAndItsLinesInStoredOrder) {
  const int64_t indomie = addProduct("IG001", "Indomie Goreng", 2900);
  const int64_t aqua = addProduct("AQ001", "Aqua 600 ml", 3000);
  const int64_t budi = addCustomer("Budi");
  const int64_t first = addSale("TRX-1", "2025-03-07T09:05:02.123456", 127900, "TUNAI", budi, 2000);
  const int64_t second = addSale("TRX-2", "2025-03-07T10:00:00.000", 8000);
  // Lines of the two sales interleaved: each sale keeps its own, by row id.
  addLine(first, aqua, "btl", 1, 2, 4000);
  addLine(second, aqua, "btl", 1, 2, 4000);
  addLine(first, indomie, "dus", 40, 1, 124000, 2100);
  // The two NULLs are read differently: missing points stay absent, as distinct from the 0 of the
  // first sale, while a missing line discount becomes 0.
  db().exec("UPDATE sales SET points_earned = NULL WHERE id = " + std::to_string(second));
  db().exec("UPDATE sale_items SET discount = NULL WHERE sale_id = " + std::to_string(second));

  const auto sales = service.getSalesHistory(day(2025, 3, 7), day(2025, 3, 7), "ALL");
  ASSERT_EQ(sales.size(), 2u);
  // TRX-1 is the earlier sale, so it comes second in the newest-first list.
  const SaleHistoryModel& s = sales[1];
  EXPECT_EQ(s.invoice_no, "TRX-1");
  EXPECT_EQ(s.created_at, (LocalDateTime{2025, 3, 7, 9, 5, 2, 123456}));
  EXPECT_EQ(s.customer_name, "Budi");
  EXPECT_EQ(s.subtotal, 129900);
  EXPECT_EQ(s.discount_value, 2000);
  EXPECT_EQ(s.grand_total, 127900);
  EXPECT_EQ(s.pay_amount, 128400);
  EXPECT_EQ(s.change_amount, 500);
  EXPECT_EQ(s.payment_method, "TUNAI");
  EXPECT_EQ(s.points_earned, 0);
  ASSERT_EQ(s.items.size(), 2u);
  EXPECT_EQ(s.items[0].product_name, "Aqua 600 ml");
  const SaleItemDetailModel expectedPack{"IG001", "Indomie Goreng", "dus", 40, 1, 124000, 2100, 121900};
  EXPECT_EQ(s.items[1], expectedPack);

  // A sale that never had a customer gets this fixed label, not an empty name.
  EXPECT_EQ(sales[0].customer_name, "Umum / Cash");
  EXPECT_EQ(sales[0].points_earned, std::nullopt);
  ASSERT_EQ(sales[0].items.size(), 1u);
  EXPECT_EQ(sales[0].items[0].discount, 0);
}

TEST_F(ReportServiceTest, DeletedOrRenamedRecordsShowTheirCurrentStateOrAPlaceholder) {
  const int64_t gone = addProduct("GONE", "Sabun Lama", 1000);
  const int64_t renamed = addProduct("RN001", "Teh Celup", 500);
  const int64_t ani = addCustomer("Ani");
  const int64_t sale = addSale("TRX-1", "2025-03-07T08:00:00.000", 90000, "KASBON", ani);
  addLine(sale, gone, "karton", 40, 2, 40000);
  addLine(sale, renamed, "pcs", 1, 1, 10000);
  addSale("TRX-2", "2025-03-07T09:00:00.000", 0);  // a sale without lines
  // The deletes and the rename come after the sale is stored, so the history has to look names up
  // at reading time. The old sale then shows the new product name, and a missing product or
  // customer turns into a placeholder without dropping the sale or its line.
  db().exec("DELETE FROM products WHERE code = 'GONE'");
  db().exec("DELETE FROM customers");
  db().exec("UPDATE products SET name = 'Teh Celup Melati' WHERE code = 'RN001'");

  const auto sales = service.getSalesHistory(day(2025, 3, 7), day(2025, 3, 7), "ALL");
  ASSERT_EQ(sales.size(), 2u);
  // TRX-2 has no lines and must still be listed, which a plain inner join to the lines would
  // prevent.
  EXPECT_TRUE(sales[0].items.empty());
  const SaleHistoryModel& s = sales[1];
  EXPECT_EQ(s.customer_name, "Umum / Cash");
  ASSERT_EQ(s.items.size(), 2u);
  EXPECT_EQ(s.items[0].product_code, "-");
  EXPECT_EQ(s.items[0].product_name, "Produk Terhapus");
  EXPECT_EQ(s.items[0].qty, 2);  // the stored line itself is kept
  EXPECT_EQ(s.items[1].product_name, "Teh Celup Melati");
}

TEST_F(ReportServiceTest, MethodFilterNarrowsTheListButNeverTheSummary) {
  const int64_t ani = addCustomer("Ani");
  addSale("cash-1", "2025-03-07T08:00:00.000", 20000);
  addSale("kasbon-1", "2025-03-07T09:00:00.000", 35000, "KASBON", ani);
  addSale("cash-2", "2025-03-08T08:00:00.000", 15000);
  addSale("kasbon-2", "2025-03-08T09:00:00.000", 45000, "KASBON", ani);

  // Both days hold one sale of each method, so the method filter and the date range are tested
  // together.
  const auto from = day(2025, 3, 7), to = day(2025, 3, 8);
  EXPECT_EQ(invoices(service.getSalesHistory(from, to, "KASBON")), (std::vector<std::string>{"kasbon-2", "kasbon-1"}));
  EXPECT_EQ(invoices(service.getSalesHistory(from, to, "TUNAI")), (std::vector<std::string>{"cash-2", "cash-1"}));
  EXPECT_EQ(service.getSalesHistory(from, to, "ALL").size(), 4u);

  const ReportSummary summary = service.getReportSummary(from, to);
  // The summary takes no method and splits the total itself: 20000 + 15000 in cash and 35000 +
  // 45000 on account, together 115000.
  EXPECT_EQ(summary.trx_count, 4);
  EXPECT_EQ(summary.total_omzet, 115000);
  EXPECT_EQ(summary.total_tunai, 35000);
  EXPECT_EQ(summary.total_kasbon, 80000);
}

TEST_F(ReportServiceTest, SummaryCostsLinesAtTheCurrentCostPrice) {
  const int64_t piece = addProduct("PC001", "Permen", 1000);
  const int64_t gone = addProduct("GONE", "Hilang", 700);
  const int64_t sale = addSale("TRX-1", "2025-03-07T08:00:00.000", 99000, "TUNAI", std::nullopt, 1000);
  addLine(sale, piece, "karton", 40, 2, 45000);
  // Lines of a sale outside the period (stored between the period's sales) and
  // a line whose sale is gone do not count.
  addLine(addSale("TRX-OLD", "2025-02-01T08:00:00.000", 1000), piece, "pcs", 1, 1, 1000);
  // No sale has this id. Counting the line would add 50 x 1000 to the cost.
  addLine(9999, piece, "pcs", 1, 50, 1000);
  // A sale with a zero total raises the count to 2 and leaves the turnover alone. Its product is
  // deleted next, so its line has no cost to look up and adds none; at the old cost it would have
  // added 10 x 700.
  addLine(addSale("TRX-2", "2025-03-07T09:00:00.000", 0, "KASBON"), gone, "pcs", 1, 10, 1000);
  db().exec("DELETE FROM products WHERE code = 'GONE'");
  db().exec("UPDATE products SET cost_price = 1000 WHERE code = 'PC001'");

  const ReportSummary summary = service.getReportSummary(day(2025, 3, 7), day(2025, 3, 7));
  EXPECT_EQ(summary.trx_count, 2);
  EXPECT_EQ(summary.total_omzet, 99000);  // after the sale's discount
  // Two cartons of 40 pieces at 1000 each cost 80000, which leaves 19000. Leaving out the
  // conversion would give a cost of only 2000.
  EXPECT_EQ(summary.gross_profit, 99000 - 80000);
}

TEST_F(ReportServiceTest, DebtPaymentsCountWhenReceived) {
  const int64_t ani = addCustomer("Ani");
  // The debt dates from January, so the payments must be found by the day they were received, not
  // by the day of the sale.
  addSale("kasbon-old", "2025-01-15T08:00:00.000", 300000, "KASBON", ani);
  addPayment(ani, "2025-03-07T10:00:00.000", 50000);
  addPayment(ani, "2025-03-07T23:59:59.999", 25000);
  addPayment(ani, "2025-03-08T00:00:00.000", 70000);

  const ReportSummary summary = service.getReportSummary(day(2025, 3, 7), day(2025, 3, 7));
  // 50000 + 25000; the payment at midnight belongs to the next day. The money is reported apart
  // from turnover, which stays 0, since the sale itself was made in another period.
  EXPECT_EQ(summary.total_cicilan, 75000);
  EXPECT_EQ(summary.trx_count, 0);
  EXPECT_EQ(summary.total_omzet, 0);
}

// Sales of 7 March: a cash sale of 10 pieces at 1000 (cost 600) voided on
// the 8th, a cash sale of 4 at 1000 of which 1 is returned on the 8th, an
// on-account sale of 2 at 1000 of which 2 are returned on the 7th.
TEST_F(ReportServiceTest, VoidedSalesCountNowhereAndReturnsCountOnTheirOwnDay) {
  const int64_t product = addProduct("A", "Beras", 600);
  const int64_t customer = addCustomer("Budi");
  addLine(addSale("VOID", "2025-03-07T08:00:00.000", 10000), product, "pcs", 1, 10, 1000);
  addLine(addSale("RET-LATER", "2025-03-07T09:00:00.000", 4000), product, "pcs", 1, 4, 1000);
  addLine(addSale("RET-SAME", "2025-03-07T10:00:00.000", 2000, "KASBON", customer), product, "pcs", 1, 2, 1000);
  // The corrections service names a line by its row id, which the setup above did not keep. Each
  // sale here has exactly one line, so the first is the right one.
  const auto itemOf = [&](const std::string& invoice) {
    return CorrectionsService(database).saleState(invoice).lines.at(0).sale_item_id;
  };
  CorrectionsService corrections(database);
  // Corrections are dated by this clock while the sales carry their own stored times, so it has to
  // be set before the returns that belong to the 7th and moved on before those of the 8th.
  setClockForTesting([] { return LocalDateTime{2025, 3, 7, 11}; });
  corrections.returnItems("RET-SAME", {{itemOf("RET-SAME"), 2}}, "");
  // This return must come before the void. It would take 3 x 1000 off the 7th if it still counted
  // after its sale was voided.
  corrections.returnItems("VOID", {{itemOf("VOID"), 3}}, "");  // undone with its sale
  setClockForTesting([] { return LocalDateTime{2025, 3, 8, 11}; });
  corrections.voidSale("VOID", "salah input");
  corrections.returnItems("RET-LATER", {{itemOf("RET-LATER"), 1}}, "");

  ReportSummary day7;
  // The fully returned sale still counts as a transaction; only the voided one is left out.
  day7.trx_count = 2;
  day7.total_omzet = 4000;  // 4000 + 2000 sold, 2000 returned the same day
  day7.total_tunai = 4000;
  day7.total_kasbon = 0;
  // The cost follows the goods that stayed sold: RET-SAME nets out to nothing, and RET-LATER keeps
  // all 4 pieces on this day because its return falls on the 8th. That makes 4000 - 2400 = 1600.
  day7.gross_profit = 4000 - 4 * 600;
  EXPECT_EQ(service.getReportSummary(day(2025, 3, 7), day(2025, 3, 7)), day7);

  // No sale was made on the 8th, so the count stays 0 and the return alone makes the figures
  // negative. The returned piece gives its cost back, hence -1000 + 600 = -400. The void, though
  // done on this day, leaves no trace here.
  ReportSummary day8;
  day8.total_omzet = -1000;
  day8.total_tunai = -1000;
  day8.gross_profit = -1000 + 600;
  EXPECT_EQ(service.getReportSummary(day(2025, 3, 8), day(2025, 3, 8)), day8);

  const auto history = service.getSalesHistory(day(2025, 3, 7), day(2025, 3, 7), "ALL");
  // Unlike the summary, the history keeps the voided sale and marks it.
  ASSERT_EQ(invoices(history), (std::vector<std::string>{"RET-SAME", "RET-LATER", "VOID"}));
  EXPECT_FALSE(history[0].is_voided);
  EXPECT_EQ(history[0].returned_amount, 2000);
  // The return was made on the 8th, outside the listed period, and still shows on the sale it
  // belongs to.
  EXPECT_EQ(history[1].returned_amount, 1000);
  EXPECT_TRUE(history[2].is_voided);
  EXPECT_TRUE(history[2].toReceiptData().is_voided);
}

TEST_F(ReportServiceTest, SaleWithAnUnreadableTimeFailsTheHistory) {
  addSale("good", "2025-03-07T08:00:00.000", 1000);
  addSale("bad", "2025-03-07T12:61:00.000", 1000);  // sorts inside the day, but no such minute
  // The bad time passes the date filter and fails only when it is parsed. One such row fails the
  // whole list, the good sale included, so a broken record cannot vanish from a report unnoticed.
  EXPECT_THROW(service.getSalesHistory(day(2025, 3, 7), day(2025, 3, 7), "ALL"), std::invalid_argument);
  // The reference reader has to refuse the same data, or the two could not stand in for each
  // other.
  EXPECT_THROW(test::getSalesHistoryPerSaleQueries(database, day(2025, 3, 7), day(2025, 3, 7), "ALL"),
               std::invalid_argument);
}

TEST_F(ReportServiceTest, FastReadsEqualTheStraightforwardQueries) {
  const int64_t a = addProduct("A", "Beras", 60000);
  const int64_t b = addProduct("B", "Gula", 12000.0 / 7);  // a cost that no binary fraction holds exactly
  const int64_t gone = addProduct("C", "Kopi", 1000);
  const int64_t noCost = addProduct("D", "Teh", 0);
  db().exec("UPDATE products SET cost_price = NULL WHERE code = 'D'");
  const int64_t budi = addCustomer("Budi");
  const int64_t ani = addCustomer("Ani");
  std::vector<int64_t> sales;
  // Not in row-id order: sales outside the period sit between those inside.
  const char* times[] = {"2025-03-07T08:30:00.250",    "2025-03-07T00:00:00.000",    "2025-03-09T00:00:00.000",
                         "2025-03-07T08:30:00.250",    "2025-03-07T12:00:00.000123", "2025-03-06T23:59:59.999",
                         "2025-03-08T23:59:59.999999", "2025-03-08T18:00:00.000"};
  // Sales 2 and 5 fall outside the period, and sales 0 and 3 share one instant, so the order of
  // ties is compared too. Sales 1, 4 and 7 are on account. Odd sales get a customer: 1 and 5 Budi,
  // 3 and 7 Ani.
  for (int i = 0; i < 8; ++i)
    sales.push_back(addSale("TRX-" + std::to_string(i), times[i], 1000.0 * (i + 1), i % 3 == 1 ? "KASBON" : "TUNAI",
                            i % 2 ? std::optional<int64_t>(i % 4 == 1 ? budi : ani) : std::nullopt));
  // Lines in a scattered row-id order, one sale without lines, one orphan line.
  const int64_t products[] = {a, b, gone, noCost};
  // Even and odd sales take turns by round, so the two lines of a sale are never neighbours in
  // row-id order. Sale 4 gets none. The first round sells half a pack of 24, so fractional
  // quantities meet a conversion: 0.5 x 24 = 12 pieces.
  for (int round = 0; round < 4; ++round)
    for (size_t s = 0; s < sales.size(); ++s)
      if (s != 4 && (s + round) % 2 == 0)
        addLine(sales[s], products[(s + round) % 4], round ? "pcs" : "dus", round ? 1 : 24, round + 0.5, 500.0 * s);
  addLine(424242, a, "pcs", 1, 1, 1);
  db().exec("DELETE FROM products WHERE code = 'C'");
  // Sales 3 and 7 were made to Ani and lie inside the period, so both readers must handle a
  // customer who is gone.
  db().exec("DELETE FROM customers WHERE name = 'Ani'");

  for (const std::string method : {"ALL", "TUNAI", "KASBON"}) {
    SCOPED_TRACE(method);
    const auto fast = service.getSalesHistory(day(2025, 3, 7), day(2025, 3, 8), method);
    const auto reference = test::getSalesHistoryPerSaleQueries(database, day(2025, 3, 7), day(2025, 3, 8), method);
    // Two empty lists would be equal as well, so each filter must match something for the
    // comparison to mean anything.
    EXPECT_FALSE(fast.empty());
    EXPECT_EQ(fast, reference);
  }
  size_t lines = 0;
  for (const auto& s : service.getSalesHistory(day(2025, 3, 7), day(2025, 3, 8), "ALL")) lines += s.items.size();
  EXPECT_GT(lines, 5u);  // the fixture really exercises the lines

  // The cost of goods as one plain join over the period's lines.
  const double hpp = numberOr(
      queryRows(db(),
                "SELECT SUM(si.qty * si.conversion_qty * p.cost_price) as hpp FROM sale_items si "
                "JOIN sales s ON s.id = si.sale_id LEFT JOIN products p ON p.id = si.product_id "
                "WHERE s.created_at >= '2025-03-07T00:00:00.000' AND s.created_at <= '2025-03-08T23:59:59.999999'")
          .at(0),
      "hpp", -1);
  const ReportSummary summary = service.getReportSummary(day(2025, 3, 7), day(2025, 3, 8));
  // Sale i is worth 1000 x (i + 1). The sum leaves out 3000 and 6000, the two sales outside the
  // period.
  EXPECT_EQ(summary.total_omzet, 2000 + 1000 + 4000 + 5000 + 7000 + 8000);
  // Adding fractions in another order can change the last bits, so this allows for rounding where
  // an exact comparison could fail.
  EXPECT_DOUBLE_EQ(summary.gross_profit, summary.total_omzet - hpp);
}

// The list a page at a time: whatever the page size, the pages in turn are
// the whole list (sales of the same instant included), for every filter, and
// the count says how long it is.
TEST_F(ReportServiceTest, PagesInTurnAreTheWholeListForEveryFilter) {
  // The test inserts cashier rows itself, so the table has to be in place first.
  database.ensureTable(Table::SaleCashiers);
  const int64_t product = addProduct("A", "Beras", 600);
  const char* times[] = {"2025-03-07T08:00:00.000", "2025-03-07T08:00:00.000", "2025-03-08T10:00:00.000",
                         "2025-03-07T08:00:00.000", "2025-03-06T09:00:00.000", "2025-03-08T23:59:59.999999",
                         "2025-03-09T00:00:00.000"};
  // Sales 0, 1 and 3 share one instant, and sales 4 and 6 lie outside the period. Sales 0, 3 and 6
  // are on account, and the odd ones belong to the cashier.
  for (int i = 0; i < 7; ++i) {
    const int64_t sale = addSale("TRX-" + std::to_string(i), times[i], 1000.0 * (i + 1), i % 3 ? "TUNAI" : "KASBON");
    addLine(sale, product, "pcs", 1, i + 1, 1000);
    if (i % 2) insertRow(db(), "sale_cashiers", {{"sale_id", sale}, {"cashier_name", "Sari"}});
  }
  for (const std::string method : {"ALL", "TUNAI", "KASBON"})
    for (const std::string cashier : {"", "Sari"}) {
      const auto whole = service.getSalesHistory(day(2025, 3, 7), day(2025, 3, 8), method, cashier);
      // The count must apply the same period and filters as the list, or a page total derived from
      // it would be off.
      EXPECT_EQ(service.countSales(day(2025, 3, 7), day(2025, 3, 8), method, cashier),
                static_cast<int64_t>(whole.size()));
      for (size_t size : {1u, 2u, 3u, 100u}) {
        SCOPED_TRACE(method + " " + cashier + " " + std::to_string(size));
        std::vector<SaleHistoryModel> joined;
        // An empty cursor asks for the first page. Each page hands back the cursor for the one
        // after it, and an empty one ends the loop.
        std::optional<SalesPageCursor> cursor;
        int pages = 0;
        do {
          SalesPage page = service.getSalesPage(day(2025, 3, 7), day(2025, 3, 8), method, cashier, cursor, size);
          ASSERT_LE(page.sales.size(), size);
          for (auto& sale : page.sales) joined.push_back(std::move(sale));
          cursor = page.next;
          // Stops a cursor that never runs out from looping forever. Five sales at most match, so
          // even pages of one stay far below 20.
          ASSERT_LT(++pages, 20);
        } while (cursor);
        // A skipped, repeated or misplaced sale shows up here. With two to a page the cuts are
        // TRX-5, TRX-2, then TRX-3, TRX-1, then TRX-0, so the last cut falls between sales of the
        // same instant, where a cursor holding only the time would lose or repeat one.
        EXPECT_EQ(joined, whole);
      }
    }
  // Fixes the order itself, since the comparison above would also hold if list and pages shared a
  // wrong one. Sales of the same instant come with the latest inserted first.
  EXPECT_EQ(invoices(service.getSalesHistory(day(2025, 3, 7), day(2025, 3, 8), "ALL")),
            (std::vector<std::string>{"TRX-5", "TRX-2", "TRX-3", "TRX-1", "TRX-0"}));
}

// A sale line holds a product code but no product id, and one price, so the cart item has no id
// and its only unit uses that price for members and others alike.
TEST(SaleItemDetailModelTest, ToCartItemRebuildsASingleUnitLine) {
  const SaleItemDetailModel line{"IG001", "Indomie Goreng", "dus", 40, 3, 5000, 700, 14300};
  const CartItem item = line.toCartItem();

  ProductUnitModel expectedUnit;
  expectedUnit.unit_name = "dus";
  expectedUnit.conversion_qty = 40;
  expectedUnit.barcode = "";
  expectedUnit.price_general = 5000;
  expectedUnit.price_member = 5000;
  EXPECT_EQ(item.product_id, std::nullopt);
  EXPECT_EQ(item.product_code, "IG001");
  EXPECT_EQ(item.product_name, "Indomie Goreng");
  EXPECT_EQ(item.units, std::vector<ProductUnitModel>{expectedUnit});
  EXPECT_EQ(item.selected_unit, expectedUnit);
  EXPECT_EQ(item.price, 5000);
  EXPECT_EQ(item.qty, 3);
  EXPECT_EQ(item.discount, 700);

  SaleItemDetailModel fractional = line;
  fractional.qty = 2.9;
  // The fraction is cut off, not rounded: 2.9 becomes 2, where rounding would give 3.
  EXPECT_EQ(fractional.toCartItem().qty, 2);
}

}  // namespace
}  // namespace dagamo

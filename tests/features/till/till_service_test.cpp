// The till's open, X and Z over a small shop day written straight into the
// tables: which sales and repayments fall in a period (also over midnight),
// the cash that should be in the drawer, the best sellers, refused input, and
// a close that is stored whole or not at all and never changes afterwards.

#include "features/till/services/till_service.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/database/row.h"
#include "core/utils/app_error.h"
#include "features/corrections/services/corrections_service.h"
#include "features/till/models/till_report.h"
#include "support/domain_fixture.h"

namespace dagamo {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

LocalDateTime at(int day, int hour, int minute, int second = 0, int micro = 0) {
  return LocalDateTime{2025, 3, day, hour, minute, second, micro};
}

class TillServiceTest : public test::DatabaseTest {
 protected:
  TillServiceTest() : service(database) {
    setClockForTesting([this] { return now; });
    noodles = insertRow(db(), "products", {{"code", "P1"}, {"name", "Indomie Goreng"}, {"base_unit", "bks"}});
    sugar = insertRow(db(), "products", {{"code", "P2"}, {"name", "Gula Pasir 1kg"}, {"base_unit", "kg"}});
    customer = insertRow(db(), "customers", {{"name", "Bu Sari"}});
  }

  // A sale of `qty` `unit` (conversion `conversion`) of one product.
  int64_t sale(const LocalDateTime& when, const std::string& method, double subtotal, double discount,
               int64_t product = 0, double qty = 1, const std::string& unit = "bks", double conversion = 1) {
    const int64_t id = insertRow(db(), "sales",
                                 {{"invoice_no", "TRX-" + std::to_string(++invoices)},
                                  {"created_at", when.toIso()},
                                  {"subtotal", subtotal},
                                  {"discount_value", discount},
                                  {"grand_total", subtotal - discount},
                                  {"pay_amount", method == "KASBON" ? 0.0 : subtotal},
                                  {"change_amount", 0.0},
                                  {"payment_method", method},
                                  {"customer_id", method == "KASBON" ? Value(customer) : Value(std::monostate{})}});
    if (product)
      insertRow(db(), "sale_items",
                {{"sale_id", id},
                 {"product_id", product},
                 {"unit_name", unit},
                 {"conversion_qty", conversion},
                 {"qty", qty},
                 {"unit_price", subtotal / qty},
                 {"subtotal", subtotal}});
    return id;
  }

  int64_t itemOf(int64_t saleId) {
    return intOr(queryRows(db(), "SELECT id FROM sale_items WHERE sale_id = ?", {saleId}).at(0), "id", 0);
  }

  void repayment(const LocalDateTime& when, double amount) {
    insertRow(db(), "debt_payments", {{"customer_id", customer}, {"paid_at", when.toIso()}, {"amount", amount}});
  }

  // 500.000 opening cash at 08:00 on the 7th; the till stays open over midnight.
  void shopDay() {
    sale(at(7, 7, 59, 59), "TUNAI", 99000, 0, noodles);  // before the till opened
    now = at(7, 8, 0);
    service.openTill(500000);
    sale(at(7, 9, 5), "TUNAI", 131000, 13100, noodles, 2, "dus", 40);  // 80 bks
    sale(at(7, 11, 0), "KASBON", 248000, 0, sugar, 2, "kg");
    repayment(at(7, 15, 0), 100000);
    sale(at(7, 23, 59, 59, 999999), "TUNAI", 50000, 0, sugar, 5, "kg");
    sale(at(8, 0, 0), "TUNAI", 20000, 0, noodles, 5, "bks");
    now = at(8, 0, 30);
  }

  LocalDateTime now = at(7, 6, 0);
  TillService service;
  int64_t noodles = 0, sugar = 0, customer = 0;
  int invoices = 0;
};

TEST_F(TillServiceTest, XCoversTheOpenTillOverMidnight) {
  shopDay();
  const TillFigures x = service.currentFigures();
  EXPECT_EQ(x.sale_count, 4);
  EXPECT_DOUBLE_EQ(x.gross_sales, 131000 + 248000 + 50000 + 20000);
  EXPECT_DOUBLE_EQ(x.discount_total, 13100);
  EXPECT_DOUBLE_EQ(x.net_sales, 117900 + 248000 + 50000 + 20000);
  EXPECT_EQ(x.cash_sale_count, 3);
  // Grand totals of the cash sales, not what was tendered.
  EXPECT_DOUBLE_EQ(x.cash_sales, 117900 + 50000 + 20000);
  EXPECT_EQ(x.kasbon_sale_count, 1);
  EXPECT_DOUBLE_EQ(x.kasbon_sales, 248000);
  EXPECT_EQ(x.repayment_count, 1);
  EXPECT_DOUBLE_EQ(x.repayments, 100000);
  EXPECT_DOUBLE_EQ(x.opening_cash, 500000);
  EXPECT_DOUBLE_EQ(x.expectedCash(), 500000 + 187900 + 100000);
  ASSERT_TRUE(x.opened_at);
  EXPECT_EQ(*x.opened_at, at(7, 8, 0));
  // The X closes nothing.
  EXPECT_TRUE(service.openSession());
  EXPECT_EQ(count("SELECT COUNT(*) FROM till_closes"), 0);
}

TEST_F(TillServiceTest, CloseByDenominationsStoresTheCopiedFigures) {
  shopDay();
  std::array<int64_t, kCashDenominations.size()> pieces{};
  pieces[0] = 7;   // 100.000
  pieces[1] = 1;   // 50.000
  pieces[2] = 1;   // 20.000
  pieces[3] = 1;   // 10.000
  pieces[4] = 1;   // 5.000
  pieces[7] = 2;   // coins of 1.000
  pieces[8] = 1;   // 500
  pieces[10] = 3;  // 100
  const TillClose close = service.closeTill(CountedCash::ofPieces(pieces), "  laci diperiksa  ");
  EXPECT_DOUBLE_EQ(close.expected_cash, 787900);
  EXPECT_DOUBLE_EQ(close.counted_cash, 787800);
  EXPECT_DOUBLE_EQ(close.difference, -100);
  EXPECT_EQ(differenceText(close.difference), "Kurang Rp 100");
  EXPECT_FALSE(service.openSession());

  const auto stored = service.findClose(close.id);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->session_id, close.session_id);
  EXPECT_EQ(stored->closed_at, at(8, 0, 30));
  EXPECT_EQ(stored->note, "laci diperiksa");
  EXPECT_EQ(stored->count_method, kCountMethodDenominations);
  EXPECT_EQ(stored->figures.sale_count, 4);
  EXPECT_DOUBLE_EQ(stored->figures.cash_sales, 187900);
  EXPECT_DOUBLE_EQ(stored->counted_cash, 787800);
  ASSERT_EQ(stored->counts.size(), kCashDenominations.size());
  EXPECT_EQ(stored->counts[7].label, "Koin Rp 1.000");
  EXPECT_EQ(stored->counts[7].pieces, 2);
  EXPECT_DOUBLE_EQ(stored->counts[7].amount, 2000);

  // Later changes to sales and products do not reach the stored close.
  db().exec("UPDATE products SET name = 'Mie Baru', base_unit = 'pcs'");
  sale(at(7, 12, 0), "TUNAI", 1000000, 0);  // back-dated into the closed period
  const auto again = service.findClose(close.id);
  EXPECT_EQ(again->figures.sale_count, 4);
  EXPECT_DOUBLE_EQ(again->expected_cash, 787900);
  ASSERT_FALSE(again->figures.top_products.empty());
  EXPECT_EQ(again->figures.top_products[0].product_name, "Indomie Goreng");
  EXPECT_EQ(again->figures.top_products[0].unit_name, "bks");
}

TEST_F(TillServiceTest, BestSellersByBaseQuantityTopTen) {
  now = at(7, 8, 0);
  service.openTill(0);
  sale(at(7, 9, 0), "TUNAI", 124000, 0, noodles, 2, "dus", 40);
  sale(at(7, 9, 1), "TUNAI", 17500, 0, noodles, 5, "bks");
  sale(at(7, 9, 2), "TUNAI", 60000, 0, sugar, 4, "kg");
  for (int i = 0; i < 10; ++i) {
    const int64_t product =
        insertRow(db(), "products",
                  {{"code", "X" + std::to_string(i)}, {"name", "Barang " + std::to_string(i)}, {"base_unit", "pcs"}});
    sale(at(7, 10, i), "TUNAI", 1000, 0, product, 1, "pcs");
  }
  now = at(7, 12, 0);
  const auto top = service.currentFigures().top_products;
  ASSERT_EQ(top.size(), 10u);
  EXPECT_EQ(top[0].product_name, "Indomie Goreng");
  EXPECT_DOUBLE_EQ(top[0].qty, 85);
  EXPECT_EQ(quantityText(top[0].qty, top[0].unit_name), "85 bks");
  EXPECT_EQ(top[1].product_name, "Gula Pasir 1kg");
  EXPECT_EQ(quantityText(top[1].qty, top[1].unit_name), "4 kg");
}

TEST_F(TillServiceTest, PeriodsFollowOneAnotherWithoutOverlap) {
  // No till ever opened: the first close covers every sale so far.
  sale(at(6, 10, 0), "TUNAI", 10000, 0);
  now = at(6, 20, 0);
  const TillClose first = service.closeTill(CountedCash::ofTotal(10000));
  EXPECT_EQ(first.figures.sale_count, 1);
  EXPECT_FALSE(first.figures.period_start);
  EXPECT_FALSE(first.session_id);
  EXPECT_EQ(differenceText(first.difference), "Pas");

  // Closing again with nothing new is refused: the day is already closed.
  now = at(6, 20, 5);
  try {
    service.closeTill(CountedCash::ofTotal(0));
    FAIL() << "a second close of an empty period was stored";
  } catch (const AppError& error) {
    EXPECT_THAT(error.message(), HasSubstr("sudah ditutup"));
  }

  // A sale at the very moment of the close belongs to the next period.
  sale(at(6, 20, 0), "TUNAI", 5000, 0);
  now = at(7, 8, 0);
  const TillFigures next = service.currentFigures();
  EXPECT_EQ(next.sale_count, 1);
  ASSERT_TRUE(next.period_start);
  EXPECT_EQ(*next.period_start, at(6, 20, 0));
  EXPECT_DOUBLE_EQ(next.opening_cash, 0);

  // An opened till closes once; after that the same period cannot close again.
  // The sale made while no till was open (5.000 at 20:00 on the 6th) is in
  // this Z: no sale falls between two closes unseen.
  service.openTill(200000);
  sale(at(7, 9, 0), "TUNAI", 30000, 0);
  now = at(7, 17, 0);
  const TillClose closed = service.closeTill(CountedCash::ofTotal(235000));
  EXPECT_EQ(closed.figures.sale_count, 2);
  ASSERT_TRUE(closed.figures.period_start);
  EXPECT_EQ(*closed.figures.period_start, at(6, 20, 0));
  EXPECT_EQ(differenceText(closed.difference), "Pas");
  EXPECT_THROW(service.closeTill(CountedCash::ofTotal(235000)), AppError);
  EXPECT_EQ(count("SELECT COUNT(*) FROM till_closes"), 2);
  EXPECT_EQ(count("SELECT COUNT(*) FROM till_sessions WHERE closed_at IS NULL"), 0);
  const auto list = service.listCloses();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].id, closed.id);
}

TEST_F(TillServiceTest, RefusedInputStoresNothing) {
  struct Case {
    std::function<void()> action;
    std::string message;
  };
  std::array<int64_t, kCashDenominations.size()> negative{}, huge{};
  negative[1] = -1;
  huge[9] = kMaxDenominationPieces + 1;
  const Case cases[] = {
      {[&] { service.openTill(-1); }, "Modal Awal tidak boleh negatif."},
      {[&] { service.openTill(kMaxTillAmount + 1); }, "Modal Awal terlalu besar (maksimal 999.999.999.999)."},
      {[&] { service.openTill(std::numeric_limits<double>::quiet_NaN()); }, "Modal Awal tidak valid."},
      {[&] { service.closeTill(CountedCash::ofTotal(-5)); }, "Uang dihitung tidak boleh negatif."},
      {[&] { service.closeTill(CountedCash::ofPieces(negative)); }, "Jumlah Rp 50.000 tidak boleh negatif."},
      {[&] { service.closeTill(CountedCash::ofPieces(huge)); },
       "Jumlah Koin Rp 200 terlalu besar (maksimal 1.000.000)."},
  };
  for (const Case& c : cases) {
    try {
      c.action();
      ADD_FAILURE() << "accepted: " << c.message;
    } catch (const AppError& error) {
      EXPECT_EQ(error.message(), c.message);
    }
  }
  EXPECT_FALSE(service.openSession());
  EXPECT_EQ(count("SELECT COUNT(*) FROM till_closes"), 0);

  service.openTill(1000);
  EXPECT_THROW(service.openTill(1000), AppError);
  EXPECT_EQ(count("SELECT COUNT(*) FROM till_sessions"), 1);
}

TEST_F(TillServiceTest, AFailedCloseLeavesNoPartOfIt) {
  shopDay();
  service.openSession();  // makes the tables
  // The last writes of a close fail, as if the program died there.
  db().exec("CREATE TRIGGER stop_close BEFORE UPDATE ON till_sessions BEGIN SELECT RAISE(ABORT, 'terputus'); END");
  EXPECT_THROW(service.closeTill(CountedCash::ofPieces({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1})), SQLite::Exception);
  EXPECT_EQ(count("SELECT COUNT(*) FROM till_closes"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM till_close_counts"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM till_close_products"), 0);
  EXPECT_TRUE(service.openSession());
  db().exec("DROP TRIGGER stop_close");
  EXPECT_NO_THROW(service.closeTill(CountedCash::ofTotal(787900)));
  EXPECT_EQ(count("SELECT COUNT(*) FROM till_closes"), 1);
}

// Voids and returns count in the period they are made, because that is when
// the money left the drawer (or the debt fell); a close made before them
// keeps its figures.
TEST_F(TillServiceTest, CorrectionsLowerTheDrawerInThePeriodTheyAreMade) {
  shopDay();
  db().exec("UPDATE customers SET debt_balance = 248000");
  CorrectionsService corrections(database);
  now = at(8, 0, 10);
  corrections.voidSale("TRX-5", "salah scan");                  // 20.000 cash, this period
  corrections.returnItems("TRX-4", {{itemOf(4), 1}}, "");       // 1 of 5 kg: 10.000 cash
  corrections.returnItems("TRX-3", {{itemOf(3), 1}}, "rusak");  // 1 of 2 kg: 124.000 on account
  corrections.voidSale("TRX-1", "sebelum buka");                // 99.000 cash of an earlier sale
  now = at(8, 0, 30);

  const TillFigures x = service.currentFigures();
  EXPECT_EQ(x.sale_count, 4);  // what was rung stays counted; the corrections are shown apart
  EXPECT_EQ(x.void_count, 2);
  EXPECT_DOUBLE_EQ(x.void_cash, 20000 + 99000);
  EXPECT_DOUBLE_EQ(x.void_kasbon, 0);
  EXPECT_EQ(x.return_count, 2);
  EXPECT_DOUBLE_EQ(x.return_cash, 10000);
  EXPECT_DOUBLE_EQ(x.return_kasbon, 124000);
  EXPECT_DOUBLE_EQ(x.salesAfterCorrections(), 435900 - 119000 - 134000);
  EXPECT_DOUBLE_EQ(x.expectedCash(), 787900 - 119000 - 10000);
  // A voided sale is no best seller: 80 bks of noodles are left, not 85.
  ASSERT_FALSE(x.top_products.empty());
  EXPECT_EQ(x.top_products[0].product_name, "Indomie Goreng");
  EXPECT_DOUBLE_EQ(x.top_products[0].qty, 80);

  // The close stores the corrections with it; the ticket lists them.
  const TillClose close = service.closeTill(CountedCash::ofTotal(658900));
  EXPECT_EQ(differenceText(close.difference), "Pas");
  const auto stored = service.findClose(close.id);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->figures.void_count, 2);
  EXPECT_DOUBLE_EQ(stored->figures.void_cash, 119000);
  EXPECT_DOUBLE_EQ(stored->figures.return_kasbon, 124000);
  EXPECT_DOUBLE_EQ(stored->figures.expectedCash(), 658900);
  EXPECT_EQ(service.listCloses().at(0).figures.return_count, 2);
  std::vector<std::string> rows;
  for (const TicketLine& line : zReportTicket(*stored).lines)
    if (!line.right.empty()) rows.push_back(line.left + " | " + line.right);
  EXPECT_THAT(rows, ::testing::IsSupersetOf(std::vector<std::string>{
                        "Batal (2) | -Rp 119.000", "Retur (2) | -Rp 134.000", "Setelah Koreksi | Rp 182.900",
                        "Batal Tunai | -Rp 119.000", "Retur Tunai | -Rp 10.000", "Kas Seharusnya | Rp 658.900"}));

  // A correction alone opens a new period that can be closed.
  now = at(8, 9, 0);
  corrections.returnItems("TRX-2", {{itemOf(2), 1}}, "");
  now = at(8, 9, 5);
  const TillClose after = service.closeTill(CountedCash::ofTotal(0), "retur");
  EXPECT_EQ(after.figures.sale_count, 0);
  EXPECT_EQ(after.figures.return_count, 1);
  EXPECT_DOUBLE_EQ(after.figures.expectedCash(), -58950);
  EXPECT_DOUBLE_EQ(stored->figures.expectedCash(), service.findClose(close.id)->figures.expectedCash());
}

TEST_F(TillServiceTest, TablesAreMadeOnlyWhenFirstNeeded) {
  db();  // opens the file
  EXPECT_EQ(count("SELECT COUNT(*) FROM sqlite_master WHERE name LIKE 'till_%'"), 0);
  service.openSession();
  EXPECT_EQ(count("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name LIKE 'till_%'"), 5);
}

TEST_F(TillServiceTest, ZTicketReadsAsAShopDocument) {
  shopDay();
  const TillClose close = service.closeTill(CountedCash::ofTotal(790000), "Setoran pagi");
  const TicketDocument ticket = zReportTicket(*service.findClose(close.id));
  std::vector<std::string> rows;
  for (const TicketLine& line : ticket.lines)
    if (line.kind != TicketLine::Kind::Divider && line.kind != TicketLine::Kind::Gap)
      rows.push_back(line.left + (line.right.empty() ? "" : " | " + line.right));
  EXPECT_THAT(rows, ::testing::IsSupersetOf(std::vector<std::string>{
                        "LAPORAN TUTUP KASIR", "Dibuka | 07/03/2025 08:00", "Ditutup | 08/03/2025 00:30",
                        "Jumlah Transaksi | 4", "Diskon | -Rp 13.100", "Tunai (3) | Rp 187.900",
                        "Kasbon (1) | Rp 248.000", "Pelunasan Kasbon (1) | Rp 100.000", "Modal Awal | Rp 500.000",
                        "Kas Seharusnya | Rp 787.900", "Uang Dihitung | Rp 790.000", "Selisih | Lebih Rp 2.100",
                        "Catatan: Setoran pagi", "1. Indomie Goreng | 85 bks", "2. Gula Pasir 1kg | 7 kg"}));
  const TicketDocument x = xReportTicket(service.currentFigures());
  EXPECT_EQ(x.lines.front().left, "LAPORAN X");
}

}  // namespace
}  // namespace dagamo

// The per-day sales figures the database keeps must equal, after any write,
// what plain queries over every sale and line compute: the reports read them
// instead of the sales, so a write that slipped past them would change a figure.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <set>

#include "core/database/app_database.h"
#include "core/database/row.h"
#include "support/domain_fixture.h"
#include "support/temp_dir.h"

namespace dagamo {
namespace {

// day -> {sales, total, cash, on account, cost of goods}
using DayFigures = std::map<std::string, std::array<double, 5>>;

// Two passes fill one map. The first sets figures 0 to 3 from the sales alone, the second sets
// figure 4 from their lines; joining both in one query would count a sale's total once per line. A
// day first touched through operator[] starts with five zeros, so a day with sales but no lines
// has cost 0. A payment method other than the two named counts in the total but in neither cash
// nor credit.
DayFigures reference(SQLite::Database& db) {
  DayFigures out;
  SQLite::Statement sales(db,
                          "SELECT substr(created_at, 1, 10), COUNT(*), SUM(grand_total), "
                          "SUM(CASE WHEN payment_method = 'TUNAI' THEN grand_total ELSE 0 END), "
                          "SUM(CASE WHEN payment_method = 'KASBON' THEN grand_total ELSE 0 END) FROM sales GROUP BY 1");
  while (sales.executeStep())
    for (int i = 0; i < 4; ++i) out[sales.getColumn(0).getString()][i] = sales.getColumn(i + 1).getDouble();
  SQLite::Statement costs(db,
                          "SELECT substr(s.created_at, 1, 10), SUM(si.qty * si.conversion_qty * "
                          "COALESCE(p.cost_price, 0)) FROM sale_items si JOIN sales s ON s.id = si.sale_id "
                          "LEFT JOIN products p ON p.id = si.product_id GROUP BY 1");
  while (costs.executeStep()) out[costs.getColumn(0).getString()][4] = costs.getColumn(1).getDouble();
  return out;
}

DayFigures stored(SQLite::Database& db) {
  DayFigures out;
  // The column order must follow the figure order of reference(): sale_count lands at 0 and cost
  // at 4. The comparison goes by position, so a swapped pair here would look like a wrong figure.
  SQLite::Statement s(db, "SELECT day, sale_count, total, cash, credit, cost FROM sale_days");
  while (s.executeStep())
    for (int i = 0; i < 5; ++i) out[s.getColumn(0).getString()][i] = s.getColumn(i + 1).getDouble();
  return out;
}

// Equal day by day; a day whose sales all went may keep a row of (about) 0.
void expectSameFigures(SQLite::Database& db) {
  const DayFigures want = reference(db);
  const DayFigures have = stored(db);
  // A day found on one side only is still compared, with 0 for the five figures of the other side.
  // A leftover row must therefore have come down to about 0 in each of them.
  std::set<std::string> days;
  for (const auto& [day, figures] : want) days.insert(day);
  for (const auto& [day, figures] : have) days.insert(day);
  for (const std::string& day : days)
    for (int i = 0; i < 5; ++i) {
      const double a = want.count(day) ? want.at(day)[i] : 0;
      const double b = have.count(day) ? have.at(day)[i] : 0;
      // The tolerance grows with the wanted figure: 0.0175005 for a total of 17500.5, but 1e-6 for
      // a sale count of 0 or 1, so a count that is off by one cannot slip through.
      EXPECT_NEAR(a, b, 1e-6 * std::max(1.0, std::abs(a))) << day << " figure " << i;
    }
}

class SaleDaysTest : public test::DatabaseTest {
 protected:
  void SetUp() override {
    db().exec(
        "INSERT INTO products (id, code, name, base_unit, cost_price) VALUES "
        "(1, 'A', 'Beras', 'kg', 1000), (2, 'B', 'Gula', 'kg', 12000.0 / 7), (3, 'C', 'Teh', 'pcs', NULL)");
    // These make 2025-03-07 two sales with total 17500.5, of which 15000 is cash and 2500.5 on
    // account, and 2025-03-08 one cash sale of 7000. Sale 2 lies just before midnight and sale 3
    // right on it, so a day cut at the wrong place would move one of them.
    db().exec(
        "INSERT INTO sales (id, invoice_no, created_at, subtotal, grand_total, pay_amount, change_amount, "
        "payment_method) VALUES "
        "(1, 'T1', '2025-03-07T08:00:00.000', 0, 15000, 0, 0, 'TUNAI'), "
        "(2, 'T2', '2025-03-07T23:59:59.999999', 0, 2500.5, 0, 0, 'KASBON'), "
        "(3, 'T3', '2025-03-08T00:00:00.000', 0, 7000, 0, 0, 'TUNAI')");
    // Gives 2025-03-07 a cost of 50000 + 6000 + 1000 = 57000 and 2025-03-08 about 20571.43.
    // Product 3 has no cost and product 99 no row, so their lines add 0 until a later write gives
    // them a cost.
    db().exec(
        "INSERT INTO sale_items (sale_id, product_id, unit_name, conversion_qty, qty, unit_price, subtotal) VALUES "
        "(1, 1, 'karung', 25, 2, 0, 0), (1, 2, 'kg', 1, 3.5, 0, 0), (2, 3, 'pcs', 1, 4, 0, 0), "
        "(2, 1, 'kg', 1, 1, 0, 0), (3, 2, 'dus', 12, 1, 0, 0), (3, 99, 'pcs', 1, 1, 0, 0), "
        "(77, 1, 'kg', 1, 50, 0, 0)");  // a line of no sale (yet)
  }
};

TEST_F(SaleDaysTest, EveryWriteKeepsEachDaysFiguresEqualToThePlainQueries) {
  expectSameFigures(db());
  // Each write starts from what the ones before it left. When sale 1 changes its total and method,
  // sale 2 has already moved away, so 2025-03-07 goes to total 900, cash 0 and credit 900. Sale 77
  // then lifts 2025-03-08 from 7000 to 8234, and deleting it must bring the day back to 7000.
  const struct {
    const char* what;
    const char* sql;
  } writes[] = {
      {"a cost changes", "UPDATE products SET cost_price = 1500 WHERE id = 1"},
      {"a cost is cleared", "UPDATE products SET cost_price = NULL WHERE id = 2"},
      {"a cost is set where there was none", "UPDATE products SET cost_price = 250 WHERE id = 3"},
      {"a product is deleted", "DELETE FROM products WHERE id = 1"},
      {"a product takes the id its lines name",
       "INSERT INTO products (id, code, name, base_unit, cost_price) "
       "VALUES (99, 'Z', 'Kopi', 'pcs', 700)"},
      {"a line is added",
       "INSERT INTO sale_items (sale_id, product_id, unit_name, conversion_qty, qty, unit_price, "
       "subtotal) VALUES (3, 3, 'pak', 10, 2, 0, 0)"},
      {"a line changes", "UPDATE sale_items SET qty = 5, product_id = 2 WHERE sale_id = 2 AND product_id = 3"},
      {"a line moves to another sale", "UPDATE sale_items SET sale_id = 1 WHERE sale_id = 3 AND product_id = 3"},
      {"a line is deleted", "DELETE FROM sale_items WHERE sale_id = 1 AND product_id = 2"},
      {"a sale moves to another day", "UPDATE sales SET created_at = '2025-03-09T10:00:00.000' WHERE id = 2"},
      {"a sale's total and method change",
       "UPDATE sales SET grand_total = 900, payment_method = 'KASBON' WHERE id = 1"},
      {"the sale its stray line names appears",
       "INSERT INTO sales (id, invoice_no, created_at, subtotal, grand_total, pay_amount, change_amount, "
       "payment_method) VALUES (77, 'T77', '2025-03-08T12:00:00.000', 0, 1234, 0, 0, 'TUNAI')"},
      {"a sale is deleted, its lines left", "DELETE FROM sales WHERE id = 77"},
      {"a sale is deleted with its lines", "PRAGMA foreign_keys = ON; DELETE FROM sales WHERE id = 3"},
  };
  for (const auto& write : writes) {
    SCOPED_TRACE(write.what);
    db().exec(write.sql);
    // Checked inside the loop, so a failure carries the name of the write that caused it and a
    // later write cannot cancel an earlier error.
    expectSameFigures(db());
  }
  EXPECT_GT(reference(db()).size(), 1u);  // the writes left days with lines to compare
}

TEST_F(SaleDaysTest, AFileWithoutThemIsFilledAtItsNextOpenAndKeptFromThen) {
  const DayFigures before = reference(db());
  // A file of an older version: neither the table nor its triggers.
  std::vector<std::string> triggers;
  // The names are gathered before the first drop, so sqlite_master is not changed while it is
  // being listed. The triggers have to go as well as the table: those attached to sales, lines or
  // products outlive a dropped sale_days, and the writes below would fail on the missing table.
  for (const Row& row : queryRows(db(), "SELECT name FROM sqlite_master WHERE type = 'trigger'"))
    triggers.push_back(requireText(row, "name"));
  for (const std::string& name : triggers) db().exec("DROP TRIGGER " + name);
  db().exec("DROP TABLE sale_days");
  // While nothing keeps the table: a cost changes, a sale is added.
  db().exec("UPDATE products SET cost_price = 3000 WHERE id = 1");
  // This sale has no lines, so its day can come only from the sales: the fill must give 2025-03-10
  // a count of 1, a total of 400 and a cost of 0.
  db().exec(
      "INSERT INTO sales (invoice_no, created_at, subtotal, grand_total, pay_amount, change_amount, payment_method) "
      "VALUES ('T4', '2025-03-10T10:00:00.000', 0, 400, 0, 0, 'TUNAI')");
  database.close();

  // Opens the folder the fixture wrote to. A new, empty file would hold no days at all and fail
  // the count below.
  AppDatabase reopened([this] { return temp.path() / "data"; });
  SQLite::Database& again = reopened.database();
  EXPECT_NE(reference(again), before);
  // 2025-03-07, 2025-03-08 and the added 2025-03-10.
  EXPECT_EQ(stored(again).size(), 3u);
  expectSameFigures(again);
  // From here the triggers must work again. The cost of 2025-03-07 falls from 159000 to 500 + 6000
  // + 10 = 6510, and the line added next brings it to 6580.
  again.exec("UPDATE products SET cost_price = 10 WHERE id = 1");
  again.exec(
      "INSERT INTO sale_items (sale_id, product_id, unit_name, conversion_qty, qty, unit_price, subtotal) "
      "VALUES (1, 1, 'kg', 1, 7, 0, 0)");
  expectSameFigures(again);
}

}  // namespace
}  // namespace dagamo

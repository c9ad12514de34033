// The per-day cost of goods the database keeps must equal, after any write,
// what one plain join over every line computes: the reports read it instead
// of the lines, so a write that slipped past it would change a figure.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "core/database/app_database.h"
#include "core/database/row.h"
#include "support/domain_fixture.h"
#include "support/temp_dir.h"

namespace dagamo {
namespace {

using DayCosts = std::map<std::string, double>;

// Works the costs out afresh from the lines on each call. The inner join drops a line whose sale
// is not there, while the left join keeps a line whose product is missing, and COALESCE counts it
// at 0, as it does a NULL cost. The day is the first ten characters of created_at, so
// '2025-03-07T23:59:59.999999' still belongs to 2025-03-07.
DayCosts reference(SQLite::Database& db) {
  DayCosts out;
  SQLite::Statement s(db,
                      "SELECT substr(s.created_at, 1, 10), SUM(si.qty * si.conversion_qty * "
                      "COALESCE(p.cost_price, 0)) FROM sale_items si JOIN sales s ON s.id = si.sale_id "
                      "LEFT JOIN products p ON p.id = si.product_id GROUP BY 1");
  while (s.executeStep()) out[s.getColumn(0).getString()] = s.getColumn(1).getDouble();
  return out;
}

// Takes the kept rows as they stand, with no sums of its own, so a wrong row reaches the
// comparison unchanged.
DayCosts stored(SQLite::Database& db) {
  DayCosts out;
  SQLite::Statement s(db, "SELECT day, cost FROM sale_day_costs");
  while (s.executeStep()) out[s.getColumn(0).getString()] = s.getColumn(1).getDouble();
  return out;
}

// Equal day by day; a day whose lines all went may keep a row of (about) 0.
void expectSameCosts(SQLite::Database& db) {
  const DayCosts want = reference(db);
  const DayCosts have = stored(db);
  // Days of both sides go in: walking the wanted days alone would miss a kept day whose cost
  // should have gone down to 0.
  std::set<std::string> days;
  for (const auto& [day, cost] : want) days.insert(day);
  for (const auto& [day, cost] : have) days.insert(day);
  for (const std::string& day : days) {
    const double a = want.count(day) ? want.at(day) : 0;
    const double b = have.count(day) ? have.at(day) : 0;
    // The two sums may be added up in different orders, and 12000.0 / 7 has no exact double, so
    // the match is approximate: within 0.057 for a day of 57000, and within 1e-6 for a day of 0.
    EXPECT_NEAR(a, b, 1e-6 * std::max(1.0, std::abs(a))) << day;
  }
}

class SaleDayCostsTest : public test::DatabaseTest {
 protected:
  void SetUp() override {
    db().exec(
        "INSERT INTO products (id, code, name, base_unit, cost_price) VALUES "
        "(1, 'A', 'Beras', 'kg', 1000), (2, 'B', 'Gula', 'kg', 12000.0 / 7), (3, 'C', 'Teh', 'pcs', NULL)");
    db().exec(
        "INSERT INTO sales (id, invoice_no, created_at, subtotal, grand_total, pay_amount, change_amount, "
        "payment_method) VALUES "
        "(1, 'T1', '2025-03-07T08:00:00.000', 0, 0, 0, 0, 'TUNAI'), "
        "(2, 'T2', '2025-03-07T23:59:59.999999', 0, 0, 0, 0, 'KASBON'), "
        "(3, 'T3', '2025-03-08T00:00:00.000', 0, 0, 0, 0, 'TUNAI')");
    // Sale 1 costs 2 * 25 * 1000 + 3.5 * 12000 / 7 = 56000 and sale 2 costs 1000, so 2025-03-07
    // starts at 57000. 2025-03-08 starts at 12 * 12000 / 7, about 20571.43; product 99 does not
    // exist yet and adds 0. The line of sale 77 can go in only while foreign keys are not
    // enforced.
    db().exec(
        "INSERT INTO sale_items (sale_id, product_id, unit_name, conversion_qty, qty, unit_price, subtotal) VALUES "
        "(1, 1, 'karung', 25, 2, 0, 0), (1, 2, 'kg', 1, 3.5, 0, 0), (2, 3, 'pcs', 1, 4, 0, 0), "
        "(2, 1, 'kg', 1, 1, 0, 0), (3, 2, 'dus', 12, 1, 0, 0), (3, 99, 'pcs', 1, 1, 0, 0), "
        "(77, 1, 'kg', 1, 50, 0, 0)");  // a line of no sale (yet)
  }
};

TEST_F(SaleDayCostsTest, EveryWriteKeepsEachDaysCostEqualToTheJoinOverItsLines) {
  expectSameCosts(db());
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
      {"the sale its stray line names appears",
       "INSERT INTO sales (id, invoice_no, created_at, subtotal, grand_total, pay_amount, change_amount, "
       "payment_method) VALUES (77, 'T77', '2025-03-08T12:00:00.000', 0, 0, 0, 0, 'TUNAI')"},
      {"a sale is deleted, its lines left", "DELETE FROM sales WHERE id = 77"},
      {"a sale is deleted with its lines", "PRAGMA foreign_keys = ON; DELETE FROM sales WHERE id = 3"},
  };
  for (const auto& write : writes) {
    SCOPED_TRACE(write.what);
    db().exec(write.sql);
    expectSameCosts(db());
  }
  // Sale 1 on 2025-03-07 and sale 2 on 2025-03-09 are the ones left.
  EXPECT_GT(reference(db()).size(), 1u);  // the writes left days with lines to compare
}

TEST_F(SaleDayCostsTest, AFileWithoutThemIsFilledAtItsNextOpenAndKeptFromThen) {
  const DayCosts before = reference(db());
  db().exec("DROP TABLE sale_day_costs");
  for (const char* name : {"sale_day_costs_line_added", "sale_day_costs_product_cost"})
    db().exec(std::string("DROP TRIGGER ") + name);
  // Takes 2025-03-07 from 57000 to 150000 + 6000 + 3000 = 159000, so figures from before the drop
  // cannot pass for a fresh fill.
  db().exec("UPDATE products SET cost_price = 3000 WHERE id = 1");  // while nothing keeps the table
  database.close();

  AppDatabase reopened([this] { return temp.path() / "data"; });
  SQLite::Database& again = reopened.database();
  EXPECT_NE(reference(again), before);
  // One row each for 2025-03-07 and 2025-03-08; the line of sale 77 has no day to belong to.
  EXPECT_EQ(stored(again).size(), 2u);
  expectSameCosts(again);
  again.exec("UPDATE products SET cost_price = 10 WHERE id = 1");
  again.exec(
      "INSERT INTO sale_items (sale_id, product_id, unit_name, conversion_qty, qty, unit_price, subtotal) "
      "VALUES (1, 1, 'kg', 1, 7, 0, 0)");
  expectSameCosts(again);
}

}  // namespace
}  // namespace dagamo

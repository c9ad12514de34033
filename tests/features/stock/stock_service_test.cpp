/*
 * Runs the stock service against a real SQLite database and checks that an adjustment changes the
 * product's stock and adds a movement row, both or neither. The fixture pins the clock and inserts
 * products directly; tests then call the service and read the tables back with plain SQL, so a
 * result is not judged by the service's own reads. The movement table is created on demand, so
 * tests that touch it before any service call must ensure it first. Summaries and pages of the
 * stock list are compared with the same figures worked out in memory from the inventory service's
 * list. The model tests at the end use no database and set and clear the clock themselves.
 */
#include "features/stock/services/stock_service.h"

#include <gtest/gtest.h>

#include "core/database/row.h"
#include "core/utils/date_time.h"
#include "features/inventory/services/inventory_service.h"
#include "support/domain_fixture.h"

namespace dagamo {
namespace {

// The single-digit month, day and hour and the six-digit fraction make the text check on
// created_at cover zero padding and full microseconds.
const LocalDateTime kNow{2025, 3, 7, 9, 5, 2, 123456};

class StockServiceTest : public test::DatabaseTest {
 protected:
  StockServiceTest() {
    setClockForTesting([] { return kNow; });
  }

  // Inserts the row without going through the service, so no movement is recorded and the movement
  // table stays uncreated. The returned model carries the new id, which the tests dereference.
  ProductModel addProduct(const std::string& code, double stock, double cost) {
    ProductModel product;
    product.code = code;
    product.name = "Produk " + code;
    product.base_unit = "bks";
    product.stock_base = stock;
    product.cost_price = cost;
    product.id = insertRow(db(), "products", product.toMap());
    return product;
  }

  // at(0) throws when the product is gone, so a missing row fails the test instead of yielding
  // fallback values.
  Row storedProduct(int64_t id) { return queryRows(db(), "SELECT * FROM products WHERE id = ?", {id}).at(0); }
  // Row ids grow with insertion, so this is the order of writing. The table must already exist,
  // through an earlier service call or ensureTable.
  std::vector<Row> movementRows() { return queryRows(db(), "SELECT * FROM stock_movements ORDER BY id"); }

  StockService service{database};
};

TEST_F(StockServiceTest, CountWritesStockAndOneMovementLine) {
  const ProductModel product = addProduct("IG001", 10, 2900);

  // The last argument is the new stock level, not a difference: 7 counted against 10 gives a
  // change of -3. The padded note must come back trimmed at both ends.
  service.recordStockAdjustment("OPNAME", "  Hitung rak depan \n", product, 7);

  // The fallback differs from the expected value, so a null or absent column cannot pass as a
  // match.
  EXPECT_EQ(numberOr(storedProduct(*product.id), "stock_base", -1), 7);
  EXPECT_EQ(numberOr(storedProduct(*product.id), "cost_price", -1), 2900);
  const auto rows = movementRows();
  ASSERT_EQ(rows.size(), 1u);
  const Row& row = rows[0];
  EXPECT_EQ(optionalInt(row, "product_id"), product.id);
  EXPECT_EQ(textOr(row, "product_code", ""), "IG001");
  EXPECT_EQ(textOr(row, "product_name", ""), "Produk IG001");
  EXPECT_EQ(textOr(row, "movement_type", ""), "OPNAME");
  EXPECT_EQ(numberOr(row, "qty_change", 0), -3);
  EXPECT_EQ(numberOr(row, "stock_before", 0), 10);
  EXPECT_EQ(numberOr(row, "stock_after", 0), 7);
  EXPECT_EQ(textOr(row, "unit_name", ""), "bks");
  EXPECT_EQ(textOr(row, "note", ""), "Hitung rak depan");
  EXPECT_EQ(textOr(row, "created_at", ""), "2025-03-07T09:05:02.123456");
}

TEST_F(StockServiceTest, StockBeforeIsTheRecordPassedInNotTheStoredRow) {
  // The caller vouches for the stock it hands in (a purchase passes the stock
  // including its earlier lines), so the service must not re-read it.
  ProductModel product = addProduct("IG001", 50, 2900);
  // The model now says 10 while the table still holds 50. Working from the model gives a change of
  // 10 - 10 = 0; a re-read would give -40. The movement line is written even though nothing
  // changed.
  product.stock_base = 10;

  service.recordStockAdjustment("OPNAME", "", product, 10);

  const Row row = movementRows().at(0);
  EXPECT_EQ(numberOr(row, "stock_before", -1), 10);
  EXPECT_EQ(numberOr(row, "stock_after", -1), 10);
  EXPECT_EQ(numberOr(row, "qty_change", -1), 0);
  EXPECT_EQ(numberOr(storedProduct(*product.id), "stock_base", -1), 10);
}

TEST_F(StockServiceTest, NewStockIsStoredExactlyAsGiven) {
  const ProductModel product = addProduct("IG001", 4, 0);
  // The amount is a level here too, whatever the movement type: -2.5 - 4 = -6.5. Stock is neither
  // clamped at zero nor rounded.
  service.recordStockAdjustment("ADJUST_OUT", "rusak", product, -2.5);
  EXPECT_EQ(numberOr(storedProduct(*product.id), "stock_base", 0), -2.5);
  EXPECT_EQ(numberOr(movementRows().at(0), "qty_change", 0), -6.5);
}

TEST_F(StockServiceTest, BlankNotesAreStoredAsDash) {
  const ProductModel product = addProduct("IG001", 1, 0);
  for (const std::string note : {"", "   ", "\t\n "}) service.recordStockAdjustment("ADJUST_IN", note, product, 2);
  for (const auto& row : movementRows()) EXPECT_EQ(textOr(row, "note", ""), "-");
}

// An absent or negative new cost leaves 2900 in place, while 0 is a real cost and overwrites it.
// Stock is written in all four cases.
TEST_F(StockServiceTest, CostPriceChangesOnlyForANonNegativeNewCost) {
  struct Case {
    std::optional<double> newCost;
    double expectedCost;
  };
  for (const Case& c : {Case{std::nullopt, 2900}, Case{-1, 2900}, Case{0, 0}, Case{3125.5, 3125.5}}) {
    SCOPED_TRACE(c.newCost ? std::to_string(*c.newCost) : "absent");
    // The number of products so far makes the code, giving P0 to P3, so the cases do not share a
    // product.
    const ProductModel product = addProduct("P" + std::to_string(count("SELECT COUNT(*) FROM products")), 5, 2900);
    service.recordStockAdjustment("PURCHASE", "x", product, 9, c.newCost);
    const Row stored = storedProduct(*product.id);
    EXPECT_EQ(numberOr(stored, "cost_price", -99), c.expectedCost);
    EXPECT_EQ(numberOr(stored, "stock_base", -99), 9);
  }
}

TEST_F(StockServiceTest, AdjustmentOfADeletedProductStillWritesItsMovement) {
  const ProductModel product = addProduct("IG001", 3, 0);
  // The stock write has no row left to change, yet the movement can still be written because its
  // figures come from the model: 8 - 3 = 5.
  db().exec("DELETE FROM products");
  service.recordStockAdjustment("OPNAME", "", product, 8);
  EXPECT_EQ(count("SELECT COUNT(*) FROM products"), 0);
  ASSERT_EQ(movementRows().size(), 1u);
  EXPECT_EQ(numberOr(movementRows()[0], "qty_change", 0), 5);
}

TEST_F(StockServiceTest, OwnTransactionWritesStockAndMovementTogetherOrNotAtAll) {
  const ProductModel product = addProduct("IG001", 10, 2900);
  // The trigger below can only be attached to a table that exists.
  database.ensureTable(Table::StockMovements);
  // The trigger makes the movement insert fail. ABORT undoes only the failing statement and leaves
  // a transaction open, so the old stock and cost survive only if the service rolls its own
  // transaction back.
  db().exec(
      "CREATE TEMP TRIGGER refuse BEFORE INSERT ON stock_movements "
      "BEGIN SELECT RAISE(ABORT, 'movement refused'); END");

  EXPECT_THROW(service.recordStockAdjustment("OPNAME", "", product, 3, 1000.0), SQLite::Exception);

  const Row stored = storedProduct(*product.id);
  EXPECT_EQ(numberOr(stored, "stock_base", -1), 10);
  EXPECT_EQ(numberOr(stored, "cost_price", -1), 2900);
  EXPECT_EQ(count("SELECT COUNT(*) FROM stock_movements"), 0);
}

TEST_F(StockServiceTest, OnTheCallersTransactionTheAdjustmentFollowsItsOutcome) {
  const ProductModel product = addProduct("IG001", 10, 2900);
  // SQLite also rolls back table creation. Were the table first created inside the caller's
  // transaction, it would vanish with it and the count after the rollback would fail.
  database.ensureTable(Table::StockMovements);

  {
    SQLite::Transaction caller(db());
    // Handing over the connection makes the service join the open transaction. SQLite does not
    // nest BEGIN, so starting its own here would fail.
    service.recordStockAdjustment("PURCHASE", "batal", product, 50, 100.0, &db());
    // Visible inside the caller's transaction, before its outcome.
    EXPECT_EQ(numberOr(storedProduct(*product.id), "stock_base", -1), 50);
  }  // rolled back by the destructor

  EXPECT_EQ(numberOr(storedProduct(*product.id), "stock_base", -1), 10);
  EXPECT_EQ(numberOr(storedProduct(*product.id), "cost_price", -1), 2900);
  EXPECT_EQ(count("SELECT COUNT(*) FROM stock_movements"), 0);

  // The same call inside a transaction that commits: stock, cost and the movement line all stay.
  inTransaction(db(), [&] { service.recordStockAdjustment("PURCHASE", "jadi", product, 40, 100.0, &db()); });
  EXPECT_EQ(numberOr(storedProduct(*product.id), "stock_base", -1), 40);
  EXPECT_EQ(numberOr(storedProduct(*product.id), "cost_price", -1), 100);
  EXPECT_EQ(count("SELECT COUNT(*) FROM stock_movements"), 1);
}

TEST_F(StockServiceTest, MovementsAreTheNewestEightyByRowIdOptionallyOfOneProduct) {
  const ProductModel a = addProduct("A", 0, 0);
  const ProductModel b = addProduct("B", 0, 0);
  database.ensureTable(Table::StockMovements);
  // created_at deliberately runs against the row ids: the order is by id.
  inTransaction(db(), [&] {
    for (int i = 0; i < 90; ++i) {
      // Every third row goes to b: 0, 3, up to 87, which is 30 rows, leaving 60 for a.
      const ProductModel& p = i % 3 == 0 ? b : a;
      insertRow(db(), "stock_movements",
                {{"product_id", *p.id},
                 {"product_code", p.code},
                 {"product_name", p.name},
                 {"movement_type", "ADJUST_IN"},
                 {"qty_change", 1.0},
                 {"stock_before", double(i)},
                 {"stock_after", double(i + 1)},
                 {"unit_name", "bks"},
                 {"note", std::to_string(i)},
                 {"created_at", LocalDateTime{2100 - i, 1, 1}.toIso()}});
    }
  });

  // Of notes 0 to 89 the newest eighty are 89 down to 10. Sorting by created_at would start at 0
  // instead, as the years fall from 2100 to 2011.
  const auto all = service.getMovements(std::nullopt);
  ASSERT_EQ(all.size(), 80u);
  EXPECT_EQ(all.front().note, "89");
  EXPECT_EQ(all.back().note, "10");
  for (size_t i = 1; i < all.size(); ++i) EXPECT_GT(*all[i - 1].id, *all[i].id);

  // The product filter has to apply before the limit of eighty: limiting first would leave only
  // the 26 rows of b from 12 to 87.
  const auto ofB = service.getMovements(*b.id);
  ASSERT_EQ(ofB.size(), 30u);
  for (const auto& m : ofB) EXPECT_EQ(m.product_id, b.id);
  EXPECT_EQ(ofB.front().note, "87");
  EXPECT_EQ(ofB.back().note, "0");
}

TEST_F(StockServiceTest, StockCardIsCreatedOnDemandWithItsSchema) {
  EXPECT_EQ(count("SELECT COUNT(*) FROM sqlite_master WHERE name = 'stock_movements'"), 0);
  EXPECT_TRUE(service.getMovements(std::nullopt).empty());

  const auto columns = queryRows(db(), "PRAGMA table_info(stock_movements)");
  // Name, declared type and not-null flag. The id shows 0 because SQLite does not report a primary
  // key as NOT NULL unless it is declared so.
  const std::vector<std::tuple<std::string, std::string, int64_t>> expected = {
      {"id", "INTEGER", 0},        {"product_id", "INTEGER", 1}, {"product_code", "TEXT", 1},
      {"product_name", "TEXT", 1}, {"movement_type", "TEXT", 1}, {"qty_change", "REAL", 1},
      {"stock_before", "REAL", 1}, {"stock_after", "REAL", 1},   {"unit_name", "TEXT", 1},
      {"note", "TEXT", 0},         {"created_at", "TEXT", 1}};
  ASSERT_EQ(columns.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(textOr(columns[i], "name", ""), std::get<0>(expected[i]));
    EXPECT_EQ(textOr(columns[i], "type", ""), std::get<1>(expected[i]));
    EXPECT_EQ(intOr(columns[i], "notnull", -1), std::get<2>(expected[i]));
  }
  // table_info does not show AUTOINCREMENT, so the stored SQL is searched. It keeps SQLite from
  // reusing the id of a deleted row, which newest-by-id order depends on.
  EXPECT_NE(textOr(queryRows(db(), "SELECT sql FROM sqlite_master WHERE name = 'stock_movements'").at(0), "sql", "")
                .find("id INTEGER PRIMARY KEY AUTOINCREMENT"),
            std::string::npos);
  // A later connection runs the statement again against the existing table.
  AppDatabase next([this] { return temp.path() / "data"; });
  EXPECT_NO_THROW(next.ensureTable(Table::StockMovements));
}

// The stock screen reads its figures and its list from the database instead
// of loading the catalogue: both must say what the loaded list said.
TEST_F(StockServiceTest, FiguresAndPagesOfTheStockListEqualTheWholeSearchedCatalogue) {
  struct Stocked {
    const char* code;
    const char* name;
    double stock, cost;
  };
  // Stock on every edge of the classes, names shared (ties on the sort key), stock values exact in binary.
  const Stocked catalogue[] = {
      {"K01", "Kopi Bubuk", 5, 1000},       {"K02", "Kopi Bubuk", 5.5, 1200},   {"K03", "Kopi Bubuk", 0, 900},
      {"G01", "Gula Pasir", -2, 14000},     {"G02", "Gula Pasir", 0.5, 14000},  {"T01", "Teh Celup", 12.75, 3000},
      {"T02", "Teh Celup", 10, 1500},       {"T03", "Teh Celup", -3, 2000},     {"B01", "Beras 5 kg", 40, 66000},
      {"KOPI9", "Susu Kental", 3, 11000.5}, {"M01", "Minyak Goreng", 1, 15500}, {"M02", "Minyak Goreng", 100, 15500},
  };
  for (const Stocked& s : catalogue) {
    ProductModel p;
    p.code = s.code;
    p.name = s.name;
    p.base_unit = "pcs";
    p.stock_base = s.stock;
    p.cost_price = s.cost;
    insertRow(db(), "products", p.toMap());
  }
  InventoryService inventory(database);
  // Covers blank text, both letter cases, a match on code alone (g0 finds G01 and G02), the LIKE
  // wildcard and a query without matches. The service and the inventory list must agree on each.
  for (const char* query : {"", "  ", "kopi", "TEH", "g0", "%", "zzz"}) {
    SCOPED_TRACE(std::string("query \"") + query + "\"");
    std::vector<ProductModel> all = inventory.getAllProducts(query);
    // Models are compared whole below, and the stock pages are expected without units.
    for (ProductModel& p : all) p.units.clear();
    EXPECT_EQ(service.getStockSummary(query), StockSummary::of(all));

    for (StockFilter filter : {StockFilter::All, StockFilter::Low, StockFilter::Empty}) {
      std::vector<ProductModel> shown;
      for (const ProductModel& p : all)
        if (passesFilter(p, filter)) shown.push_back(p);
      // Sizes 1 to 3 put page breaks inside groups of equal names, where an unstable order of ties
      // would repeat or lose products. 200 fits the whole catalogue on one page.
      for (int64_t size : {1, 2, 3, 200}) {
        std::vector<ProductModel> paged;
        for (int64_t offset = 0;; offset += size) {
          const auto page = service.getStockPage(query, filter, offset, size);
          ASSERT_LE(static_cast<int64_t>(page.size()), size);
          paged.insert(paged.end(), page.begin(), page.end());
          // A short page marks the end. When the total divides evenly, one more empty page is
          // fetched: 12 products by 3 take four full pages and a fifth empty one.
          if (static_cast<int64_t>(page.size()) < size) break;
        }
        EXPECT_EQ(paged, shown) << "filter " << static_cast<int>(filter) << ", pages of " << size;
      }
    }
  }

  // The figures themselves: 5 and 0.5 are low, 5.5 is not; 0, -2 and -3 are empty.
  const StockSummary kopi = service.getStockSummary("kopi");  // three "Kopi Bubuk" and the code KOPI9
  EXPECT_EQ(kopi.productCount, 4);
  // The two low ones are K01 with 5 and KOPI9 with 3; K03 with 0 counts as empty, not low.
  EXPECT_EQ(kopi.lowCount, 2);
  EXPECT_EQ(kopi.emptyCount, 1);
  EXPECT_DOUBLE_EQ(kopi.assetValue, 5 * 1000 + 5.5 * 1200 + 3 * 11000.5);
  // Negative stock adds nothing to the value: 10 x 1500 and 12.75 x 3000 only.
  EXPECT_DOUBLE_EQ(service.getStockSummary("teh").assetValue, 15000 + 38250);
  EXPECT_EQ(service.getStockSummary("zzz"), StockSummary{});
}

// The columns are present but null. Product id and code stay absent, while the other fields get a
// usable value: the type becomes OPNAME, the unit pcs and the time the current clock.
TEST(StockMovementModelTest, NullColumnsTakeTheirDefaults) {
  setClockForTesting([] { return kNow; });
  Row row;
  for (const char* column : {"id", "product_id", "product_code", "product_name", "movement_type", "qty_change",
                             "stock_before", "stock_after", "unit_name", "note", "created_at"})
    row[column] = std::monostate{};
  const StockMovementModel m = StockMovementModel::fromMap(row);
  EXPECT_EQ(m.id, std::nullopt);
  EXPECT_EQ(m.product_id, std::nullopt);
  EXPECT_EQ(m.product_code, std::nullopt);
  EXPECT_EQ(m.product_name, "");
  EXPECT_EQ(m.movement_type, "OPNAME");
  EXPECT_EQ(m.qty_change, 0);
  EXPECT_EQ(m.stock_before, 0);
  EXPECT_EQ(m.stock_after, 0);
  EXPECT_EQ(m.unit_name, "pcs");
  EXPECT_EQ(m.note, "");
  EXPECT_EQ(m.created_at, kNow);
  // The clock setting is global and would otherwise outlast this test.
  setClockForTesting(nullptr);
}

TEST(StockMovementModelTest, ReadsNumbersOfEitherKindAndFallsBackOnABadTime) {
  setClockForTesting([] { return kNow; });
  // Integers and reals are swapped on purpose, since SQLite may return either kind for a number. A
  // product id of 7.9 is cut to 7, not rounded to 8.
  const Row row{{"id", int64_t{4}},
                {"product_id", 7.9},
                {"product_code", "IG001"},
                {"product_name", "Indomie"},
                {"movement_type", "PURCHASE"},
                {"qty_change", int64_t{80}},
                {"stock_before", 200.0},
                {"stock_after", int64_t{280}},
                {"unit_name", "bks"},
                {"note", "Kulakan"},
                {"created_at", "2025-02-30T10:00:00.000"}};
  const StockMovementModel m = StockMovementModel::fromMap(row);
  EXPECT_EQ(m.id, 4);
  EXPECT_EQ(m.product_id, 7);
  EXPECT_EQ(m.product_code, "IG001");
  EXPECT_EQ(m.movement_type, "PURCHASE");
  EXPECT_EQ(m.qty_change, 80);
  EXPECT_EQ(m.stock_after, 280);
  EXPECT_EQ(m.created_at, kNow);  // 30 February does not exist

  // The same row with a real date shows that the fallback applies only to bad times; the fraction
  // .500 becomes 500000 microseconds.
  Row valid = row;
  valid["created_at"] = std::string("2024-12-31T23:59:59.500");
  EXPECT_EQ(StockMovementModel::fromMap(valid).created_at, (LocalDateTime{2024, 12, 31, 23, 59, 59, 500000}));
  setClockForTesting(nullptr);
}

}  // namespace
}  // namespace dagamo

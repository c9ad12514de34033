/*
 * Runs purchase saving against a real SQLite database and checks what ends up in the rows: product
 * stock and cost, purchase header, purchase lines and stock movements. The fixture seeds two
 * products and freezes the clock, so stored times and amounts can be compared exactly. Tests build
 * drafts with the small helpers, pass them to the service, then read the tables back through SQL
 * or the service's own queries. Two further groups need no database: they check the cost
 * calculation of a draft and the defaults of a record read from a row.
 */
#include "features/purchases/services/purchase_service.h"

#include <gtest/gtest.h>

#include "core/database/row.h"
#include "core/utils/app_error.h"
#include "core/utils/date_time.h"
#include "features/stock/services/stock_service.h"
#include "support/domain_fixture.h"

namespace dagamo {
namespace {

// The 250000 microseconds are there to show up as ".250" in the stored text, which pins the
// millisecond format.
const LocalDateTime kNow{2025, 3, 7, 14, 3, 27, 250000};

ProductUnitModel unit(const std::string& name, double conversion) {
  ProductUnitModel u;
  u.unit_name = name;
  u.conversion_qty = conversion;
  return u;
}

// Cost updating is on unless a test turns it off, so most calls leave the last argument out.
PurchaseItemDraft line(const ProductModel& product, const ProductUnitModel& u, int64_t qty, double buyPrice,
                       bool updateCost = true) {
  PurchaseItemDraft draft;
  draft.product = product;
  draft.unit = u;
  draft.qty = qty;
  draft.buy_price = buyPrice;
  draft.update_cost_price = updateCost;
  return draft;
}

class PurchaseServiceTest : public test::DatabaseTest {
 protected:
  // Members are ready before this body runs, and the base class has already opened the database
  // that addProduct writes to.
  PurchaseServiceTest() {
    setClockForTesting([] { return kNow; });
    indomie = addProduct("IG001", "Indomie Goreng", "bks", 200, 2900);
    aqua = addProduct("AQ001", "Aqua 600 ml", "btl", 120, 3000);
  }

  // Inserts the product and keeps the new row id in the returned model. Drafts built from it
  // therefore point at a stored product.
  ProductModel addProduct(const std::string& code, const std::string& name, const std::string& baseUnit, double stock,
                          double cost) {
    ProductModel product;
    product.code = code;
    product.name = name;
    product.base_unit = baseUnit;
    product.stock_base = stock;
    product.cost_price = cost;
    product.id = insertRow(db(), "products", product.toMap());
    return product;
  }

  // Reads the value afresh from the table, since the models held by the fixture keep their seeded
  // numbers after a purchase. A null column gives -1, which no test here expects; an absent row
  // makes at(0) throw.
  double stored(const ProductModel& product, const std::string& column) {
    return numberOr(queryRows(db(), "SELECT * FROM products WHERE id = ?", {*product.id}).at(0), column, -1);
  }
  // Insertion order matters: tests match movement n to purchase line n.
  std::vector<Row> movements() { return queryRows(db(), "SELECT * FROM stock_movements ORDER BY id"); }

  // Works on the base class's database, the one the helpers query, so a test sees exactly what the
  // service wrote.
  PurchaseService service{database};
  ProductModel indomie;
  ProductModel aqua;
  const ProductUnitModel bks = unit("bks", 1);
  const ProductUnitModel dus = unit("dus", 40);
};

TEST_F(PurchaseServiceTest, PurchaseInPacksRaisesStockSetsCostAndRecordsEverything) {
  service.savePurchase("INV-77", {line(indomie, dus, 2, 120000)}, "  titip gudang ", "TRANSFER",
                       "  Agen Sembako Jaya ");

  // 2 dus of 40 are 80 bks, and 200 + 80 = 280.
  EXPECT_EQ(stored(indomie, "stock_base"), 280);
  // The cost is kept per base unit: 120000 for a dus of 40 gives 3000.
  EXPECT_EQ(stored(indomie, "cost_price"), 3000);

  const auto headers = queryRows(db(), "SELECT * FROM purchases");
  ASSERT_EQ(headers.size(), 1u);
  const Row& header = headers[0];
  EXPECT_EQ(textOr(header, "invoice_no", ""), "INV-77");
  EXPECT_EQ(textOr(header, "supplier_name", ""), "Agen Sembako Jaya");
  EXPECT_EQ(textOr(header, "payment_method", ""), "TRANSFER");
  EXPECT_EQ(numberOr(header, "total_amount", 0), 240000);
  EXPECT_EQ(textOr(header, "note", ""), "titip gudang");
  EXPECT_EQ(textOr(header, "created_at", ""), "2025-03-07T14:03:27.250");

  const auto items = service.getPurchaseItems(*optionalInt(header, "id"));
  ASSERT_EQ(items.size(), 1u);
  const Row& item = items[0];
  EXPECT_EQ(optionalInt(item, "product_id"), indomie.id);
  EXPECT_EQ(textOr(item, "product_code", ""), "IG001");
  EXPECT_EQ(textOr(item, "product_name", ""), "Indomie Goreng");
  EXPECT_EQ(textOr(item, "unit_name", ""), "dus");
  EXPECT_EQ(numberOr(item, "conversion_qty", 0), 40);
  // Compared as a Value rather than through numberOr, because a stored 2.0 would pass a plain
  // numeric check.
  EXPECT_EQ(item.at("qty"), Value{int64_t{2}});  // stored as a whole number
  EXPECT_EQ(numberOr(item, "buy_price", 0), 120000);
  EXPECT_EQ(numberOr(item, "subtotal", 0), 240000);

  const auto moves = movements();
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(textOr(moves[0], "movement_type", ""), "PURCHASE");
  // The movement is recorded in base units, 80 bks, while the purchase line keeps 2 dus. The note
  // carries the quantity as it was bought.
  EXPECT_EQ(numberOr(moves[0], "qty_change", 0), 80);
  EXPECT_EQ(numberOr(moves[0], "stock_before", 0), 200);
  EXPECT_EQ(numberOr(moves[0], "stock_after", 0), 280);
  EXPECT_EQ(textOr(moves[0], "unit_name", ""), "bks");
  EXPECT_EQ(textOr(moves[0], "note", ""), "Kulakan INV-77 (2 dus) - Agen Sembako Jaya");
}

TEST_F(PurchaseServiceTest, HeaderInvoiceNumberIsTrimmed) {
  // The tab at the front checks that trimming covers more than spaces.
  service.savePurchase(" \tPO-250307140327  ", {line(indomie, bks, 1, 3000)}, "", "TUNAI", "Agen");
  EXPECT_EQ(textOr(queryRows(db(), "SELECT invoice_no FROM purchases").at(0), "invoice_no", ""), "PO-250307140327");
}

TEST_F(PurchaseServiceTest, WithoutCostUpdateOnlyTheStockRises) {
  service.savePurchase("INV-1", {line(indomie, dus, 2, 120000, false)}, "", "TUNAI", "Agen");
  EXPECT_EQ(stored(indomie, "stock_base"), 280);
  EXPECT_EQ(stored(indomie, "cost_price"), 2900);
}

TEST_F(PurchaseServiceTest, BuyPriceZeroSetsCostZero) {
  // A price of zero is a real price, as for free goods, and must not be taken for "no new cost":
  // the 3000 seeded for this product becomes 0.
  service.savePurchase("INV-1", {line(aqua, unit("btl", 1), 3, 0)}, "", "TUNAI", "Agen");
  EXPECT_EQ(stored(aqua, "cost_price"), 0);
  EXPECT_EQ(stored(aqua, "stock_base"), 123);
}

TEST_F(PurchaseServiceTest, LinesOfOneProductBuildOnEachOtherAndTheLastCostWins) {
  // The drafts carry a stale stock, as a screen that read the product a while
  // ago would: the stored stock is what counts.
  ProductModel stale = indomie;
  // Were this figure used, the first line would end at 190 instead of 240.
  stale.stock_base = 150;

  service.savePurchase("INV-2",
                       {line(stale, dus, 1, 120000), line(aqua, unit("btl", 1), 10, 3100), line(stale, bks, 5, 3200)},
                       "", "TEMPO", "Agen");

  EXPECT_EQ(stored(indomie, "stock_base"), 245);
  // The first line alone would set 120000 / 40 = 3000; the later line at 3200 per bks replaces it.
  EXPECT_EQ(stored(indomie, "cost_price"), 3200);
  EXPECT_EQ(stored(aqua, "stock_base"), 130);
  const auto moves = movements();
  ASSERT_EQ(moves.size(), 3u);
  EXPECT_EQ(numberOr(moves[0], "stock_before", 0), 200);
  EXPECT_EQ(numberOr(moves[0], "stock_after", 0), 240);
  // Movement 1 belongs to the other product, so index 2 is the second line of this one. It starts
  // from the 240 left by the first line, not from the 200 before the purchase.
  EXPECT_EQ(numberOr(moves[2], "stock_before", 0), 240);
  EXPECT_EQ(numberOr(moves[2], "stock_after", 0), 245);
  EXPECT_EQ(numberOr(queryRows(db(), "SELECT total_amount FROM purchases").at(0), "total_amount", 0),
            120000 + 31000 + 16000);
}

TEST_F(PurchaseServiceTest, BlankSupplierIsSupplierUmumEverywhere) {
  service.savePurchase("INV-3", {line(indomie, dus, 1, 120000), line(aqua, unit("btl", 1), 12, 3000)}, "", "TUNAI",
                       "   ");
  EXPECT_EQ(textOr(queryRows(db(), "SELECT supplier_name FROM purchases").at(0), "supplier_name", ""), "Supplier Umum");
  const auto moves = movements();
  ASSERT_EQ(moves.size(), 2u);
  EXPECT_EQ(textOr(moves[0], "note", ""), "Kulakan INV-3 (1 dus) - Supplier Umum");
  EXPECT_EQ(textOr(moves[1], "note", ""), "Kulakan INV-3 (12 btl) - Supplier Umum");
}

TEST_F(PurchaseServiceTest, EmptyPurchaseIsRefusedBeforeAnyDatabaseWork) {
  try {
    service.savePurchase("INV-4", {}, "", "TUNAI", "Agen");
    FAIL() << "an empty purchase was accepted";
  } catch (const AppError& error) {
    // what() carries an "Exception: " prefix, while message() in the next test gives the bare
    // text.
    EXPECT_STREQ(error.what(), "Exception: Daftar barang pembelian masih kosong.");
  }
  // The tables are created on demand, so their absence shows that the refusal came before the
  // service prepared any of them.
  EXPECT_EQ(count("SELECT COUNT(*) FROM sqlite_master WHERE name IN ('purchases', 'purchase_items', "
                  "'stock_movements')"),
            0);
}

TEST_F(PurchaseServiceTest, AbsurdQuantitiesAndPricesAreRefusedBeforeAnythingIsWritten) {
  struct Case {
    int64_t qty;
    double price;
    const char* refusal;
  };
  // The quantity 2147483648 is one past the largest signed 32-bit integer, so narrowing it would
  // change its value. A negative quantity gets the same refusal as one that is too large.
  for (const Case& c :
       {Case{2147483648, 1000, "Qty per baris maksimal 1.000.000."},
        Case{-1, 1000, "Qty per baris maksimal 1.000.000."},
        Case{2, 999999999999999.0, "Harga Beli Indomie Goreng terlalu besar (maksimal 999.999.999.999)."}}) {
    try {
      // The valid line comes first on purpose: if lines were checked and written one by one, it
      // would already have raised the stock of aqua before the second was refused.
      service.savePurchase("INV-9", {line(aqua, unit("btl", 1), 1, 3500), line(indomie, dus, c.qty, c.price)}, "",
                           "TUNAI", "Agen");
      ADD_FAILURE() << "accepted qty " << c.qty;
    } catch (const AppError& error) {
      EXPECT_EQ(error.message(), c.refusal);
    }
  }
  // A delivery that would take the stock past what any shop holds.
  db().exec("UPDATE products SET stock_base = 999999999999 WHERE code = 'IG001'");
  // Quantity and price are within their limits here; the 1000 x 40 = 40000 units added to the
  // stored stock are what gets refused.
  EXPECT_THROW(service.savePurchase("INV-9", {line(indomie, dus, 1000, 120000)}, "", "TUNAI", "Agen"), AppError);
  EXPECT_EQ(count("SELECT COUNT(*) FROM purchases"), 0);
  EXPECT_EQ(stored(aqua, "stock_base"), 120);
  EXPECT_EQ(stored(indomie, "stock_base"), 999999999999);
}

TEST_F(PurchaseServiceTest, FailureOnTheLastLineLeavesNoTrace) {
  // The tables must exist before the trigger can be attached, and the counts below need them even
  // though the purchase is undone.
  database.ensureTable(Table::Purchases);
  database.ensureTable(Table::PurchaseItems);
  database.ensureTable(Table::StockMovements);
  // SQLite keeps a TEMP trigger with the connection that made it, so this works because the
  // service writes through the same one. It aborts on the movement of aqua, after the line before
  // it has been handled.
  db().exec(
      "CREATE TEMP TRIGGER refuse_aqua BEFORE INSERT ON stock_movements WHEN NEW.product_code = 'AQ001' "
      "BEGIN SELECT RAISE(ABORT, 'refused'); END");

  EXPECT_THROW(service.savePurchase("INV-5", {line(indomie, dus, 2, 120000), line(aqua, unit("btl", 1), 24, 3500)}, "",
                                    "TUNAI", "Agen"),
               SQLite::Exception);

  EXPECT_EQ(count("SELECT COUNT(*) FROM purchases"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM purchase_items"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM stock_movements"), 0);
  // The first line had nothing wrong with it, so unchanged stock and cost here mean that the whole
  // purchase was rolled back, not just the failing line.
  EXPECT_EQ(stored(indomie, "stock_base"), 200);
  EXPECT_EQ(stored(indomie, "cost_price"), 2900);
  EXPECT_EQ(stored(aqua, "stock_base"), 120);
}

TEST_F(PurchaseServiceTest, HistoryIsTheFortyNewestByRowId) {
  EXPECT_TRUE(service.getRecentPurchases().empty());  // creates the tables on demand
  inTransaction(db(), [&] {
    for (int i = 1; i <= 41; ++i)
      insertRow(db(), "purchases",
                {{"invoice_no", "PO-" + std::to_string(i)},
                 {"supplier_name", "Agen"},
                 {"payment_method", "TUNAI"},
                 {"total_amount", 1000.0 * i},
                 {"note", ""},
                 // Times against the ids: the history follows the ids.
                 {"created_at", LocalDateTime{2100 - i, 1, 1}.toIso()}});
  });

  const auto recent = service.getRecentPurchases();
  ASSERT_EQ(recent.size(), 40u);
  EXPECT_EQ(recent.front().invoice_no, "PO-41");
  // Row 41 is dated 2100 - 41 = 2059, the earliest date of the set, yet it comes first. PO-1 has
  // the latest date, 2099, and is the one that drops out.
  EXPECT_EQ(recent.front().created_at, (LocalDateTime{2059, 1, 1}));
  EXPECT_EQ(recent.back().invoice_no, "PO-2");
  for (const auto& r : recent) EXPECT_NE(r.invoice_no, "PO-1");
}

TEST_F(PurchaseServiceTest, PurchaseItemsAreOnlyThoseOfThePurchaseAsked) {
  service.savePurchase("A", {line(indomie, dus, 1, 120000), line(aqua, unit("btl", 1), 2, 3000)}, "", "TUNAI", "");
  service.savePurchase("B", {line(aqua, unit("btl", 1), 5, 3000)}, "", "TUNAI", "");
  const auto recent = service.getRecentPurchases();
  ASSERT_EQ(recent.size(), 2u);
  // The history is newest first, so index 1 is purchase A and index 0 is purchase B.
  const auto ofA = service.getPurchaseItems(*recent[1].id);
  ASSERT_EQ(ofA.size(), 2u);
  for (const auto& row : ofA) EXPECT_EQ(optionalInt(row, "purchase_id"), recent[1].id);
  EXPECT_EQ(service.getPurchaseItems(*recent[0].id).size(), 1u);
  // An unknown purchase id gives an empty list, not an error.
  EXPECT_TRUE(service.getPurchaseItems(9999).empty());
}

TEST(PurchaseItemDraftTest, NewCostPerBaseUnit) {
  struct Case {
    double conversion;
    double buyPrice;
    bool update;
    std::optional<double> expected;
  };
  // An update with price 0 gives a cost of 0, which differs from no value at all. Conversions of 0
  // and -3 count as 1, so 5000 stays 5000, while a fraction divides as usual: 1000 / 0.5 = 2000.
  for (const Case& c : {Case{40, 120000, true, 3000}, Case{24, 84000, false, std::nullopt}, Case{1, 0, true, 0},
                        Case{0, 5000, true, 5000}, Case{-3, 5000, true, 5000}, Case{0.5, 1000, true, 2000}}) {
    SCOPED_TRACE(std::to_string(c.conversion) + " / " + std::to_string(c.buyPrice));
    PurchaseItemDraft draft;
    draft.unit = unit("x", c.conversion);
    draft.buy_price = c.buyPrice;
    draft.update_cost_price = c.update;
    EXPECT_EQ(draft.calculatedNewCostPriceBase(), c.expected);
  }
}

TEST(PurchaseRecordModelTest, NullOrUnreadableColumnsTakeTheirDefaults) {
  const LocalDateTime now{2025, 1, 2, 3, 4, 5, 0};
  // The lambda refers to a local variable, so the clock has to be put back before this test
  // returns.
  setClockForTesting([&] { return now; });
  Row row;
  for (const char* column :
       {"id", "invoice_no", "supplier_name", "payment_method", "total_amount", "note", "created_at"})
    row[column] = std::monostate{};
  const PurchaseRecordModel empty = PurchaseRecordModel::fromMap(row);
  EXPECT_EQ(empty.id, std::nullopt);
  EXPECT_EQ(empty.invoice_no, "");
  EXPECT_EQ(empty.supplier_name, "Supplier Umum");
  EXPECT_EQ(empty.payment_method, "TUNAI");
  EXPECT_EQ(empty.total_amount, 0);
  EXPECT_EQ(empty.note, "");
  EXPECT_EQ(empty.created_at, now);

  row["total_amount"] = int64_t{150000};
  // Text that is no date falls back to the current time, just as null does.
  row["created_at"] = std::string("kemarin");
  const PurchaseRecordModel odd = PurchaseRecordModel::fromMap(row);
  // A whole number from the database is accepted where the model holds a double.
  EXPECT_EQ(odd.total_amount, 150000);
  EXPECT_EQ(odd.created_at, now);

  row["created_at"] = std::string("2024-11-30T08:15:00.000");
  EXPECT_EQ(PurchaseRecordModel::fromMap(row).created_at, (LocalDateTime{2024, 11, 30, 8, 15, 0, 0}));
  setClockForTesting(nullptr);
}

}  // namespace
}  // namespace dagamo

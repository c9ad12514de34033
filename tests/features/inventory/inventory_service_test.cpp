#include "features/inventory/services/inventory_service.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "core/utils/app_error.h"
#include "support/domain_fixture.h"
#include "support/reference_reads.h"

namespace dagamo {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

ProductUnitModel unit(const std::string& name, double conversion, const std::string& barcode, double general,
                      double member) {
  ProductUnitModel u;
  u.unit_name = name;
  u.conversion_qty = conversion;
  u.barcode = barcode;
  u.price_general = general;
  u.price_member = member;
  return u;
}

ProductModel product(const std::string& code, const std::string& name, std::vector<ProductUnitModel> units = {}) {
  ProductModel p;
  p.code = code;
  p.name = name;
  p.base_unit = units.empty() ? "pcs" : units.front().unit_name;
  p.stock_base = 10;
  p.cost_price = 1000;
  p.units = std::move(units);
  return p;
}

std::vector<std::string> names(const std::vector<ProductModel>& products) {
  std::vector<std::string> out;
  for (const auto& p : products) out.push_back(p.name);
  return out;
}

std::vector<std::string> unitNames(const ProductModel& p) {
  std::vector<std::string> out;
  for (const auto& u : p.units) out.push_back(u.unit_name);
  return out;
}

class InventoryServiceTest : public test::DatabaseTest {
 protected:
  int64_t idOf(const std::string& code) {
    SQLite::Statement s(db(), "SELECT id FROM products WHERE code = ?");
    s.bind(1, code);
    EXPECT_TRUE(s.executeStep()) << code;
    return s.getColumn(0).getInt64();
  }
  ProductModel stored(const std::string& code) {
    for (auto& p : service.getAllProducts(""))
      if (p.code == code) return p;
    ADD_FAILURE() << "no product " << code;
    return {};
  }

  // Writes the product and its units as they are, past the save's checks:
  // data files from before the checks may hold codes and barcodes that two
  // products share.
  void storeAsOldFileHolds(const ProductModel& p) {
    const int64_t id = insertRow(db(), "products", p.toMap());
    for (const auto& u : p.units) insertRow(db(), "product_units", u.toMap(id));
  }
  // The text of the AppError a save is refused with ("" when it saves).
  std::string refusal(const ProductModel& p) {
    try {
      service.saveProduct(p);
    } catch (const AppError& error) {
      return error.message();
    }
    return "";
  }

  InventoryService service{database};
};

TEST_F(InventoryServiceTest, SeedingAnEmptyCatalogueStoresTheThreeSampleProducts) {
  service.seedInitialDataIfEmpty();
  EXPECT_EQ(count("SELECT COUNT(*) FROM products"), 3);
  EXPECT_EQ(count("SELECT COUNT(*) FROM product_units"), 5);

  const auto all = service.getAllProducts("");
  ASSERT_EQ(all.size(), 3u);
  EXPECT_THAT(names(all), ElementsAre("Aqua 600 ml", "Beras Premium 5 kg", "Indomie Goreng"));

  const ProductModel& beras = all[1];
  EXPECT_EQ(beras.code, "BR001");
  EXPECT_EQ(beras.base_unit, "sak");
  EXPECT_EQ(beras.stock_base, 25);
  EXPECT_EQ(beras.cost_price, 66000);
  ASSERT_EQ(beras.units.size(), 1u);
  EXPECT_EQ(beras.units[0], (ProductUnitModel{beras.units[0].id, beras.id, "sak", 1, "BR001", 72000, 70000}));

  const ProductModel& indomie = all[2];
  EXPECT_EQ(indomie.code, "IG001");
  EXPECT_EQ(indomie.base_unit, "bks");
  EXPECT_EQ(indomie.stock_base, 200);
  EXPECT_EQ(indomie.cost_price, 2900);
  ASSERT_EQ(indomie.units.size(), 2u);
  EXPECT_EQ(indomie.units[0], (ProductUnitModel{indomie.units[0].id, indomie.id, "bks", 1, "IG001", 3500, 3300}));
  EXPECT_EQ(indomie.units[1],
            (ProductUnitModel{indomie.units[1].id, indomie.id, "dus", 40, "IG001-DUS", 124000, 120000}));

  const ProductModel& aqua = all[0];
  EXPECT_EQ(aqua.code, "AQ001");
  EXPECT_EQ(aqua.base_unit, "btl");
  EXPECT_EQ(aqua.stock_base, 120);
  EXPECT_EQ(aqua.cost_price, 3000);
  ASSERT_EQ(aqua.units.size(), 2u);
  EXPECT_EQ(aqua.units[0], (ProductUnitModel{aqua.units[0].id, aqua.id, "btl", 1, "AQ001", 4000, 3800}));
  EXPECT_EQ(aqua.units[1], (ProductUnitModel{aqua.units[1].id, aqua.id, "dus", 24, "AQ001-DUS", 84000, 80000}));
}

TEST_F(InventoryServiceTest, SeedingLeavesAnyNonEmptyCatalogueAloneAndRefillsAnEmptiedOne) {
  service.saveProduct(product("X1", "Sabun", {unit("pcs", 1, "", 5000, 4500)}));
  service.seedInitialDataIfEmpty();
  EXPECT_EQ(count("SELECT COUNT(*) FROM products"), 1);

  service.deleteProduct(idOf("X1"));
  service.seedInitialDataIfEmpty();
  EXPECT_THAT(names(service.getAllProducts("")), ElementsAre("Aqua 600 ml", "Beras Premium 5 kg", "Indomie Goreng"));
  service.seedInitialDataIfEmpty();
  EXPECT_EQ(count("SELECT COUNT(*) FROM products"), 3);
}

TEST_F(InventoryServiceTest, SearchMatchesCodeOrNameIgnoringAsciiCaseOrderedByName) {
  service.seedInitialDataIfEmpty();
  const struct {
    const char* query;
    std::vector<std::string> expected;
  } cases[] = {
      {"", {"Aqua 600 ml", "Beras Premium 5 kg", "Indomie Goreng"}},
      {"   ", {"Aqua 600 ml", "Beras Premium 5 kg", "Indomie Goreng"}},
      {"ig", {"Indomie Goreng"}},                    // through the code IG001
      {"a", {"Aqua 600 ml", "Beras Premium 5 kg"}},  // code AQ001, name Beras
      {"  GORENG ", {"Indomie Goreng"}},
      {"001", {"Aqua 600 ml", "Beras Premium 5 kg", "Indomie Goreng"}},
      {"%", {"Aqua 600 ml", "Beras Premium 5 kg", "Indomie Goreng"}},  // typed wildcards are not escaped
      {"B_R", {"Beras Premium 5 kg"}},
      {"zzz", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(names(service.getAllProducts(c.query)), c.expected) << '"' << c.query << '"';
}

TEST_F(InventoryServiceTest, ProductsCarryTheirOwnUnitsByConversionWithTiesInRowOrder) {
  // Units saved out of conversion order, two with the same conversion, a
  // product without units, and left-over units of a deleted product whose
  // row id could be confused with nothing but must never show up.
  service.saveProduct(product("K1", "Kopi Sachet",
                              {unit("renteng", 10, "K1-R", 15000, 14000), unit("sachet", 1, "K1", 1600, 1500),
                               unit("pak", 10, "K1-P", 15500, 14500), unit("dus", 120, "K1-D", 170000, 165000)}));
  service.saveProduct(product("T1", "Teh Celup"));
  service.saveProduct(product("G1", "Gula Pasir", {unit("kg", 1, "G1", 16000, 15500)}));
  service.saveProduct(product("Z1", "Zat Lama", {unit("pcs", 1, "Z1", 1, 1)}));
  service.deleteProduct(idOf("Z1"));
  service.saveProduct(product("K2", "Kopi Bubuk", {unit("bks", 1, "K2", 8000, 7800)}));

  const auto all = service.getAllProducts("");
  ASSERT_THAT(names(all), ElementsAre("Gula Pasir", "Kopi Bubuk", "Kopi Sachet", "Teh Celup"));
  EXPECT_THAT(unitNames(all[2]), ElementsAre("sachet", "renteng", "pak", "dus"));
  EXPECT_THAT(unitNames(all[3]), IsEmpty());
  for (const auto& p : all)
    for (const auto& u : p.units) EXPECT_EQ(u.product_id, p.id) << p.name << " " << u.unit_name;

  // The one-pass read gives exactly what one units query per product gives.
  for (const char* query : {"", "kopi", "1", "teh", "zzz", "Z1"})
    EXPECT_EQ(service.getAllProducts(query), test::getAllProductsPerRowQueries(database, query)) << query;

  // With many more units than a search lists, the units of the few products
  // found are looked up product by product instead: the same answers.
  ProductModel crowded = product("X1", "Xilitol Aneka");
  for (int i = 0; i < 80; ++i) crowded.units.push_back(unit("pcs", (i * 7) % 5 + 1, "", 100.0 + i, 90));
  storeAsOldFileHolds(crowded);
  for (const char* query : {"", "kopi", "teh", "xilitol", "zzz"})
    EXPECT_EQ(service.getAllProducts(query), test::getAllProductsPerRowQueries(database, query)) << query;
}

TEST_F(InventoryServiceTest, PagesOfTheListFollowEachOtherWithoutGapOrRepeat) {
  // Two products share a name: the order between them must hold from one page to the next.
  service.saveProduct(product("B2", "Beras", {unit("sak", 1, "B2", 70000, 68000)}));
  service.saveProduct(product("K1", "Kopi", {unit("bks", 1, "K1", 2000, 1900), unit("dus", 40, "K1-D", 76000, 74000)}));
  service.saveProduct(product("B1", "Beras", {unit("kg", 1, "B1", 15000, 14500)}));
  service.saveProduct(product("G1", "Gula"));
  service.saveProduct(product("A1", "Aqua", {unit("btl", 1, "A1", 4000, 3800)}));
  for (const char* query : {"", "b", "zzz"}) {
    const std::vector<ProductModel> all = service.getAllProducts(query);
    for (int64_t size : {1, 2, 3, 10}) {
      std::vector<ProductModel> paged;
      for (int64_t offset = 0;; offset += size) {
        const auto page = service.getProductsPage(query, offset, size);
        ASSERT_LE(static_cast<int64_t>(page.size()), size);
        paged.insert(paged.end(), page.begin(), page.end());
        if (static_cast<int64_t>(page.size()) < size) break;
      }
      EXPECT_EQ(paged, all) << "query \"" << query << "\", pages of " << size;
    }
  }
  EXPECT_THAT(names(service.getAllProducts("")), ElementsAre("Aqua", "Beras", "Beras", "Gula", "Kopi"));
  EXPECT_EQ(service.getProductsPage("", 1, 1).front().code, "B2");  // the older of the two
  EXPECT_THAT(service.getProductsPage("", 9, 5), IsEmpty());
}

TEST_F(InventoryServiceTest, ScanLookupPrefersBarcodeAndCodeThenFallsBackToTheNameSearch) {
  service.seedInitialDataIfEmpty();
  const struct {
    const char* text;
    const char* product;  // nullptr: nothing found
    const char* unitName;
    double conversion;
  } cases[] = {
      {"IG001-DUS", "Indomie Goreng", "dus", 40},  // a pack barcode gives the pack
      {"ig001-dus", "Indomie Goreng", "dus", 40},
      {"IG001", "Indomie Goreng", "bks", 1},  // a code gives the smallest unit
      {"ig001", "Indomie Goreng", "bks", 1},
      {"  Aq001-Dus\t", "Aqua 600 ml", "dus", 24},
      {"Indomie", "Indomie Goreng", "bks", 1},  // name search, first by name
      {"a", "Aqua 600 ml", "btl", 1},
      {"   ", nullptr, nullptr, 0},
      {"", nullptr, nullptr, 0},
      {"zzz", nullptr, nullptr, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("text \"") + c.text + "\"");
    const auto found = service.findByBarcodeOrQuery(c.text);
    if (!c.product) {
      EXPECT_FALSE(found.has_value());
      continue;
    }
    ASSERT_TRUE(found.has_value());
    const auto& [p, u] = *found;
    EXPECT_EQ(p.name, c.product);
    EXPECT_EQ(u.unit_name, c.unitName);
    EXPECT_EQ(u.conversion_qty, c.conversion);
    // The product comes whole, and the unit is one of its units in content.
    EXPECT_EQ(p, stored(p.code));
    EXPECT_NE(std::find(p.units.begin(), p.units.end(), u), p.units.end());
  }
}

TEST_F(InventoryServiceTest, WhenOneProductsCodeIsAnothersBarcodeTheSmallerConversionWins) {
  // "MX" is the code of Mie X (smallest unit 1) and the barcode of a carton
  // of Susu (conversion 12); "SX" the code of Sirup (smallest unit a crate
  // of 6) and the barcode of Teh's single bottle.
  // A save refuses such data now; older files may still hold it.
  storeAsOldFileHolds(
      product("SUSU", "Susu", {unit("kotak", 1, "SUSU", 6000, 5800), unit("karton", 12, "mx", 70000, 68000)}));
  storeAsOldFileHolds(product("MX", "Mie X", {unit("dus", 40, "MX-D", 100000, 98000), unit("bks", 1, "", 2600, 2500)}));
  storeAsOldFileHolds(product("SX", "Sirup", {unit("krat", 6, "", 90000, 88000)}));
  storeAsOldFileHolds(
      product("TEH", "Teh Botol", {unit("btl", 1, "sx", 5000, 4800), unit("krat", 24, "", 110000, 105000)}));

  const struct {
    const char* text;
    const char* product;
    const char* unitName;
  } cases[] = {{"mx", "Mie X", "bks"}, {"MX", "Mie X", "bks"}, {"Sx", "Teh Botol", "btl"}};
  for (const auto& c : cases) {
    const auto found = service.findByBarcodeOrQuery(c.text);
    ASSERT_TRUE(found) << c.text;
    EXPECT_EQ(found->first.name, c.product) << c.text;
    EXPECT_EQ(found->second.unit_name, c.unitName) << c.text;
    EXPECT_EQ(found->first, stored(found->first.code)) << c.text;
  }
}

TEST_F(InventoryServiceTest, CodesThatDifferOnlyInCaseAreAllCandidates) {
  // The UNIQUE index compares codes case-sensitively, so both rows may exist;
  // the lookup ignores case and takes the smaller conversion of the two.
  storeAsOldFileHolds(product("ab1", "Kecil", {unit("pak", 10, "", 10000, 9000)}));
  storeAsOldFileHolds(product("AB1", "Besar", {unit("lusin", 2, "", 2000, 1900)}));
  // A code with more letters than the index path spells out one by one.
  service.saveProduct(product("KOPIKAPALAPI", "Kopi Kapal", {unit("sachet", 1, "", 1500, 1400)}));

  auto found = service.findByBarcodeOrQuery("aB1");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->first.name, "Besar");
  EXPECT_EQ(found->second.unit_name, "lusin");

  found = service.findByBarcodeOrQuery("kopiKapalApi");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->first.name, "Kopi Kapal");
}

TEST_F(InventoryServiceTest, ScanLookupNeverReturnsUnitsOfADeletedProduct) {
  service.seedInitialDataIfEmpty();
  service.deleteProduct(idOf("IG001"));
  EXPECT_EQ(count("SELECT COUNT(*) FROM product_units WHERE barcode = 'IG001-DUS'"), 1);  // left behind
  EXPECT_FALSE(service.findByBarcodeOrQuery("IG001-DUS"));
  EXPECT_FALSE(service.findByBarcodeOrQuery("Indomie"));

  // The left-over "bks" (conversion 1, barcode IG001) must not beat a live
  // carton that took over the same barcode.
  service.saveProduct(product("MIE2", "Mie Lain", {unit("dus", 40, "ig001", 100000, 98000)}));
  const auto found = service.findByBarcodeOrQuery("IG001");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->first.code, "MIE2");
  EXPECT_EQ(found->second.unit_name, "dus");
  // No live barcode or code: the name search decides.
  service.saveProduct(product("KP1", "Kopi IG001-DUS Edisi", {unit("pcs", 1, "", 1, 1)}));
  const auto byName = service.findByBarcodeOrQuery("IG001-DUS");
  ASSERT_TRUE(byName);
  EXPECT_EQ(byName->first.code, "KP1");
  EXPECT_THAT(names(service.getAllProducts("")),
              ElementsAre("Aqua 600 ml", "Beras Premium 5 kg", "Kopi IG001-DUS Edisi", "Mie Lain"));
}

TEST_F(InventoryServiceTest, NameSearchFindsNothingWhenItsFirstProductHasNoUnits) {
  service.saveProduct(product("A1", "Alpha Kopi"));
  service.saveProduct(product("B1", "Beta Kopi", {unit("pcs", 1, "B1", 2000, 1900)}));
  EXPECT_FALSE(service.findByBarcodeOrQuery("Kopi"));
  const auto beta = service.findByBarcodeOrQuery("Beta");
  ASSERT_TRUE(beta);
  EXPECT_EQ(beta->first.code, "B1");
}

TEST_F(InventoryServiceTest, SavingReplacesTheUnitsOfAnExistingProduct) {
  service.saveProduct(product("R1", "Rokok",
                              {unit("bks", 1, "R1", 30000, 29000), unit("slop", 10, "R1-S", 295000, 290000),
                               unit("bal", 200, "R1-B", 5800000, 5700000)}));
  ProductModel edited = stored("R1");
  const auto oldUnitIds = std::vector{*edited.units[0].id, *edited.units[1].id};
  edited.name = "Rokok Filter";
  edited.stock_base = 77;
  // The products screen passes units without ids.
  edited.units = {unit("bks", 1, "R1", 31000, 30000), unit("slop", 10, "R1-S", 300000, 295000)};
  service.saveProduct(edited);

  const ProductModel reread = stored("R1");
  EXPECT_EQ(reread.name, "Rokok Filter");
  EXPECT_EQ(reread.stock_base, 77);
  EXPECT_THAT(unitNames(reread), ElementsAre("bks", "slop"));
  EXPECT_EQ(reread.units[0].price_general, 31000);
  EXPECT_NE(reread.units[0].id, oldUnitIds[0]);
  EXPECT_EQ(count("SELECT COUNT(*) FROM product_units"), 2);

  edited.units.clear();
  service.saveProduct(edited);
  EXPECT_THAT(stored("R1").units, IsEmpty());
  EXPECT_EQ(count("SELECT COUNT(*) FROM product_units"), 0);
}

TEST_F(InventoryServiceTest, ADuplicateCodeStoresNothingOfTheSave) {
  service.seedInitialDataIfEmpty();
  const auto unitsBefore = count("SELECT COUNT(*) FROM product_units");

  // A new product: refused before anything is written, naming the product that has the code.
  EXPECT_EQ(refusal(product("IG001", "Indomie Kari", {unit("bks", 1, "IK", 3500, 3300)})),
            "Kode \"IG001\" sudah dipakai Indomie Goreng (IG001) sebagai kode barang. Gunakan kode lain.");
  EXPECT_EQ(count("SELECT COUNT(*) FROM products"), 3);
  EXPECT_EQ(count("SELECT COUNT(*) FROM product_units"), unitsBefore);

  // An existing product renamed onto another's code keeps its row and its old units.
  ProductModel aqua = stored("AQ001");
  const ProductModel before = aqua;
  aqua.code = "BR001";
  aqua.units = {unit("btl", 1, "", 1, 1)};
  EXPECT_THROW(service.saveProduct(aqua), AppError);
  EXPECT_EQ(stored("AQ001"), before);
  EXPECT_EQ(count("SELECT COUNT(*) FROM product_units"), unitsBefore);

  // An old file's lower-case code is the same code to the scan, and to the save.
  db().exec("UPDATE products SET code = 'br001' WHERE code = 'BR001'");
  EXPECT_EQ(refusal(product("BR001", "Beras Lagi")),
            "Kode \"BR001\" sudah dipakai Beras Premium 5 kg (br001) sebagai kode barang. Gunakan kode lain.");
}

TEST_F(InventoryServiceTest, ACodeOrBarcodeAnotherProductUsesIsRefusedNamingThatProduct) {
  service.seedInitialDataIfEmpty();
  const auto minyak = [](const std::string& code, const std::string& packBarcode) {
    return product(code, "Minyak Goreng",
                   {unit("btl", 1, code, 19000, 18500), unit("krt", 12, packBarcode, 225000, 220000)});
  };
  const struct {
    const char* what;
    ProductModel product;
    const char* message;
  } cases[] = {
      {"a pack barcode that is another's pack barcode", minyak("MG001", "IG001-DUS"),
       "Barcode \"IG001-DUS\" (satuan krt) sudah dipakai Indomie Goreng (IG001) sebagai barcode satuan dus. "
       "Gunakan barcode lain."},
      {"the same in another letter case, as the scan compares", minyak("MG001", "ig001-Dus"),
       "Barcode \"ig001-Dus\" (satuan krt) sudah dipakai Indomie Goreng (IG001) sebagai barcode satuan dus. "
       "Gunakan barcode lain."},
      {"a pack barcode that is another's code", minyak("MG001", "aq001"),
       "Barcode \"aq001\" (satuan krt) sudah dipakai Aqua 600 ml (AQ001) sebagai kode barang. Gunakan barcode lain."},
      {"a code that is another's pack barcode", minyak("AQ001-DUS", "MG-KRT"),
       "Kode \"AQ001-DUS\" sudah dipakai Aqua 600 ml (AQ001) sebagai barcode satuan dus. Gunakan kode lain."},
      {"a code in another case than another's code", minyak("br001", ""),
       "Kode \"br001\" sudah dipakai Beras Premium 5 kg (BR001) sebagai kode barang. Gunakan kode lain."},
      {"two units of the product with one barcode",
       product("MG001", "Minyak Goreng",
               {unit("btl", 1, "MG001", 19000, 18500), unit("pak", 6, "MG-X", 110000, 108000),
                unit("krt", 12, "mg-x", 225000, 220000)}),
       "Barcode \"mg-x\" dipakai dua kali pada barang ini (satuan pak dan krt). Setiap satuan perlu barcode sendiri."},
      {"a pack carrying the product's own code",
       product("MG001", "Minyak Goreng", {unit("btl", 1, "MG001", 19000, 18500), unit("krt", 12, "mg001", 1, 1)}),
       "Barcode satuan krt \"mg001\" sama dengan kode barang ini, padahal pindaian kode menjual satuan terkecil. "
       "Gunakan barcode lain untuk satuan krt."},
  };
  const auto productsBefore = count("SELECT COUNT(*) FROM products");
  const auto unitsBefore = count("SELECT COUNT(*) FROM product_units");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(refusal(c.product), c.message);
    EXPECT_EQ(count("SELECT COUNT(*) FROM products"), productsBefore);
    EXPECT_EQ(count("SELECT COUNT(*) FROM product_units"), unitsBefore);
  }

  // An edit that takes another's barcode is refused and leaves the product as it was.
  ProductModel aqua = stored("AQ001");
  const ProductModel before = aqua;
  aqua.units[1].barcode = "IG001-DUS";
  aqua.units[1].id.reset();
  EXPECT_THAT(refusal(aqua), ::testing::StartsWith("Barcode \"IG001-DUS\" (satuan dus) sudah dipakai Indomie Goreng"));
  EXPECT_EQ(stored("AQ001"), before);
  EXPECT_EQ(service.findByBarcodeOrQuery("IG001-DUS")->first.name, "Indomie Goreng");
}

TEST_F(InventoryServiceTest, OwnCodesAndBarcodesOfDeletedProductsDoNotCountAsClashes) {
  service.seedInitialDataIfEmpty();
  // Editing a product keeps its own code and barcodes; its base unit carries its code.
  ProductModel indomie = stored("IG001");
  indomie.name = "Indomie Goreng Spesial";
  for (auto& u : indomie.units) u.id.reset();
  EXPECT_EQ(refusal(indomie), "");
  EXPECT_EQ(stored("IG001").name, "Indomie Goreng Spesial");

  // The units a deleted product leaves behind are never scanned, so their barcodes are free.
  service.deleteProduct(idOf("AQ001"));
  EXPECT_EQ(refusal(product("MN1", "Mineral", {unit("btl", 1, "MN1", 3000, 2900), unit("dus", 24, "aq001-dus", 1, 1)})),
            "");
  EXPECT_EQ(refusal(product("AQ001", "Aqua Baru", {unit("btl", 1, "AQ001", 4000, 3800)})), "");
  // Units without a barcode share nothing.
  EXPECT_EQ(refusal(product("T1", "Tisu", {unit("pcs", 1, "", 1, 1), unit("pak", 10, "", 1, 1)})), "");
  EXPECT_EQ(refusal(product("T2", "Tisu Basah", {unit("pcs", 1, "", 1, 1)})), "");
}

TEST_F(InventoryServiceTest, ClashesAlreadyInTheFileAreFoundInOneReadWithEveryOtherProduct) {
  service.seedInitialDataIfEmpty();
  EXPECT_THAT(service.findBarcodeClashes(), IsEmpty());

  // An old file: Minyak's carton carries Indomie's carton barcode (in other
  // letters), Teh's code is Aqua's carton barcode, Gula's own two units share
  // a barcode (not a clash with another product), and a deleted product left
  // units with Beras's code behind.
  storeAsOldFileHolds(product("MG001", "Minyak Goreng",
                              {unit("btl", 1, "MG001", 19000, 18500), unit("krt", 12, "ig001-dus", 225000, 220000)}));
  storeAsOldFileHolds(product("AQ001-DUS", "Teh Kotak", {unit("kotak", 1, "AQ001-DUS", 3000, 2900)}));
  storeAsOldFileHolds(
      product("GL1", "Gula", {unit("kg", 1, "GL1", 15000, 14500), unit("sak", 50, "GL1", 700000, 690000)}));
  storeAsOldFileHolds(product("OLD", "Lama", {unit("sak", 1, "BR001", 1, 1)}));
  service.deleteProduct(idOf("OLD"));

  const auto clashes = service.findBarcodeClashes();
  EXPECT_EQ(clashes.size(), 4u);
  EXPECT_THAT(clashes.at(idOf("IG001")), ElementsAre(BarcodeClash{"IG001-DUS", "MG001", "Minyak Goreng"}));
  EXPECT_THAT(clashes.at(idOf("MG001")), ElementsAre(BarcodeClash{"ig001-dus", "IG001", "Indomie Goreng"}));
  EXPECT_THAT(clashes.at(idOf("AQ001")), ElementsAre(BarcodeClash{"AQ001-DUS", "AQ001-DUS", "Teh Kotak"}));
  EXPECT_THAT(clashes.at(idOf("AQ001-DUS")), ElementsAre(BarcodeClash{"AQ001-DUS", "AQ001", "Aqua 600 ml"}));

  // A text three products share lists both others for each.
  storeAsOldFileHolds(product("KP1", "Kopi", {unit("bks", 1, "KP1", 1, 1), unit("dus", 40, "IG001-DUS", 1, 1)}));
  const auto three = service.findBarcodeClashes();
  EXPECT_THAT(three.at(idOf("IG001")), ElementsAre(BarcodeClash{"IG001-DUS", "KP1", "Kopi"},
                                                   BarcodeClash{"IG001-DUS", "MG001", "Minyak Goreng"}));
}

TEST_F(InventoryServiceTest, AFailingUnitInsertUndoesTheWholeSave) {
  service.seedInitialDataIfEmpty();
  const ProductModel before = stored("IG001");
  // Fails at the second unit, after the product row was updated and the old
  // units deleted.
  db().exec(
      "CREATE TEMP TRIGGER refuse_unit BEFORE INSERT ON product_units WHEN NEW.unit_name = 'karton' "
      "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  ProductModel edited = before;
  edited.name = "Indomie Goreng Jumbo";
  edited.units = {unit("bks", 1, "IG001", 4000, 3800), unit("karton", 40, "IG001-DUS", 150000, 145000)};
  EXPECT_THROW(service.saveProduct(edited), SQLite::Exception);
  EXPECT_EQ(stored("IG001"), before);

  ProductModel fresh = product("NEW1", "Baru", {unit("pcs", 1, "", 1, 1), unit("karton", 12, "", 12, 12)});
  EXPECT_THROW(service.saveProduct(fresh), SQLite::Exception);
  EXPECT_EQ(count("SELECT COUNT(*) FROM products WHERE code = 'NEW1'"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM product_units WHERE unit_name = 'pcs'"), 0);
}

TEST_F(InventoryServiceTest, DeletingRemovesOnlyTheProductRowAndAnUnknownIdIsNoError) {
  service.seedInitialDataIfEmpty();
  EXPECT_NO_THROW(service.deleteProduct(987654));
  EXPECT_EQ(count("SELECT COUNT(*) FROM products"), 3);
  service.deleteProduct(idOf("AQ001"));
  EXPECT_EQ(count("SELECT COUNT(*) FROM products"), 2);
  EXPECT_EQ(count("SELECT COUNT(*) FROM product_units"), 5);  // foreign keys are not enforced
}

TEST_F(InventoryServiceTest, StoredRowsAreReadWithTheRecordsRules) {
  service.seedInitialDataIfEmpty();
  // A NULL barcode reads as "", and an integer price as a double.
  db().exec("UPDATE product_units SET barcode = NULL, price_general = 4100 WHERE unit_name = 'btl'");
  EXPECT_EQ(stored("AQ001").units[0].barcode, "");
  EXPECT_EQ(stored("AQ001").units[0].price_general, 4100.0);

  // A value of the wrong kind in a required column fails the whole read, in
  // the fast path as in the reference one.
  const char* corruptions[] = {"UPDATE products SET stock_base = 'banyak' WHERE code = 'BR001'",
                               "UPDATE product_units SET price_member = 'murah' WHERE unit_name = 'sak'",
                               "UPDATE product_units SET conversion_qty = 'satu' WHERE unit_name = 'sak'"};
  for (const char* corruption : corruptions) {
    SQLite::Transaction undo(db());
    db().exec(corruption);
    EXPECT_THROW(service.getAllProducts(""), std::invalid_argument) << corruption;
    EXPECT_THROW(test::getAllProductsPerRowQueries(database, ""), std::invalid_argument) << corruption;
    EXPECT_THROW(service.findByBarcodeOrQuery("BR001"), std::invalid_argument) << corruption;
  }
}

}  // namespace
}  // namespace dagamo

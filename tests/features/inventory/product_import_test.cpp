// Products in from a CSV file: the round trip through the export, the verdict
// of every line, and the import as all or nothing with its stock card.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "core/utils/app_error.h"
#include "features/inventory/models/product_sheet.h"
#include "features/inventory/services/product_import_service.h"
#include "shared/export/export_writer.h"
// The stock card the import writes to is read back through its own service.
#include "features/stock/services/stock_service.h"
#include "support/domain_fixture.h"

namespace dagamo {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

// The two leading nullopts leave the row ids unset, as for a unit that is not stored yet. The rest
// is filled by position, and the retail and the wholesale price are both doubles, so a changed
// field order in ProductUnitModel would still compile with the figures swapped.
ProductUnitModel unit(const std::string& name, double conversion, const std::string& barcode, double general,
                      double member) {
  return ProductUnitModel{std::nullopt, std::nullopt, name, conversion, barcode, general, member};
}

// The base unit is the name of the first unit, so units must hold at least one entry, and the
// smallest unit has to come first.
ProductModel product(const std::string& code, const std::string& name, double stock, double cost,
                     std::vector<ProductUnitModel> units) {
  ProductModel p;
  p.code = code;
  p.name = name;
  p.base_unit = units.front().unit_name;
  p.stock_base = stock;
  p.cost_price = cost;
  // Moved last: base_unit above is copied out of units.front(), which is gone after the move.
  p.units = std::move(units);
  return p;
}

// The catalogue without row ids, for comparing two shops.
std::vector<ProductModel> catalogue(InventoryService& inventory) {
  // Row ids are given by each database, so the same product may carry another id in the second
  // shop. With the ids of products and units reset, what remains is the content that the import
  // has to carry over.
  auto products = inventory.getAllProducts("");
  for (auto& p : products) {
    p.id.reset();
    for (auto& u : p.units) u.id.reset(), u.product_id.reset();
  }
  return products;
}

class ProductImportTest : public test::DatabaseTest {
 protected:
  InventoryService inventory{database};
  StockService stock{database};
  // Declared after inventory because it is built from it: members are constructed in the order
  // they are declared here.
  ProductImportService import{database, inventory};

  ImportPreview previewOf(const std::string& csv, ImportMode mode = ImportMode::AddOrUpdate) {
    return import.preview(parseCsv(csv), mode);
  }
  // Puts each row's verdict and its reason side by side in file order, so that one ElementsAre
  // checks a whole file and a failure prints all of it.
  std::vector<std::pair<std::string, std::string>> verdicts(const ImportPreview& preview) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& row : preview.rows) out.emplace_back(importVerdictText(row.verdict), row.reason);
    return out;
  }
};

TEST_F(ProductImportTest, ExportedCatalogueImportsIntoAnEmptyShopUnchanged) {
  inventory.saveProduct(product("IG001", "Indomie Goreng", 200, 2900,
                                {unit("bks", 1, "IG001", 3500, 3300), unit("dus", 40, "IG001-DUS", 124000, 120000)}));
  // The name holds what a CSV can stumble on: a leading equals sign, the semicolon, quotes and a
  // decimal comma. The cost has thirteen decimals, one barcode is in lower case and one is empty;
  // all of it has to come back as it was.
  inventory.saveProduct(product("MG01", "=Minyak; \"Goreng\" 1,5 L", 12.5, 3201.3888888888887,
                                {unit("btl", 1, "mg01", 18500.5, 0), unit("krt", 12, "", 210000, 205000),
                                 unit("pal", 480, "@pal", 8000000, 7900000)}));
  inventory.saveProduct(product("'Q", "Sabun -batang", 0, 0, {unit("pcs", 1, "", 0, 0)}));
  const auto before = catalogue(inventory);

  ExportDocument document;
  document.tables.push_back(productSheet(inventory.getAllProducts("")));
  const std::string csv = csvText(document);

  // The first shop ends here, so inventory, stock and import are not to be used below; before and
  // csv are copies in memory and stay valid. GoogleTest runs TearDown again after the body, so it
  // has to bear being called twice.
  test::DatabaseTest::TearDown();
  test::TempDir otherHome;
  AppDatabase emptyShop([&] { return otherHome.path(); });
  InventoryService otherInventory(emptyShop);
  StockService otherStock(emptyShop);
  ProductImportService otherImport(emptyShop, otherInventory);
  const ImportPreview preview = otherImport.preview(parseCsv(csv), ImportMode::AddOnly);
  EXPECT_EQ(preview.newCount, 3u);
  EXPECT_EQ(preview.refusedCount, 0u);
  otherImport.apply(preview);
  EXPECT_EQ(catalogue(otherInventory), before);

  // The stock that arrived is on the stock card.
  const auto movements = otherStock.getMovements(std::nullopt);
  ASSERT_EQ(movements.size(), 2u);  // the product with stock 0 needs no line
  // Looked up by code, so the test does not depend on the order in which the stock card lists its
  // lines.
  const auto noodles = std::find_if(movements.begin(), movements.end(),
                                    [](const StockMovementModel& m) { return m.product_code == "IG001"; });
  ASSERT_NE(noodles, movements.end());
  EXPECT_EQ(noodles->movement_type, kMovementImport);
  // The product is new in this shop, so its card starts at 0 and the whole 200 arrives as one
  // movement.
  EXPECT_EQ(noodles->stock_before, 0);
  EXPECT_EQ(noodles->stock_after, 200);
}

TEST_F(ProductImportTest, EveryLineGetsItsVerdict) {
  inventory.saveProduct(product("AQ001", "Aqua", 120, 3000, {unit("btl", 1, "AQ001", 4000, 3800)}));
  // The barcode differs from the code on purpose: line N7 uses 8991234, and the reason it gets
  // must name the owner by its code, BR001.
  inventory.saveProduct(product("BR001", "Beras", 25, 66000, {unit("sak", 1, "8991234", 72000, 70000)}));
  const std::string csv =
      "Kode,Nama Barang,Satuan Dasar,Harga Modal,Stok,Satuan 1,Isi 1,Barcode 1,Harga Ecer 1,Harga Grosir 1,"
      "Satuan 2,Isi 2,Barcode 2,Harga Ecer 2\n"
      "N1,Kopi,sachet,\"1.500\",10,sachet,1,N1,2000,,renceng,10,N1-R,19000\n"  // new; thousands written the shop's way
      "aq001,Aqua 600,btl,3100,,btl,1,AQ001,4200,4000,,,,\n"                   // update, code ignores case
      ",Tanpa Kode,pcs,0,0,pcs,1,,1000,,,,,\n"
      "N2,,pcs,0,0,pcs,1,,1000,,,,,\n"
      "N3,Gula,kg,abc,0,kg,1,,1000,,,,,\n"
      "N4,Teh,pcs,0,0,pcs,1,,1000,,dus,1,,5000\n"
      "N5,Teh,pcs,0,0,pcs,1,,1000,,dus,\"0,5\",,5000\n"
      "N1,Kopi lagi,pcs,0,0,pcs,1,,1000,,,,,\n"
      "N6,Susu,pcs,0,0,pcs,1,N1-R,1000,,,,,\n"
      "N7,Susu,pcs,0,0,pcs,1,8991234,1000,,,,,\n"
      "N8,Mahal,pcs,0,0,pcs,1,,1000000000000000,,,,,\n"
      "N9,Tanpa Satuan,pcs,0,0,,,,,,,,,\n"
      "N10,\"=cmd|' /C calc'!A0\",pcs,0,0,pcs,1,,1000,,,,,\n";
  const ImportPreview preview = previewOf(csv);
  // One pair for each of the thirteen data lines, in file order. N4 and N5 give the pack a size of
  // 1 and of 0.5, both refused because a pack must hold more than 1. N6 clashes with the second
  // barcode of N1 inside the file, N7 with a product already stored.
  EXPECT_THAT(verdicts(preview),
              ElementsAre(Pair("Baru", ""), Pair("Perbarui", ""), Pair("Ditolak", "Kode kosong."),
                          Pair("Ditolak", "Nama barang kosong."), Pair("Ditolak", "Harga Modal harus berupa angka."),
                          Pair("Ditolak", "Isi 2 (dus) harus lebih dari 1 untuk satuan kemasan."),
                          Pair("Ditolak", "Isi 2 (dus) harus lebih dari 1 untuk satuan kemasan."),
                          Pair("Ditolak", "Kode N1 sudah ada di baris 2."),
                          Pair("Ditolak", "Barcode N1-R sudah dipakai di baris 2."),
                          Pair("Ditolak", "Barcode 8991234 sudah dipakai barang BR001."),
                          Pair("Ditolak", "Harga Ecer 1 terlalu besar (maksimal 999.999.999.999)."),
                          Pair("Ditolak", "Belum ada satuan jual (kolom Satuan 1)."), Pair("Baru", "")));
  EXPECT_EQ(preview.rows[0].line, 2);
  EXPECT_EQ(preview.rows[0].product.cost_price, 1500);
  EXPECT_EQ(preview.rows[0].product.units[0].price_member, 2000);     // blank wholesale is the retail price
  EXPECT_EQ(preview.rows.back().product.name, "=cmd|' /C calc'!A0");  // plain text, nothing runs it
  EXPECT_EQ(preview.newCount, 2u);
  EXPECT_EQ(preview.updateCount, 1u);
  // The counts cover the whole file: 2 new, 1 update and 10 refused make 13 lines.
  EXPECT_EQ(preview.refusedCount, 10u);

  // The same file in the other mode: the line for aq001, an update before, is now passed over with
  // a reason instead of being refused.
  const ImportPreview addOnly = previewOf(csv, ImportMode::AddOnly);
  EXPECT_THAT(verdicts(addOnly)[1], Pair("Dilewati", "Kode sudah ada di daftar barang."));
  EXPECT_EQ(addOnly.updateCount, 0u);
}

TEST_F(ProductImportTest, FileWithoutHeaderIsRefused) { EXPECT_THROW(previewOf("A1;Kopi;pcs\n"), AppError); }

TEST_F(ProductImportTest, UpdateKeepsBlankStockAndWritesAChangedOneToTheStockCard) {
  inventory.saveProduct(product("A", "Lama", 7, 100, {unit("pcs", 1, "A", 150, 150)}));
  inventory.saveProduct(product("B", "Lama B", 3, 100, {unit("pcs", 1, "B", 150, 150)}));
  // With semicolons between the columns the stock "9,5" needs no quotes, and its comma is read as
  // the decimal sign. Product A leaves the stock blank, which means unchanged, not 0.
  const auto preview = previewOf(
      "Kode;Nama Barang;Satuan Dasar;Harga Modal;Stok;Satuan 1;Isi 1;Barcode 1;Harga Ecer 1;Harga Grosir 1\n"
      "A;Baru A;pcs;120;;pcs;1;A;200;180\n"
      "B;Baru B;pcs;120;9,5;pcs;1;B;200;180\n");
  const ImportResult result = import.apply(preview);
  EXPECT_EQ(result.updated, 2u);
  const auto products = inventory.getAllProducts("");
  ASSERT_EQ(products.size(), 2u);
  EXPECT_EQ(products[0].name, "Baru A");
  EXPECT_EQ(products[0].stock_base, 7);
  EXPECT_EQ(products[0].units.at(0).price_general, 200);
  EXPECT_EQ(products[1].stock_base, 9.5);
  const auto movements = stock.getMovements(std::nullopt);
  // One movement in all: saving the two products above wrote none, and A with its blank stock adds
  // none. The one for B goes from 3 to 9.5, a change of 6.5.
  ASSERT_EQ(movements.size(), 1u);
  EXPECT_EQ(movements[0].product_code, "B");
  EXPECT_EQ(movements[0].stock_before, 3);
  EXPECT_EQ(movements[0].qty_change, 6.5);
}

TEST_F(ProductImportTest, CancelOrFailureLeavesTheCatalogueAsItWas) {
  std::string csv = "Kode;Nama Barang;Satuan 1;Harga Ecer 1;Stok\n";
  // The codes run from K0 to K999, so the product stored further down as K999 clashes with the
  // last line of this file.
  for (int i = 0; i < 1000; ++i) csv += "K" + std::to_string(i) + ";Barang " + std::to_string(i) + ";pcs;1000;5\n";
  const auto preview = previewOf(csv);
  ASSERT_EQ(preview.newCount, 1000u);

  std::atomic<bool> cancel{false};
  // The flag is raised from the progress callback, so the cancel arrives while the import is
  // already running, not before it starts. The import answers it with ExportCancelled.
  EXPECT_THROW(import.apply(
                   preview, [&](double) { cancel = true; }, &cancel),
               ExportCancelled);
  EXPECT_EQ(count("SELECT COUNT(*) FROM products"), 0);

  // A product stored with one of the codes after the preview makes the
  // import fail on its unique code: nothing of it stays.
  inventory.saveProduct(product("K999", "Sudah ada", 1, 1, {unit("pcs", 1, "", 1, 1)}));
  EXPECT_ANY_THROW(import.apply(preview));
  EXPECT_EQ(count("SELECT COUNT(*) FROM products"), 1);
  // Each line brings a stock of 5, so an import that kept part of its work could leave movements
  // behind as well as products.
  EXPECT_EQ(count("SELECT COUNT(*) FROM stock_movements"), 0);
}

TEST_F(ProductImportTest, TemplateImportsAsOneNewProduct) {
  // The template goes through the same CSV writer and reader as a real file, so a column title
  // changed on one side alone shows up here.
  const auto preview = previewOf(csvText(ProductImportService::templateDocument()));
  EXPECT_THAT(verdicts(preview), ElementsAre(Pair("Baru", "")));
  EXPECT_EQ(preview.rows[0].product.units.size(), 2u);
}

}  // namespace
}  // namespace dagamo

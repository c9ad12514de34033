/*
 * Turns parsed CSV data into catalogue products in two separate steps. preview() only reads: it
 * indexes the stored products by code and unit barcode, walks the data rows below the header and
 * gives each one a verdict, with the stored id and stock filled in for an update. apply() takes
 * that preview and writes the New and Update rows through InventoryService inside one transaction,
 * so it relies on the ids and stock figures preview() put there. Codes and barcodes are compared
 * in lower case throughout, on both the file's side and the catalogue's.
 */
#include "features/inventory/services/product_import_service.h"

#include <unordered_map>

#include "core/utils/text.h"
#include "features/inventory/models/product_sheet.h"
#include "shared/export/export_writer.h"
#include "shared/stock/stock_ledger.h"

namespace dagamo {
namespace {

// How many saved products lie between two looks at the cancel flag and two progress reports. With
// 600 accepted rows that is after 250 and 500, then once more after the loop.
constexpr size_t kProgressEvery = 250;

}  // namespace

// Refused leaves the switch and shares the final return, which also gives a value outside the
// enumerators a text.
std::string importVerdictText(ImportVerdict verdict) {
  switch (verdict) {
    case ImportVerdict::New:
      return "Baru";
    case ImportVerdict::Update:
      return "Perbarui";
    case ImportVerdict::Skip:
      return "Dilewati";
    case ImportVerdict::Refused:
      break;
  }
  return "Ditolak";
}

// Built on the first call; it keeps references to the two other singletons, not copies.
ProductImportService& ProductImportService::instance() {
  static ProductImportService service(AppDatabase::instance(), InventoryService::instance());
  return service;
}

// The checks run in a fixed order and the first that applies decides: a read error, a code
// repeated in the file, a stored code in AddOnly mode, then barcodes. Only rows that pass them all
// become New or Update.
ImportPreview ProductImportService::preview(const CsvData& data, ImportMode mode) {
  const ProductSheetLayout layout = findProductSheetLayout(data);

  // Codes and barcodes are compared ignoring ASCII case, as the scanner finds them.
  std::unordered_map<std::string, ProductModel> stored;         // code -> product
  std::unordered_map<std::string, std::string> storedBarcodes;  // barcode -> product code
  for (auto& product : inventory_.getAllProducts("")) {
    for (const auto& unit : product.units)
      if (!trim(unit.barcode).empty()) storedBarcodes.emplace(toLowerAscii(trim(unit.barcode)), product.code);
    // The key is made before the product is moved into the map, because its code can't be relied
    // on after the move.
    std::string key = toLowerAscii(product.code);
    stored.emplace(std::move(key), std::move(product));
  }
  std::unordered_map<std::string, int> codesInFile, barcodesInFile;  // -> line

  ImportPreview preview;
  preview.encoding = data.encoding;
  preview.rows.reserve(data.rows.size());
  // Rows up to and including the header are passed over: with the header at index 2, reading
  // starts at index 3.
  for (size_t r = static_cast<size_t>(layout.headerIndex) + 1; r < data.rows.size(); ++r) {
    ProductSheetRow read = readProductSheetRow(data.rows[r], layout);
    ImportPreviewRow row;
    row.line = read.line;
    row.code = read.code;
    row.name = read.name;
    row.stockGiven = read.stockGiven;
    row.product = std::move(read.product);
    // Moves the row into the preview, so it has to be the last use of `row` in an iteration.
    // Everything the row needs, such as id and storedStock, is set before the call.
    const auto finish = [&](ImportVerdict verdict, std::string reason = {}) {
      row.verdict = verdict;
      row.reason = std::move(reason);
      preview.rows.push_back(std::move(row));
    };
    if (!read.error.empty()) {
      finish(ImportVerdict::Refused, read.error);
      continue;
    }

    const std::string codeKey = toLowerAscii(row.product.code);
    if (auto seen = codesInFile.find(codeKey); seen != codesInFile.end()) {
      finish(ImportVerdict::Refused, "Kode " + row.code + " sudah ada di baris " + std::to_string(seen->second) + ".");
      continue;
    }
    const auto existing = stored.find(codeKey);
    if (existing != stored.end() && mode == ImportMode::AddOnly) {
      // A skipped code is remembered too, so its second appearance in the file is refused as a
      // repeat instead of skipped again.
      codesInFile.emplace(codeKey, row.line);
      finish(ImportVerdict::Skip, "Kode sudah ada di daftar barang.");
      continue;
    }

    std::string refusal;
    for (const auto& unit : row.product.units) {
      const std::string barcode = toLowerAscii(trim(unit.barcode));
      if (barcode.empty()) continue;
      if (auto seen = barcodesInFile.find(barcode); seen != barcodesInFile.end()) {
        refusal = "Barcode " + unit.barcode + " sudah dipakai di baris " + std::to_string(seen->second) + ".";
        break;
      }
      // A barcode stored under the row's own code is no clash: an update may keep the barcodes its
      // product already has.
      if (auto owner = storedBarcodes.find(barcode);
          owner != storedBarcodes.end() && toLowerAscii(owner->second) != codeKey) {
        refusal = "Barcode " + unit.barcode + " sudah dipakai barang " + owner->second + ".";
        break;
      }
    }
    if (!refusal.empty()) {
      finish(ImportVerdict::Refused, refusal);
      continue;
    }

    // Code and barcodes are claimed only once the whole row has passed, so a refused row blocks no
    // later one.
    codesInFile.emplace(codeKey, row.line);
    for (const auto& unit : row.product.units)
      if (!trim(unit.barcode).empty()) barcodesInFile.emplace(toLowerAscii(trim(unit.barcode)), row.line);
    // Reached with a stored product only in AddOrUpdate mode, as AddOnly has skipped such rows
    // above. The id makes the save an update instead of an insert.
    if (existing != stored.end()) {
      row.product.id = existing->second.id;
      row.storedStock = existing->second.stock_base;
      finish(ImportVerdict::Update);
    } else {
      finish(ImportVerdict::New);
    }
  }
  for (const auto& row : preview.rows) {
    switch (row.verdict) {
      case ImportVerdict::New:
        ++preview.newCount;
        break;
      case ImportVerdict::Update:
        ++preview.updateCount;
        break;
      case ImportVerdict::Skip:
        ++preview.skipCount;
        break;
      case ImportVerdict::Refused:
        ++preview.refusedCount;
        break;
    }
  }
  return preview;
}

// Works on a copy of each accepted product and leaves the preview unchanged. An exception from a
// save, a stock change or a cancel leaves the lambda and ends the whole import, not just one row.
ImportResult ProductImportService::apply(const ImportPreview& preview, const std::function<void(double)>& progress,
                                         const std::atomic<bool>* cancel) {
  database_.ensureTable(Table::StockMovements);
  SQLite::Database& db = database_.database();
  // At least 1, so the progress division never has a zero divisor.
  const size_t total = std::max<size_t>(preview.newCount + preview.updateCount, 1);
  const std::string note = "Impor dari file";
  return inTransaction(db, [&] {
    // Thousands of rows: each statement is prepared once, not once per row.
    StatementCache statements(db);
    ImportResult result;
    size_t done = 0;
    for (const auto& row : preview.rows) {
      if (row.verdict != ImportVerdict::New && row.verdict != ImportVerdict::Update) continue;
      ProductModel product = row.product;
      // The file's figure is kept before stock_base is overwritten. An update from 12 to 20 saves
      // the product with 12, then writes the change to 20; a new product starts at 0.
      const double wanted = product.stock_base;
      // The stock is set through the stock card, from what is stored now.
      product.stock_base = row.verdict == ImportVerdict::Update ? row.storedStock : 0;
      product.id = inventory_.saveProduct(product, statements);
      // A new product with stock 0 gets no stock change, nor does an update whose file gives no
      // stock or the same figure as before.
      const bool setStock =
          row.verdict == ImportVerdict::New ? wanted != 0 : row.stockGiven && wanted != row.storedStock;
      if (setStock) writeStockChange(statements, kMovementImport, note, product, wanted);
      ++(row.verdict == ImportVerdict::New ? result.added : result.updated);
      if (++done % kProgressEvery == 0) {
        if (cancel && cancel->load()) throw ExportCancelled();
        if (progress) progress(static_cast<double>(done) / static_cast<double>(total));
      }
    }
    // The last chance to cancel before the work is kept, and the only one for an import of fewer
    // than 250 products.
    if (cancel && cancel->load()) throw ExportCancelled();
    if (progress) progress(1.0);
    return result;
  });
}

// One product with a base unit and a pack of 40, so the stock of 200 equals five packs. The base
// unit may carry the product's own code as its barcode; the pack needs a different one.
ExportDocument ProductImportService::templateDocument() {
  ProductModel example;
  example.code = "IG001";
  example.name = "Indomie Goreng";
  example.base_unit = "bks";
  example.stock_base = 200;
  example.cost_price = 2900;
  example.units = {{std::nullopt, std::nullopt, "bks", 1, "IG001", 3500, 3300},
                   {std::nullopt, std::nullopt, "dus", 40, "IG001-DUS", 124000, 120000}};
  ExportDocument document;
  document.tables.push_back(productSheet({example}));
  return document;
}

}  // namespace dagamo

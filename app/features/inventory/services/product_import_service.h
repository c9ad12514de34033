#pragma once
// ProductImportService: products from a spreadsheet's CSV into the catalogue.
// First a preview that gives every line its verdict (new, update, skipped or
// refused with the reason), then the import of the accepted lines in one
// transaction: all of them or, on any failure or cancel, none. Stock set by
// an import is written to the stock card.

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "core/database/app_database.h"
#include "features/inventory/services/inventory_service.h"
#include "shared/export/csv_reader.h"
#include "shared/export/export_table.h"
#include "shared/product/product_model.h"

namespace dagamo {

enum class ImportMode {
  AddOnly,      // "hanya tambah yang baru": a code already in the catalogue is skipped
  AddOrUpdate,  // "perbarui yang sudah ada (berdasarkan kode)"
};

enum class ImportVerdict { New, Update, Skip, Refused };

// "Baru", "Perbarui", "Dilewati", "Ditolak"
std::string importVerdictText(ImportVerdict verdict);

struct ImportPreviewRow {
  int line = 0;
  std::string code;
  std::string name;
  ImportVerdict verdict = ImportVerdict::Refused;
  std::string reason;    // why it is refused or skipped
  ProductModel product;  // what is saved (with the stored id for an update)
  bool stockGiven = false;
  double storedStock = 0;  // an update's stock before the import
};

struct ImportPreview {
  std::string encoding;
  std::vector<ImportPreviewRow> rows;
  size_t newCount = 0, updateCount = 0, skipCount = 0, refusedCount = 0;

  bool canImport() const { return newCount + updateCount > 0; }
};

struct ImportResult {
  size_t added = 0, updated = 0;
};

class ProductImportService {
 public:
  ProductImportService(AppDatabase& database, InventoryService& inventory)
      : database_(database), inventory_(inventory) {}

  // The process-wide service over the process-wide catalogue.
  static ProductImportService& instance();

  // Every data line of the file with its verdict against the catalogue as it
  // is now. Throws AppError when the file has no header row.
  ImportPreview preview(const CsvData& data, ImportMode mode);

  // Saves the new and updated products of the preview in one transaction.
  // `progress` gets 0..1; a raised `cancel` rolls everything back and throws
  // ExportCancelled, a failure rolls back and throws it on.
  ImportResult apply(const ImportPreview& preview, const std::function<void(double)>& progress = {},
                     const std::atomic<bool>* cancel = nullptr);

  // A template file: the columns of the products export and one example.
  static ExportDocument templateDocument();

 private:
  AppDatabase& database_;
  InventoryService& inventory_;
};

}  // namespace dagamo

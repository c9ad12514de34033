#pragma once
// InventoryService: the catalogue's single access path — listing and searching
// products with their sale units, the scan lookup of the point of sale, saving
// a product together with its units, deleting, and seeding sample goods.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/database/app_database.h"
#include "features/inventory/models/product_model.h"

namespace dagamo {

class InventoryService {
 public:
  explicit InventoryService(AppDatabase& database) : database_(database) {}

  // The process-wide service over AppDatabase::instance().
  static InventoryService& instance();

  // Products whose code or name contains the trimmed query (SQLite LIKE: "%"
  // and "_" act as wildcards, ASCII case ignored), ordered by name; a blank
  // query lists every product. Each product carries its units by conversion.
  std::vector<ProductModel> getAllProducts(const std::string& query);

  // The scan path: a unit whose barcode, or whose product's code, equals the
  // trimmed text (ASCII case ignored; the smallest conversion wins); otherwise
  // the first product of the name/code search in its smallest unit. Nothing
  // for a blank text, or when that first product has no units.
  std::optional<std::pair<ProductModel, ProductUnitModel>> findByBarcodeOrQuery(const std::string& text);

  // Inserts (no id) or updates the product and replaces all its units, in one
  // transaction: on any failure (e.g. a duplicate code) nothing of it remains.
  // Returns the product's id. With txnExecutor the work runs on the caller's
  // open transaction (an import of many products), whose rollback undoes it.
  int64_t saveProduct(const ProductModel& product, SQLite::Database* txnExecutor = nullptr);

  // Deletes the product row only; its unit rows stay but are never read again.
  void deleteProduct(int64_t id);

  // Stores the three sample products when the catalogue is empty.
  void seedInitialDataIfEmpty();

 private:
  AppDatabase& database_;
};

}  // namespace dagamo

#pragma once
// InventoryService: the catalogue's single access path — listing and searching
// products with their sale units, the scan lookup of the point of sale, saving
// a product together with its units, deleting, and seeding sample goods.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/database/app_database.h"
#include "core/database/row.h"
#include "shared/product/product_model.h"

namespace dagamo {

// A code or barcode of one product that another product also uses as its
// code or as a unit barcode: a scan of it rings up whichever the lookup
// prefers, so the owner has to give one of them another barcode.
struct BarcodeClash {
  std::string barcode;    // as this product holds it
  std::string otherCode;  // the other product
  std::string otherName;

  bool operator==(const BarcodeClash&) const = default;
};

class InventoryService {
 public:
  explicit InventoryService(AppDatabase& database) : database_(database) {}

  // The process-wide service over AppDatabase::instance().
  static InventoryService& instance();

  // Products whose code or name contains the trimmed query (SQLite LIKE: "%"
  // and "_" act as wildcards, ASCII case ignored), ordered by name (then id); a blank
  // query lists every product. Each product carries its units by conversion.
  std::vector<ProductModel> getAllProducts(const std::string& query);
  // One page of that list: at most `limit` products from position `offset`
  // (0 is the first). Equal names go by id, so that pages read one after
  // the other neither repeat nor skip a product.
  std::vector<ProductModel> getProductsPage(const std::string& query, int64_t offset, int64_t limit);

  // The scan path: a unit whose barcode, or whose product's code, equals the
  // trimmed text (ASCII case ignored; the smallest conversion wins); otherwise
  // the first product of the name/code search in its smallest unit. Nothing
  // for a blank text, or when that first product has no units.
  std::optional<std::pair<ProductModel, ProductUnitModel>> findByBarcodeOrQuery(const std::string& text);

  // Inserts (no id) or updates the product and replaces all its units, in one
  // transaction: on any failure (e.g. a duplicate code) nothing of it remains.
  // Refused before anything is written, with an AppError naming the other
  // product or unit: a code or unit barcode that another product already uses
  // as its code or a unit barcode (compared as the scan lookup compares:
  // ASCII case ignored), two units of the product with one barcode, and a
  // pack whose barcode is the product's own code (a scan of the code rings
  // up the smallest unit, never that pack).
  // Returns the product's id. With txnExecutor the work runs on the caller's
  // open transaction (an import of many products), whose rollback undoes it.
  int64_t saveProduct(const ProductModel& product, SQLite::Database* txnExecutor = nullptr);
  // The same on the caller's open transaction, with statements prepared once
  // for many products (an import of thousands).
  int64_t saveProduct(const ProductModel& product, StatementCache& transaction);

  // Every product whose code or a unit barcode another product also uses,
  // by product id, with each clash (by barcode, then the other's name).
  // Products without a clash are absent. One read of every code and barcode
  // (not one per product), then the code and name of the few products involved.
  std::unordered_map<int64_t, std::vector<BarcodeClash>> findBarcodeClashes();

  // Deletes the product row only; its unit rows stay but are never read again.
  void deleteProduct(int64_t id);

  // Stores the three sample products when the catalogue is empty.
  void seedInitialDataIfEmpty();

 private:
  AppDatabase& database_;
};

}  // namespace dagamo

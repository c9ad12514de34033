#include "features/inventory/services/inventory_service.h"

#include <algorithm>
#include <stdexcept>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "core/database/row.h"
#include "core/utils/app_error.h"
#include "core/utils/text.h"

namespace dagamo {
namespace {

// product_units is searched by product_id and by barcode through the
// indexes the database module adds on every open (the first-open tables
// themselves are fixed).

constexpr const char* kProductColumns = "id, code, name, base_unit, stock_base, cost_price";
constexpr const char* kUnitColumns = "id, product_id, unit_name, conversion_qty, barcode, price_general, price_member";

// Reads a row selected with kProductColumns; units are attached later.
ProductModel productAt(SQLite::Statement& s) {
  ProductModel p;
  p.id = optionalIntAt(s, 0);
  p.code = requireTextAt(s, 1, "code");
  p.name = requireTextAt(s, 2, "name");
  p.base_unit = requireTextAt(s, 3, "base_unit");
  p.stock_base = requireNumberAt(s, 4, "stock_base");
  p.cost_price = requireNumberAt(s, 5, "cost_price");
  return p;
}

// Reads a row selected with kUnitColumns.
ProductUnitModel unitAt(SQLite::Statement& s) {
  ProductUnitModel u;
  u.id = optionalIntAt(s, 0);
  u.product_id = optionalIntAt(s, 1);
  u.unit_name = requireTextAt(s, 2, "unit_name");
  u.conversion_qty = requireNumberAt(s, 3, "conversion_qty");
  u.barcode = textOrEmptyAt(s, 4);
  u.price_general = requireNumberAt(s, 5, "price_general");
  u.price_member = requireNumberAt(s, 6, "price_member");
  return u;
}

// Units arrive in row-id order (the order of a plain table scan). Each one is
// placed after every unit of smaller or equal conversion, so equal
// conversions keep that order, which is what "ORDER BY conversion_qty" gives
// on this table. A product has a handful of units: an insertion is cheaper
// than sorting afterwards.
void insertByConversion(std::vector<ProductUnitModel>& units, ProductUnitModel unit) {
  auto at =
      std::upper_bound(units.begin(), units.end(), unit.conversion_qty,
                       [](double conversion, const ProductUnitModel& u) { return conversion < u.conversion_qty; });
  units.insert(at, std::move(unit));
}

// The products of the catalogue search, in name order (equal names by id,
// so that pages follow each other without a gap or a repeat), without
// units; only `limit` of them from `offset` when given (SQLite then keeps
// only those while it sorts, instead of sorting every match).
std::vector<ProductModel> readMatchingProducts(SQLite::Database& db, const std::string& query,
                                               std::optional<int64_t> limit = std::nullopt, int64_t offset = 0) {
  std::string sql = std::string("SELECT ") + kProductColumns + " FROM products";
  if (!query.empty()) sql += " WHERE code LIKE ? OR name LIKE ?";
  sql += " ORDER BY name ASC, id ASC";
  if (limit) sql += " LIMIT ? OFFSET ?";
  SQLite::Statement s(db, sql);
  int at = 1;
  if (!query.empty()) {
    const std::string pattern = "%" + query + "%";
    s.bind(at++, pattern);
    s.bind(at++, pattern);
  }
  if (limit) {
    s.bind(at++, *limit);
    s.bind(at, offset);
  }
  std::vector<ProductModel> products;
  while (s.executeStep()) products.push_back(productAt(s));
  return products;
}

// What one look-up of a product's units in the index on product_units
// (product_id) costs, in rows of a plain scan of the table: measured on
// 600,000 units, one look-up of three units took as long as reading about
// thirty rows in a scan.
constexpr int64_t kUnitLookupCostInScannedRows = 32;

// Attaches to each product all of its units: by one look-up per product in
// the index on product_id while the products are few (a search), by one scan
// of the whole table when they are many (a blank search over a big
// catalogue), whichever reads less.
void attachUnits(SQLite::Database& db, std::vector<ProductModel>& products) {
  if (products.empty()) return;
  // The highest row id tells the table's size without counting it.
  SQLite::Statement size(db, "SELECT COALESCE(MAX(id), 0) FROM product_units");
  const int64_t unitRows = size.executeStep() ? size.getColumn(0).getInt64() : 0;
  if (static_cast<int64_t>(products.size()) * kUnitLookupCostInScannedRows < unitRows) {
    SQLite::Statement s(db,
                        std::string("SELECT ") + kUnitColumns + " FROM product_units WHERE product_id = ? ORDER BY id");
    for (ProductModel& product : products) {
      if (!product.id) continue;
      s.reset();
      s.bind(1, *product.id);
      while (s.executeStep()) insertByConversion(product.units, unitAt(s));
    }
    return;
  }

  std::unordered_map<int64_t, size_t> indexById;
  indexById.reserve(products.size());
  for (size_t i = 0; i < products.size(); ++i)
    if (products[i].id) indexById.emplace(*products[i].id, i);

  SQLite::Statement s(db, std::string("SELECT ") + kUnitColumns + " FROM product_units ORDER BY id");
  while (s.executeStep()) {
    SQLite::Column productId = s.getColumn(1);
    if (!productId.isInteger()) continue;  // NOT NULL INTEGER in practice; a product id is always an integer
    auto found = indexById.find(productId.getInt64());
    if (found == indexById.end()) continue;
    insertByConversion(products[found->second].units, unitAt(s));
  }
}

// All units of one product, by conversion.
std::vector<ProductUnitModel> unitsOfProduct(SQLite::Database& db, int64_t productId) {
  SQLite::Statement s(db,
                      std::string("SELECT ") + kUnitColumns + " FROM product_units WHERE product_id = ? ORDER BY id");
  s.bind(1, productId);
  std::vector<ProductUnitModel> units;
  while (s.executeStep()) insertByConversion(units, unitAt(s));
  return units;
}

std::optional<ProductModel> productById(SQLite::Database& db, int64_t id) {
  SQLite::Statement s(db, std::string("SELECT ") + kProductColumns + " FROM products WHERE id = ?");
  s.bind(1, id);
  if (!s.executeStep()) return std::nullopt;
  return productAt(s);
}

// Ids of the products whose code equals `text` when ASCII case is ignored
// (the meaning of LOWER(code) = LOWER(text) without ICU): one look-up in the
// index on code COLLATE NOCASE. Two products may differ only in case (the
// UNIQUE constraint compares case-sensitively): both match.
std::vector<int64_t> productIdsWithCode(SQLite::Database& db, const std::string& text) {
  std::vector<int64_t> ids;
  SQLite::Statement s(db, "SELECT id FROM products WHERE code = ? COLLATE NOCASE");
  s.bind(1, text);
  while (s.executeStep()) ids.push_back(s.getColumn(0).getInt64());
  return ids;
}

bool productExists(SQLite::Database& db, int64_t id) {
  SQLite::Statement s(db, "SELECT 1 FROM products WHERE id = ?");
  s.bind(1, id);
  return s.executeStep();
}

void insertUnits(StatementCache& statements, const std::vector<ProductUnitModel>& units, int64_t productId) {
  for (const auto& unit : units) insertRow(statements, "product_units", unit.toMap(productId));
}

// ---- One barcode, one product ------------------------------------------------
// The scan lookup compares codes and barcodes with ASCII case ignored
// (COLLATE NOCASE, LOWER without ICU): so do the checks below.

std::string scanKey(const std::string& text) { return toLowerAscii(text); }

// Whether `unit` (none: the product row itself) stands for the product's
// code: the base unit's barcode is the code as typed.
bool isOwnCode(const ProductModel& product, const ProductUnitModel* unit) {
  return !unit || scanKey(unit->barcode) == scanKey(product.code);
}

// How a message names one of the product's own codes.
std::string ownLabel(const ProductModel& product, const ProductUnitModel* unit) {
  if (isOwnCode(product, unit)) return "Kode \"" + product.code + "\"";
  return "Barcode \"" + unit->barcode + "\" (satuan " + unit->unit_name + ")";
}

// Two units of one product with one barcode, or a pack carrying the
// product's code: a scan could never reach the pack it is meant for.
void refuseClashesWithinProduct(const ProductModel& product) {
  if (product.units.empty()) return;
  const std::string code = scanKey(product.code);
  double smallest = product.units.front().conversion_qty;
  for (const auto& unit : product.units) smallest = std::min(smallest, unit.conversion_qty);
  for (size_t i = 0; i < product.units.size(); ++i) {
    const ProductUnitModel& unit = product.units[i];
    if (unit.barcode.empty()) continue;
    const std::string key = scanKey(unit.barcode);
    if (key == code && unit.conversion_qty > smallest)
      throw AppError("Barcode satuan " + unit.unit_name + " \"" + unit.barcode +
                     "\" sama dengan kode barang ini, padahal pindaian kode menjual satuan terkecil. Gunakan "
                     "barcode lain untuk satuan " +
                     unit.unit_name + ".");
    for (size_t k = 0; k < i; ++k)
      if (scanKey(product.units[k].barcode) == key)
        throw AppError("Barcode \"" + unit.barcode + "\" dipakai dua kali pada barang ini (satuan " +
                       product.units[k].unit_name + " dan " + unit.unit_name +
                       "). Setiap satuan perlu barcode sendiri.");
  }
}

// A code or barcode of another product that one of this product's codes
// equals: the other product, and how it uses the text.
struct ForeignUse {
  std::string key;
  std::string otherCode;
  std::string otherName;
  std::string otherUnit;  // "" when it is the other's code
};

std::string placeholders(size_t n) {
  std::string list;
  for (size_t i = 0; i < n; ++i) list += i ? ",?" : "?";
  return list;
}

// Refuses the product when another product (not `product.id`) already uses
// its code or one of its unit barcodes as a code or unit barcode. Left-over
// units of deleted products do not count: the scan never finds them.
void refuseClashesWithOtherProducts(StatementCache& statements, const ProductModel& product) {
  std::vector<std::string> keys{scanKey(product.code)};
  for (const auto& unit : product.units)
    if (!unit.barcode.empty() && std::find(keys.begin(), keys.end(), scanKey(unit.barcode)) == keys.end())
      keys.push_back(scanKey(unit.barcode));

  const std::string sql = "SELECT LOWER(code), code, name, '' FROM products WHERE code COLLATE NOCASE IN (" +
                          placeholders(keys.size()) +
                          ") AND id IS NOT ? "
                          "UNION ALL "
                          "SELECT LOWER(pu.barcode), p.code, p.name, pu.unit_name FROM product_units pu "
                          "JOIN products p ON p.id = pu.product_id WHERE pu.barcode COLLATE NOCASE IN (" +
                          placeholders(keys.size()) + ") AND p.id IS NOT ? ORDER BY 2";
  SQLite::Statement& s = statements.get(sql);
  int at = 1;
  for (int pass = 0; pass < 2; ++pass) {
    for (const auto& key : keys) s.bind(at++, key);
    if (product.id)
      s.bind(at++, *product.id);
    else
      s.bind(at++);  // NULL: every product is another one
  }
  std::vector<ForeignUse> uses;
  while (s.executeStep()) {
    ForeignUse use{s.getColumn(0).getString(), s.getColumn(1).getString(), s.getColumn(2).getString(),
                   s.getColumn(3).getString()};
    // A unit barcode that is its product's own code reads as that code.
    if (scanKey(use.otherCode) == use.key) use.otherUnit.clear();
    uses.push_back(std::move(use));
  }
  if (uses.empty()) return;

  // The first of the product's own codes in form order: code, then units.
  for (size_t i = 0; i <= product.units.size(); ++i) {
    const ProductUnitModel* unit = i == 0 ? nullptr : &product.units[i - 1];
    if (unit && unit->barcode.empty()) continue;
    const std::string key = scanKey(unit ? unit->barcode : product.code);
    const auto use =
        std::find_if(uses.begin(), uses.end(), [&](const ForeignUse& candidate) { return candidate.key == key; });
    if (use == uses.end()) continue;
    const std::string where =
        use->otherUnit.empty() ? "sebagai kode barang" : "sebagai barcode satuan " + use->otherUnit;
    throw AppError(ownLabel(product, unit) + " sudah dipakai " + use->otherName + " (" + use->otherCode + ") " + where +
                   ". Gunakan " + (isOwnCode(product, unit) ? "kode" : "barcode") + " lain.");
  }
}

// The checks and writes of saving one product, on an open transaction.
int64_t writeProduct(StatementCache& statements, const ProductModel& product) {
  refuseClashesWithinProduct(product);
  refuseClashesWithOtherProducts(statements, product);
  int64_t productId;
  if (!product.id) {
    productId = insertRow(statements, "products", product.toMap());
  } else {
    productId = *product.id;
    updateRow(statements, "products", product.toMap(), "id = ?", {productId});
    SQLite::Statement& remove = statements.get("DELETE FROM product_units WHERE product_id = ?");
    remove.bind(1, productId);
    remove.exec();
  }
  insertUnits(statements, product.units, productId);
  return productId;
}

struct SampleUnit {
  const char* unit_name;
  double conversion_qty;
  const char* barcode;
  double price_general;
  double price_member;
};

ProductModel sampleProduct(const char* code, const char* name, const char* baseUnit, double stock, double cost,
                           std::initializer_list<SampleUnit> units) {
  ProductModel p;
  p.code = code;
  p.name = name;
  p.base_unit = baseUnit;
  p.stock_base = stock;
  p.cost_price = cost;
  for (const auto& u : units) {
    ProductUnitModel unit;
    unit.unit_name = u.unit_name;
    unit.conversion_qty = u.conversion_qty;
    unit.barcode = u.barcode;
    unit.price_general = u.price_general;
    unit.price_member = u.price_member;
    p.units.push_back(std::move(unit));
  }
  return p;
}

}  // namespace

InventoryService& InventoryService::instance() {
  static InventoryService service(AppDatabase::instance());
  return service;
}

std::vector<ProductModel> InventoryService::getAllProducts(const std::string& query) {
  SQLite::Database& db = database_.database();
  auto products = readMatchingProducts(db, trim(query));
  attachUnits(db, products);
  return products;
}

std::vector<ProductModel> InventoryService::getProductsPage(const std::string& query, int64_t offset, int64_t limit) {
  SQLite::Database& db = database_.database();
  auto products = readMatchingProducts(db, trim(query), std::max<int64_t>(limit, 0), std::max<int64_t>(offset, 0));
  attachUnits(db, products);
  return products;
}

std::optional<std::pair<ProductModel, ProductUnitModel>> InventoryService::findByBarcodeOrQuery(
    const std::string& text) {
  const std::string key = trim(text);
  if (key.empty()) return std::nullopt;
  SQLite::Database& db = database_.database();

  // Candidates: every unit whose barcode equals the text, and every unit of a
  // product whose code equals it (ASCII case ignored on both sides). The
  // smallest conversion wins; among equal conversions the older unit row.
  const std::vector<int64_t> codeIds = productIdsWithCode(db, key);
  const std::unordered_set<int64_t> codeIdSet(codeIds.begin(), codeIds.end());

  std::string sql = std::string("SELECT ") + kUnitColumns + " FROM product_units WHERE barcode = ? COLLATE NOCASE";
  if (!codeIds.empty()) {
    sql += " OR product_id IN (";
    for (size_t i = 0; i < codeIds.size(); ++i) sql += i ? ",?" : "?";
    sql += ")";
  }
  sql += " ORDER BY id";
  SQLite::Statement s(db, sql);
  s.bind(1, key);
  for (size_t i = 0; i < codeIds.size(); ++i) s.bind(static_cast<int>(i) + 2, codeIds[i]);

  std::vector<ProductUnitModel> candidates;  // in row-id order
  while (s.executeStep()) candidates.push_back(unitAt(s));

  std::optional<ProductUnitModel> best;
  for (const auto& unit : candidates) {
    if (best && unit.conversion_qty >= best->conversion_qty) continue;
    // A barcode hit counts only while its product exists (left-over units of
    // a deleted product are never returned); code hits exist by construction.
    const int64_t productId = unit.product_id.value_or(0);
    if (!codeIdSet.count(productId) && !productExists(db, productId)) continue;
    best = unit;
  }

  if (best) {
    const int64_t productId = *best->product_id;
    auto product = productById(db, productId);
    if (!product) return std::nullopt;  // deleted in between; cannot happen on one connection
    if (codeIdSet.count(productId)) {
      // All units of a code-matched product came with the candidates.
      for (const auto& unit : candidates)
        if (unit.product_id == productId) insertByConversion(product->units, unit);
    } else {
      product->units = unitsOfProduct(db, productId);
    }
    return std::make_pair(std::move(*product), std::move(*best));
  }

  // No barcode or code: the first product of the catalogue search, in its
  // smallest unit; nothing when that first product has no units.
  auto products = readMatchingProducts(db, key, 1);
  if (products.empty() || !products.front().id) return std::nullopt;
  ProductModel first = std::move(products.front());
  first.units = unitsOfProduct(db, *first.id);
  if (first.units.empty()) return std::nullopt;
  ProductUnitModel unit = first.units.front();
  return std::make_pair(std::move(first), std::move(unit));
}

int64_t InventoryService::saveProduct(const ProductModel& product, SQLite::Database* txnExecutor) {
  const auto write = [&product](SQLite::Database& db) {
    StatementCache statements(db);
    return writeProduct(statements, product);
  };
  if (txnExecutor) return write(*txnExecutor);
  SQLite::Database& db = database_.database();
  return inTransaction(db, [&] { return write(db); });
}

int64_t InventoryService::saveProduct(const ProductModel& product, StatementCache& transaction) {
  return writeProduct(transaction, product);
}

std::unordered_map<int64_t, std::vector<BarcodeClash>> InventoryService::findBarcodeClashes() {
  SQLite::Database& db = database_.database();
  // One pass over every code and unit barcode, grouped here by the text as
  // the scan folds it. Grouping 150,000 texts inside SQLite sorts them in a
  // temporary b-tree, several times the cost of reading the product list; a
  // hash map costs a fraction of that.
  struct Holder {
    int64_t productId;
    std::string shown;  // the smallest spelling of the text this product holds
  };
  std::unordered_map<std::string, std::vector<Holder>> holders;
  std::unordered_set<int64_t> live;
  SQLite::Statement all(db,
                        "SELECT 0, id, code FROM products "
                        "UNION ALL SELECT 1, product_id, barcode FROM product_units WHERE barcode <> ''");
  while (all.executeStep()) {
    const int64_t productId = all.getColumn(1).getInt64();
    if (all.getColumn(0).getInt() == 0) live.insert(productId);
    std::string shown = all.getColumn(2).getString();
    std::vector<Holder>& list = holders[scanKey(shown)];
    const auto same = std::find_if(list.begin(), list.end(), [&](const Holder& h) { return h.productId == productId; });
    if (same == list.end())
      list.push_back({productId, std::move(shown)});
    else if (shown < same->shown)
      same->shown = std::move(shown);
  }

  // The code and name of each product that takes part in a clash (few).
  std::unordered_map<int64_t, std::pair<std::string, std::string>> described;
  SQLite::Statement codeAndName(db, "SELECT code, name FROM products WHERE id = ?");
  const auto describe = [&](int64_t productId) -> const std::pair<std::string, std::string>& {
    auto [at, added] = described.try_emplace(productId);
    if (added) {
      codeAndName.reset();
      codeAndName.bind(1, productId);
      if (codeAndName.executeStep())
        at->second = {codeAndName.getColumn(0).getString(), codeAndName.getColumn(1).getString()};
    }
    return at->second;
  };

  std::unordered_map<int64_t, std::vector<BarcodeClash>> clashes;
  for (auto& [key, list] : holders) {
    if (list.size() < 2) continue;
    // Units left behind by a deleted product are never scanned: they hold nothing.
    std::erase_if(list, [&](const Holder& h) { return !live.count(h.productId); });
    for (const Holder& mine : list)
      for (const Holder& other : list)
        if (other.productId != mine.productId) {
          const auto& [code, name] = describe(other.productId);
          clashes[mine.productId].push_back({mine.shown, code, name});
        }
  }
  for (auto& [productId, list] : clashes)
    std::sort(list.begin(), list.end(), [](const BarcodeClash& a, const BarcodeClash& b) {
      return std::tuple(scanKey(a.barcode), a.otherName, a.otherCode) <
             std::tuple(scanKey(b.barcode), b.otherName, b.otherCode);
    });
  return clashes;
}

void InventoryService::deleteProduct(int64_t id) {
  SQLite::Statement s(database_.database(), "DELETE FROM products WHERE id = ?");
  s.bind(1, id);
  s.exec();
}

void InventoryService::seedInitialDataIfEmpty() {
  const auto rows = queryRows(database_.database(), "SELECT COUNT(*) as total FROM products");
  const int64_t total = rows.empty() ? 0 : intOr(rows.front(), "total", 0);
  if (total >= 1) return;
  saveProduct(sampleProduct("BR001", "Beras Premium 5 kg", "sak", 25, 66000, {{"sak", 1, "BR001", 72000, 70000}}));
  saveProduct(sampleProduct("IG001", "Indomie Goreng", "bks", 200, 2900,
                            {{"bks", 1, "IG001", 3500, 3300}, {"dus", 40, "IG001-DUS", 124000, 120000}}));
  saveProduct(sampleProduct("AQ001", "Aqua 600 ml", "btl", 120, 3000,
                            {{"btl", 1, "AQ001", 4000, 3800}, {"dus", 24, "AQ001-DUS", 84000, 80000}}));
}

}  // namespace dagamo

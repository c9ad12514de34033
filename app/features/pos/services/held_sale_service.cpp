/*
 * Stores, lists, reloads and deletes parked carts in two tables: one row per sale in held_sales
 * and one per cart line in held_sale_items, tied by held_sale_id. The service methods call
 * ensureTables before their first query, so the SQL can count on both tables. Holding, recalling
 * and discarding run inside inTransaction, which keeps a sale and its lines together, while
 * listing just reads. Rows become structs through heldFromRow and lineFromRow; recall passes
 * those, with freshly read customer and product records, to rebuildHeldSale.
 */
#include "features/pos/services/held_sale_service.h"

#include <map>

#include "core/database/row.h"
#include "core/utils/app_error.h"

namespace dagamo {
namespace {

// Fills the header fields and leaves lines empty; list and recall add them afterwards. A missing
// discount_mode reads as a percentage, while a stored text other than "PERSEN", such as the
// "RUPIAH" that hold writes, reads as an amount.
HeldSale heldFromRow(const Row& row) {
  HeldSale held;
  held.id = optionalInt(row, "id");
  held.held_at = LocalDateTime::parseIsoOrNow(textOr(row, "held_at", ""));
  held.label = textOr(row, "label", "");
  held.customer_id = optionalInt(row, "customer_id");
  held.percent_discount = textOr(row, "discount_mode", "PERSEN") == "PERSEN";
  held.discount_input = textOr(row, "discount_input", "0");
  return held;
}

HeldSaleLine lineFromRow(const Row& row) {
  return {intOr(row, "product_id", 0), textOr(row, "product_name", ""), textOr(row, "unit_name", ""),
          intOr(row, "qty", 1),        numberOr(row, "price", 0),       numberOr(row, "discount", 0)};
}

std::vector<HeldSaleLine> linesOf(SQLite::Database& db, int64_t id) {
  std::vector<HeldSaleLine> lines;
  for (const Row& row : queryRows(db, "SELECT * FROM held_sale_items WHERE held_sale_id = ? ORDER BY id", {id}))
    lines.push_back(lineFromRow(row));
  return lines;
}

// Opens no transaction itself, so callers must wrap it, or a failure between the two deletes would
// leave a sale without its lines. An unknown id deletes nothing and raises no error.
void removeHeld(SQLite::Database& db, int64_t id) {
  SQLite::Statement items(db, "DELETE FROM held_sale_items WHERE held_sale_id = ?");
  items.bind(1, id);
  items.exec();
  SQLite::Statement sale(db, "DELETE FROM held_sales WHERE id = ?");
  sale.bind(1, id);
  sale.exec();
}

}  // namespace

HeldSaleService& HeldSaleService::instance() {
  static HeldSaleService service(AppDatabase::instance());
  return service;
}

void HeldSaleService::ensureTables() {
  database_.ensureTable(Table::HeldSales);
  database_.ensureTable(Table::HeldSaleItems);
}

int64_t HeldSaleService::hold(const HeldSale& sale) {
  if (sale.lines.empty()) throw AppError("Keranjang kosong, tidak ada yang ditahan.");
  ensureTables();
  auto& db = database_.database();
  return inTransaction(db, [&] {
    // Counted before the first insert, so a refusal leaves no row behind.
    if (db.execAndGet("SELECT COUNT(*) FROM held_sales").getInt64() >= kMaxHeldSales)
      throw AppError("Sudah ada " + std::to_string(kMaxHeldSales) +
                     " transaksi ditahan. Panggil atau hapus salah satu dulu (F10 dengan keranjang kosong).");
    const int64_t id = insertRow(db, "held_sales",
                                 {{"held_at", sale.held_at.toIso()},
                                  {"label", sale.label},
                                  {"customer_id", sale.customer_id ? Value{*sale.customer_id} : Value{}},
                                  {"discount_mode", std::string(sale.percent_discount ? "PERSEN" : "RUPIAH")},
                                  {"discount_input", sale.discount_input}});
    for (const HeldSaleLine& line : sale.lines)
      insertRow(db, "held_sale_items",
                {{"held_sale_id", id},
                 {"product_id", line.product_id},
                 {"product_name", line.product_name},
                 {"unit_name", line.unit_name},
                 {"qty", line.qty},
                 {"price", line.price},
                 {"discount", line.discount}});
    return id;
  });
}

std::vector<HeldSale> HeldSaleService::list() {
  ensureTables();
  auto& db = database_.database();
  std::vector<HeldSale> sales;
  for (const Row& row : queryRows(db, "SELECT * FROM held_sales ORDER BY id")) sales.push_back(heldFromRow(row));
  // At most twenty sales of a few lines each: one read of all their lines.
  for (const Row& row : queryRows(db, "SELECT * FROM held_sale_items ORDER BY id")) {
    // Items come in id order, the order hold inserted them, so each sale gets its lines back in
    // cart order.
    const auto owner = optionalInt(row, "held_sale_id");
    for (HeldSale& sale : sales)
      if (sale.id == owner) sale.lines.push_back(lineFromRow(row));
  }
  return sales;
}

RecalledSale HeldSaleService::recall(int64_t id) {
  ensureTables();
  auto& db = database_.database();
  return inTransaction(db, [&] {
    const auto rows = queryRows(db, "SELECT * FROM held_sales WHERE id = ?", {id});
    if (rows.empty()) throw AppError("Transaksi yang ditahan sudah tidak ada.");
    HeldSale held = heldFromRow(rows.front());
    held.lines = linesOf(db, id);

    // Stays empty when no customer was chosen or the customer's record is gone; neither stops the
    // recall.
    std::optional<CustomerModel> customer;
    if (held.customer_id)
      if (const auto found = queryRows(db, "SELECT * FROM customers WHERE id = ?", {*held.customer_id}); !found.empty())
        customer = CustomerModel::fromMap(found.front());
    std::map<int64_t, ProductModel> catalogue;
    for (const HeldSaleLine& line : held.lines) {
      // A product on several lines, say once per unit, is read a single time.
      if (catalogue.count(line.product_id)) continue;
      const auto product = queryRows(db, "SELECT * FROM products WHERE id = ?", {line.product_id});
      // A product no longer in the table stays out of the catalogue, and rebuildHeldSale gets the
      // held line without a match.
      if (product.empty()) continue;
      std::vector<ProductUnitModel> units;
      for (const Row& unit :
           queryRows(db, "SELECT * FROM product_units WHERE product_id = ? ORDER BY conversion_qty", {line.product_id}))
        units.push_back(ProductUnitModel::fromMap(unit));
      catalogue.emplace(line.product_id, ProductModel::fromMap(product.front(), std::move(units)));
    }

    // Deleted in the transaction that read it, so an exception from the rebuild rolls the removal
    // back and the sale stays held.
    removeHeld(db, id);
    return rebuildHeldSale(held, catalogue, customer);
  });
}

void HeldSaleService::discard(int64_t id) {
  ensureTables();
  auto& db = database_.database();
  inTransaction(db, [&] { removeHeld(db, id); });
}

}  // namespace dagamo

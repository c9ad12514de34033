/*
 * Builds the export tables of the stock screen from lists that the caller has already read. Each
 * function declares its columns first and then adds rows whose cells must follow the same order,
 * because a cell belongs to a column by position alone. Changing a column therefore means changing
 * the row chain, the cell count given to ExportRowBuilder and, in the stock sheet, the total row.
 */
#include "features/stock/models/stock_sheets.h"

#include <algorithm>

#include "features/stock/models/stock_card_texts.h"

namespace dagamo {

ExportTable stockSheet(const std::vector<ProductModel>& products) {
  ExportTable table;
  table.sheetName = "Stok";
  table.title = "Posisi Stok & Nilai Aset";
  table.columns = {{"Kode"},
                   {"Nama Barang"},
                   {"Satuan Dasar"},
                   {"Stok", ExportKind::Quantity},
                   {"Harga Modal", ExportKind::Money},
                   {"Nilai Aset", ExportKind::Money}};
  double total = 0;
  for (const auto& p : products) {
    // Same rule as StockSummary::of, so the sheet's total agrees with the asset figure for the
    // same products. A stock of -2 is still exported as -2, but with a value of 0.
    const double value = p.stock_base > 0 ? p.stock_base * p.cost_price : 0;
    total += value;
    table.rows.push_back(ExportRowBuilder(6)
                             .text(p.code)
                             .text(p.name)
                             .text(p.base_unit)
                             .number(p.stock_base)
                             .number(p.cost_price)
                             .number(value)
                             .take());
  }
  // The label and four blanks fill the first five columns, which puts the total under "Nilai
  // Aset". An empty product list still gets this row, with a total of 0.
  table.rows.push_back(
      ExportRowBuilder(6).text("TOTAL NILAI ASET").blank().blank().blank().blank().number(total).take());
  return table;
}

// Takes the list by value because it reverses it in place; the caller's own list keeps its order.
ExportTable stockCardSheet(std::vector<StockMovementModel> movements) {
  std::reverse(movements.begin(), movements.end());  // the service gives the newest first
  ExportTable table;
  table.sheetName = "Kartu Stok";
  table.title = "Kartu Stok";
  table.columns = {{"Waktu", ExportKind::DateTime},
                   {"Kode"},
                   {"Nama Barang"},
                   {"Jenis"},
                   {"Perubahan", ExportKind::Quantity},
                   {"Stok Awal", ExportKind::Quantity},
                   {"Stok Akhir", ExportKind::Quantity},
                   {"Satuan"},
                   {"Keterangan"}};
  // Quantities go out as plain numbers, not as the signed texts of the screen, so they can still
  // be calculated with. A missing product code becomes an empty text, and so does a note of "-",
  // which movementNoteLine also treats as no note.
  for (const auto& m : movements)
    table.rows.push_back(ExportRowBuilder(9)
                             .date(m.created_at)
                             .text(m.product_code.value_or(""))
                             .text(m.product_name)
                             .text(movementTypeLabel(m.movement_type))
                             .number(m.qty_change)
                             .number(m.stock_before)
                             .number(m.stock_after)
                             .text(m.unit_name)
                             .text(m.note == "-" ? std::string() : m.note)
                             .take());
  return table;
}

}  // namespace dagamo

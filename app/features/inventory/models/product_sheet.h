#pragma once
// The products' table, the same for export and import: code, name, base
// unit, cost, stock, then for each sale unit its name, size, barcode, retail
// and wholesale price. A file exported here imports back into the same
// catalogue.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "shared/export/csv_reader.h"
#include "shared/export/export_table.h"
#include "shared/product/product_model.h"

namespace dagamo {

// Unit groups a file always has room for (the product form's three rows).
inline constexpr size_t kSheetUnitGroups = 3;

// The headers: "Kode", "Nama Barang", "Satuan Dasar", "Harga Modal", "Stok",
// then "Satuan 1", "Isi 1", "Barcode 1", "Harga Ecer 1", "Harga Grosir 1", ...
std::vector<ExportColumn> productSheetColumns(size_t unitGroups = kSheetUnitGroups);

// The products as a table: as many unit groups as the product with the most
// units needs, at least three.
ExportTable productSheet(const std::vector<ProductModel>& products);

// A line of a products file read into a product (without id), or the reason
// it is refused. `stockGiven` tells whether the stock cell had a value (an
// update keeps the stored stock when it is blank).
struct ProductSheetRow {
  int line = 0;
  std::string code;  // as written (trimmed), for the preview
  std::string name;
  ProductModel product;
  bool stockGiven = false;
  std::string error;  // "" when the row reads as a product
};

// Where each known column sits in a file; found from the header row by name,
// ignoring case and blanks, in any order. Unknown columns are ignored.
struct ProductSheetLayout {
  int headerIndex = -1;  // index of the header row in CsvData::rows
  std::optional<size_t> code, name, baseUnit, cost, stock;
  struct Group {
    std::optional<size_t> unit, size, barcode, retail, wholesale;
  };
  std::vector<Group> groups;
};

// Finds the header row (the first of the first ten rows with a "Kode" and a
// "Nama Barang" column). Throws AppError when there is none.
ProductSheetLayout findProductSheetLayout(const CsvData& data);

// Reads one data row with the numbers' one rule and limits.
ProductSheetRow readProductSheetRow(const CsvRow& row, const ProductSheetLayout& layout);

}  // namespace dagamo

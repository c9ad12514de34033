/*
 * Writes the product catalogue as a table and reads such a table back, one row at a time. For
 * import, findProductSheetLayout is called first to map headings to column numbers, and
 * readProductSheetRow then uses that layout for each data row. The layout search throws when no
 * heading row fits, whereas a bad data row comes back with its reason in error, so one wrong line
 * does not stop the others. Export and import meet in the heading names: a heading changed in
 * productSheetColumns must still be recognised by the search.
 */
#include "features/inventory/models/product_sheet.h"

#include <algorithm>
#include <cctype>

#include "core/utils/app_error.h"
#include "core/utils/number_entry.h"
#include "core/utils/text.h"

namespace dagamo {
namespace {

// A header reduced to lower-case letters and digits: "Harga Ecer 1" -> "hargaecer1".
std::string headerKey(const std::string& header) {
  std::string key;
  // The loop variable is unsigned because isalnum and tolower are undefined for negative values,
  // which bytes of non-ASCII text can have as plain char.
  for (unsigned char c : header)
    if (std::isalnum(c)) key += static_cast<char>(std::tolower(c));
  return key;
}

// "satuan2" -> {"satuan", 2}; a key without a trailing number gives 0.
std::pair<std::string, size_t> splitGroup(const std::string& key) {
  size_t digits = key.size();
  while (digits > 0 && std::isdigit(static_cast<unsigned char>(key[digits - 1]))) --digits;
  // More than two trailing digits do not count as a group number, so "satuan123" stays whole with
  // 0. This also keeps the value passed to stoul below 100.
  if (digits == key.size() || key.size() - digits > 2) return {key, 0};
  return {key.substr(0, digits), static_cast<size_t>(std::stoul(key.substr(digits)))};
}

std::string cellAt(const CsvRow& row, const std::optional<size_t>& column) {
  // A column the file lacks and a row that ends early both read as blank, so callers need no
  // separate test for either.
  if (!column || *column >= row.fields.size()) return "";
  return fromFormulaGuard(trim(row.fields[*column]));
}

// Groups are counted from 0 in the code and from 1 in the headings.
std::string groupText(size_t group) { return std::to_string(group + 1); }

}  // namespace

std::vector<ExportColumn> productSheetColumns(size_t unitGroups) {
  std::vector<ExportColumn> columns{{"Kode", ExportKind::Text},
                                    {"Nama Barang", ExportKind::Text},
                                    {"Satuan Dasar", ExportKind::Text},
                                    {"Harga Modal", ExportKind::Money},
                                    {"Stok", ExportKind::Quantity}};
  // Five columns per group follow the five fixed ones, so three groups make 20 columns.
  // productSheet fills its cells in exactly this order.
  for (size_t g = 0; g < unitGroups; ++g) {
    const std::string n = " " + groupText(g);
    columns.push_back({"Satuan" + n, ExportKind::Text});
    columns.push_back({"Isi" + n, ExportKind::Quantity});
    columns.push_back({"Barcode" + n, ExportKind::Text});
    columns.push_back({"Harga Ecer" + n, ExportKind::Money});
    columns.push_back({"Harga Grosir" + n, ExportKind::Money});
  }
  return columns;
}

ExportTable productSheet(const std::vector<ProductModel>& products) {
  size_t groups = kSheetUnitGroups;
  for (const auto& p : products) groups = std::max(groups, p.units.size());
  ExportTable table;
  table.sheetName = "Barang";
  table.title = "Daftar Barang";
  table.columns = productSheetColumns(groups);
  table.rows.reserve(products.size());
  for (const auto& p : products) {
    // The row starts at full width with default cells. With three groups, a product with one unit
    // fills 10 of the 20 and the rest stay as they are. The group count is the largest of the
    // list, so c cannot run past the end.
    ExportRow row(table.columns.size());
    size_t c = 0;
    row[c++] = p.code;
    row[c++] = p.name;
    row[c++] = p.base_unit;
    row[c++] = p.cost_price;
    row[c++] = p.stock_base;
    for (const auto& u : p.units) {
      row[c++] = u.unit_name;
      row[c++] = u.conversion_qty;
      row[c++] = u.barcode;
      row[c++] = u.price_general;
      row[c++] = u.price_member;
    }
    table.rows.push_back(std::move(row));
  }
  return table;
}

ProductSheetLayout findProductSheetLayout(const CsvData& data) {
  const int scan = std::min<int>(10, static_cast<int>(data.rows.size()));
  for (int r = 0; r < scan; ++r) {
    // The layout starts afresh for each row, so columns found in a title line above the headings
    // are not mixed into the real ones.
    ProductSheetLayout layout;
    const auto& fields = data.rows[static_cast<size_t>(r)].fields;
    for (size_t c = 0; c < fields.size(); ++c) {
      const std::string key = headerKey(fields[c]);
      if (key == "kode" || key == "kodebarang")
        layout.code = c;
      else if (key == "namabarang" || key == "nama")
        layout.name = c;
      else if (key == "satuandasar")
        layout.baseUnit = c;
      else if (key == "hargamodal" || key == "hargabeli" || key == "hpp")
        layout.cost = c;
      else if (key == "stok")
        layout.stock = c;
      else {
        auto [stem, number] = splitGroup(key);
        if (number < 1 || number > 20) continue;
        // Headings may come in any order: "Satuan 3" ahead of "Satuan 1" grows the list to three
        // at once. A group number with no headings of its own stays empty and reads as blank cells
        // later.
        if (layout.groups.size() < number) layout.groups.resize(number);
        auto& group = layout.groups[number - 1];
        if (stem == "satuan")
          group.unit = c;
        else if (stem == "isi")
          group.size = c;
        else if (stem == "barcode")
          group.barcode = c;
        else if (stem == "hargaecer" || stem == "hargajual")
          group.retail = c;
        else if (stem == "hargagrosir")
          group.wholesale = c;
      }
    }
    if (layout.code && layout.name) {
      layout.headerIndex = r;
      return layout;
    }
  }
  throw AppError("Baris judul kolom tidak ditemukan: file harus memiliki kolom \"Kode\" dan \"Nama Barang\".");
}

ProductSheetRow readProductSheetRow(const CsvRow& row, const ProductSheetLayout& layout) {
  ProductSheetRow out;
  out.line = row.line;
  out.code = cellAt(row, layout.code);
  out.name = cellAt(row, layout.name);
  // Returns a copy of what has been read so far, so a refused row still carries its line, code and
  // name for the preview.
  const auto refuse = [&](const std::string& reason) {
    out.error = reason;
    return out;
  };
  if (out.code.empty()) return refuse("Kode kosong.");
  if (out.name.empty()) return refuse("Nama barang kosong.");

  ProductModel& p = out.product;
  p.code = toUpperAscii(out.code);
  p.name = out.name;
  // Every number is read by the rule and held to the limits of the product form.
  const auto number = [&](const std::string& text, NumberKind kind, const std::string& label) {
    // A bad number is thrown from here and turned into a refusal by the catch below, which spares
    // each caller its own test.
    NumberReading reading = readNumberField(text, kind, label);
    if (!reading.ok()) throw AppError(reading.error);
    return reading.value;
  };
  try {
    p.cost_price = number(cellAt(row, layout.cost), NumberKind::Amount, "Harga Modal");
    const std::string stock = cellAt(row, layout.stock);
    out.stockGiven = !stock.empty();
    p.stock_base = number(stock, NumberKind::Stock, "Stok");

    p.base_unit = cellAt(row, layout.baseUnit);
    for (size_t g = 0; g < layout.groups.size(); ++g) {
      const auto& group = layout.groups[g];
      const std::string unit = cellAt(row, group.unit), size = cellAt(row, group.size),
                        barcode = cellAt(row, group.barcode), retail = cellAt(row, group.retail),
                        wholesale = cellAt(row, group.wholesale);
      // A wholly blank group is skipped and does not end the loop, so groups after a gap are still
      // read.
      if (unit.empty() && size.empty() && barcode.empty() && retail.empty() && wholesale.empty()) continue;
      const std::string n = groupText(g);
      if (unit.empty()) return refuse("Nama Satuan " + n + " kosong.");
      // Without a base unit column or value, the first group in use names the base unit, so the
      // order of the groups matters here.
      if (p.base_unit.empty()) p.base_unit = unit;
      const bool isBase = toLowerAscii(unit) == toLowerAscii(p.base_unit);
      ProductUnitModel u;
      u.unit_name = unit;
      // Only the base unit may leave its size blank, which then means 1. A pack's blank cell goes
      // through the normal reading.
      u.conversion_qty = size.empty() && isBase ? 1 : number(size, NumberKind::Conversion, "Isi " + n);
      if (isBase && u.conversion_qty != 1) return refuse("Isi " + n + " untuk satuan dasar harus 1.");
      if (!isBase && !(u.conversion_qty > 1))
        return refuse("Isi " + n + " (" + unit + ") harus lebih dari 1 untuk satuan kemasan.");
      u.barcode = barcode;
      u.price_general = number(retail, NumberKind::Amount, "Harga Ecer " + n);
      // A blank wholesale price is the retail price, as in the product form.
      u.price_member = wholesale.empty() ? u.price_general : number(wholesale, NumberKind::Amount, "Harga Grosir " + n);
      // The new unit is compared with those accepted before it, ignoring case, so "Dus" after
      // "dus" is refused. Blank barcodes are exempt, as several units may have none.
      for (const auto& other : p.units) {
        if (toLowerAscii(other.unit_name) == toLowerAscii(u.unit_name))
          return refuse("Satuan " + unit + " ditulis dua kali.");
        if (!u.barcode.empty() && toLowerAscii(other.barcode) == toLowerAscii(u.barcode))
          return refuse("Barcode " + u.barcode + " dipakai dua satuan.");
      }
      p.units.push_back(std::move(u));
    }
  } catch (const AppError& error) {
    return refuse(error.message());
  }
  if (p.units.empty()) return refuse("Belum ada satuan jual (kolom Satuan 1).");
  if (std::none_of(p.units.begin(), p.units.end(),
                   [&](const ProductUnitModel& u) { return toLowerAscii(u.unit_name) == toLowerAscii(p.base_unit); }))
    return refuse("Satuan dasar " + p.base_unit + " tidak ada di kolom Satuan.");
  // The base unit is the only one of size 1 and packs are larger, so sorting puts it first
  // whatever its place in the file: dus 40, bks 1 becomes bks, dus. Packs of equal size keep the
  // file's order.
  std::stable_sort(p.units.begin(), p.units.end(), [](const ProductUnitModel& a, const ProductUnitModel& b) {
    return a.conversion_qty < b.conversion_qty;
  });
  return out;
}

}  // namespace dagamo

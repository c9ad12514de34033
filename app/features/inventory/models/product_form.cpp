/*
 * Converts between a product and the texts of its form, in both directions. forNew and forProduct
 * fill the texts, toProduct reads them back into a product, and leftOutPacksNotice explains which
 * pack rows that reading dropped. The link between the two directions is the copy kept in shown:
 * toProduct compares or passes its figures along with the typed text, so an untouched field gives
 * back the stored number and not its rounded display. Row i of the form is paired with stored unit
 * i. toProduct and leftOutPacksNotice apply the same rule for a pack row and have to be changed
 * together.
 */
#include "features/inventory/models/product_form.h"

#include "core/utils/app_error.h"
#include "core/utils/number_entry.h"
#include "core/utils/text.h"

namespace dagamo {
namespace {

constexpr const char* kDefaultUnitName = "pcs";

// The field's number, or AppError with the reason. `stored` is the value
// the field was filled with, if any.
double readField(const std::string& text, NumberKind kind, const std::string& label, std::optional<double> stored) {
  const NumberReading reading = readNumberField(text, kind, label, stored);
  // The exception leaves toProduct at once, so the user hears of the first bad field and no
  // half-read product is returned.
  if (!reading.ok()) throw AppError(reading.error);
  return reading.value;
}

// A unit's prices from its row: a wholesale price of 0 (or left empty) sells
// at the retail price. `stored` is the unit the row was filled from.
void readPrices(const ProductFormUnitTexts& row, const ProductUnitModel* stored, const std::string& which,
                ProductUnitModel& unit) {
  // The suffix in which tells the rows apart in the message: it is empty for the base unit and "
  // Satuan 2" for the first pack, giving "Harga Ecer Satuan 2".
  unit.price_general = readField(row.price, NumberKind::Amount, "Harga Ecer" + which,
                                 stored ? std::optional<double>(stored->price_general) : std::nullopt);
  const double member = readField(row.member, NumberKind::Amount, "Harga Grosir" + which,
                                  stored ? std::optional<double>(stored->price_member) : std::nullopt);
  // The retail price has to be read before this line, since it is the fallback. Retail 3500 with
  // wholesale 0 gives 3500 for both.
  unit.price_member = member > 0 ? member : unit.price_general;
}

}  // namespace

ProductFormTexts ProductFormTexts::forNew() {
  ProductFormTexts texts;
  texts.cost = "0";
  texts.stock = "0";
  texts.units[0] = {kDefaultUnitName, "", "", "0", "0"};
  return texts;
}

ProductFormTexts ProductFormTexts::forProduct(const ProductModel& product) {
  ProductFormTexts texts = forNew();
  texts.code = product.code;
  texts.name = product.name;
  texts.cost = fieldTextOf(product.cost_price);
  texts.shown = product;
  texts.stock = quantityText(product.stock_base);
  // Starting from forNew, the loop overwrites only rows that have a unit, so a product with one
  // unit leaves both pack rows empty.
  for (size_t i = 0; i < kUnitRows && i < product.units.size(); ++i) {
    const ProductUnitModel& unit = product.units[i];
    ProductFormUnitTexts& row = texts.units[i];
    row.name = unit.unit_name;
    row.price = fieldTextOf(unit.price_general);
    row.member = fieldTextOf(unit.price_member);
    if (i > 0) {
      row.qty = quantityText(unit.conversion_qty);
      row.barcode = unit.barcode;
    }
  }
  return texts;
}

std::optional<ProductModel> ProductFormTexts::toProduct(std::optional<int64_t> id) const {
  const std::string typedCode = trim(code);
  const std::string typedName = trim(name);
  // This test comes before any number is read, so a blank code or name gives an empty result even
  // when a number field is wrong as well.
  if (typedCode.empty() || typedName.empty()) return std::nullopt;

  ProductUnitModel base;
  base.unit_name = trim(units[0].name);
  if (base.unit_name.empty()) base.unit_name = kDefaultUnitName;
  base.conversion_qty = 1;
  base.barcode = typedCode;
  // Gives the stored unit behind a row, or null for a new product or a row that had no unit; the
  // number is then read from the text alone.
  const auto storedUnit = [this](size_t i) -> const ProductUnitModel* {
    return shown && i < shown->units.size() ? &shown->units[i] : nullptr;
  };
  readPrices(units[0], storedUnit(0), "", base);

  ProductModel product;
  product.id = id;
  product.code = toUpperAscii(typedCode);
  product.name = typedName;
  product.base_unit = base.unit_name;
  // Stock and sizes are shown as plain digits; the stored figure comes back
  // when that text is unchanged.
  product.stock_base = shown && stock == quantityText(shown->stock_base)
                           ? shown->stock_base
                           : readField(stock, NumberKind::Stock, "Stok Awal", std::nullopt);
  product.cost_price = readField(cost, NumberKind::Amount, "Harga Modal / HPP",
                                 shown ? std::optional<double>(shown->cost_price) : std::nullopt);
  // The base unit goes in first and is moved from here, so base_unit has to be copied out of it
  // before this line.
  product.units.push_back(std::move(base));

  // The size is read before the name is looked at, so an unreadable size throws even in a row
  // without a name. The prices are read only once the row counts, so a bad price in a dropped row
  // raises nothing.
  for (size_t i = 1; i < kUnitRows; ++i) {
    const ProductFormUnitTexts& row = units[i];
    const std::string packName = trim(row.name);
    const ProductUnitModel* stored = storedUnit(i);
    const std::string which = " Satuan " + std::to_string(i + 1);
    const double size = stored && row.qty == quantityText(stored->conversion_qty)
                            ? stored->conversion_qty
                            : readField(row.qty, NumberKind::Conversion, "Isi (Qty)" + which, std::nullopt);
    if (packName.empty() || !(size > 1)) continue;
    ProductUnitModel pack;
    pack.unit_name = packName;
    pack.conversion_qty = size;
    pack.barcode = trim(row.barcode);
    readPrices(row, stored, which, pack);
    product.units.push_back(std::move(pack));
  }
  return product;
}

std::string ProductFormTexts::leftOutPacksNotice() const {
  std::string notice;
  for (size_t i = 1; i < kUnitRows; ++i) {
    const ProductFormUnitTexts& row = units[i];
    const std::string packName = trim(row.name);
    const bool typed = !packName.empty() || !trim(row.qty).empty() || !trim(row.barcode).empty() ||
                       !trim(row.price).empty() || !trim(row.member).empty();
    if (!typed) continue;
    // The rule of toProduct: a name and a size above one.
    std::string reason;
    // A missing name is reported before a bad size, and an unreadable size counts as 0. The name
    // "dus" with size "1" in the second row gives "Satuan 2 (dus) tidak disimpan, ..." with the
    // size as the reason.
    if (packName.empty())
      reason = "nama satuannya kosong";
    else if (!(parseIndonesianNumber(row.qty).value_or(0) > 1))
      reason = "Isi (Qty) harus lebih dari 1";
    else
      continue;
    if (!notice.empty()) notice += " ";
    notice += "Satuan " + std::to_string(i + 1) + (packName.empty() ? "" : " (" + packName + ")") +
              " tidak disimpan, juga barcode dan harganya: " + reason + ".";
  }
  return notice;
}

}  // namespace dagamo

#include "features/inventory/models/product_form.h"

#include "core/utils/number_text.h"
#include "core/utils/text.h"
#include "core/utils/thousands_formatter.h"

namespace dagamo {
namespace {

constexpr const char* kDefaultUnitName = "pcs";

// A unit's prices from its row: a wholesale price of 0 (or left empty) sells
// at the retail price.
void readPrices(const ProductFormUnitTexts& row, ProductUnitModel& unit) {
  unit.price_general = ThousandsFormatter::parse(row.price);
  const double member = ThousandsFormatter::parse(row.member);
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
  texts.cost = ThousandsFormatter::format(product.cost_price);
  texts.shownCost = product.cost_price;
  texts.shownCostText = texts.cost;
  texts.stock = integerPartText(product.stock_base);
  for (size_t i = 0; i < kUnitRows && i < product.units.size(); ++i) {
    const ProductUnitModel& unit = product.units[i];
    ProductFormUnitTexts& row = texts.units[i];
    row.name = unit.unit_name;
    row.price = ThousandsFormatter::format(unit.price_general);
    row.member = ThousandsFormatter::format(unit.price_member);
    if (i > 0) {
      row.qty = integerPartText(unit.conversion_qty);
      row.barcode = unit.barcode;
    }
  }
  return texts;
}

std::optional<ProductModel> ProductFormTexts::toProduct(std::optional<int64_t> id) const {
  const std::string typedCode = trim(code);
  const std::string typedName = trim(name);
  if (typedCode.empty() || typedName.empty()) return std::nullopt;

  ProductUnitModel base;
  base.unit_name = trim(units[0].name);
  if (base.unit_name.empty()) base.unit_name = kDefaultUnitName;
  base.conversion_qty = 1;
  base.barcode = typedCode;
  readPrices(units[0], base);

  ProductModel product;
  product.id = id;
  product.code = toUpperAscii(typedCode);
  product.name = typedName;
  product.base_unit = base.unit_name;
  product.stock_base = readNumber(stock);
  product.cost_price = shownCost && cost == shownCostText ? *shownCost : ThousandsFormatter::parse(cost);
  product.units.push_back(std::move(base));

  for (size_t i = 1; i < kUnitRows; ++i) {
    const ProductFormUnitTexts& row = units[i];
    const std::string packName = trim(row.name);
    const double size = readNumber(row.qty);
    if (packName.empty() || !(size > 1)) continue;
    ProductUnitModel pack;
    pack.unit_name = packName;
    pack.conversion_qty = size;
    pack.barcode = trim(row.barcode);
    readPrices(row, pack);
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
    if (packName.empty())
      reason = "nama satuannya kosong";
    else if (!(readNumber(row.qty) > 1))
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

/*
 * Holds the arithmetic and the editing rules of a purchase before it is stored. A product enters
 * as a line in its purchase unit, later edits address that line by its index, and the total is
 * summed from the lines on each call, so there is no cached sum to keep in step. Checks run before
 * the first write, so a thrown AppError leaves the lines as they were.
 */
#include "features/purchases/models/purchase_draft.h"

#include <algorithm>

#include "core/utils/app_error.h"
#include "core/utils/number_entry.h"
#include "core/utils/text.h"

namespace dagamo {

ProductUnitModel purchaseUnitOf(const ProductModel& product) {
  if (!product.units.empty()) return product.units.back();
  ProductUnitModel unit;
  unit.unit_name = product.base_unit;
  unit.conversion_qty = 1;
  return unit;
}

double purchaseLineStockIn(const PurchaseItemDraft& line) {
  return static_cast<double>(line.qty) * line.unit.conversion_qty;
}

double purchaseLineSubtotal(const PurchaseItemDraft& line) { return static_cast<double>(line.qty) * line.buy_price; }

std::string purchaseInvoiceNumber(const std::string& typed, const LocalDateTime& now) {
  const std::string invoice = trim(typed);
  // Typed blanks count as nothing typed: "  " at 14:07:09 on 5 March 2025 becomes PO-250305140709.
  return invoice.empty() ? "PO-" + now.format("yyMMddHHmmss") : invoice;
}

double PurchaseDraft::total() const {
  double sum = 0;
  for (const PurchaseItemDraft& line : lines_) sum += purchaseLineSubtotal(line);
  return sum;
}

std::size_t PurchaseDraft::addProduct(const ProductModel& product) {
  const ProductUnitModel unit = purchaseUnitOf(product);
  // The unit name is part of the match, so a line switched to another unit is not raised; the
  // product then gets a second line in its purchase unit.
  auto same = std::find_if(lines_.begin(), lines_.end(), [&](const PurchaseItemDraft& line) {
    return line.product.id == product.id && line.unit.unit_name == unit.unit_name;
  });
  if (same != lines_.end()) {
    if (same->qty >= NumberLimits::kLineQty) throw AppError(lineQtyTooLargeMessage());
    same->qty += 1;
    return static_cast<std::size_t>(same - lines_.begin());
  }
  PurchaseItemDraft line;
  line.product = product;
  line.unit = unit;
  line.qty = 1;
  // The cost price is per base unit: 2.900 with a conversion of 40 gives a buy price of 116.000.
  line.buy_price = product.cost_price * unit.conversion_qty;
  line.update_cost_price = true;
  lines_.push_back(std::move(line));
  return lines_.size() - 1;
}

void PurchaseDraft::selectLineUnit(std::size_t index, const std::string& unitName) {
  if (index >= lines_.size()) return;
  PurchaseItemDraft& line = lines_[index];
  const auto& units = line.product.units;
  auto unit = std::find_if(units.begin(), units.end(),
                           [&](const ProductUnitModel& candidate) { return candidate.unit_name == unitName; });
  if (unit == units.end()) return;
  line.unit = *unit;
  // A price typed earlier is replaced, since it applied to the previous unit.
  line.buy_price = line.product.cost_price * unit->conversion_qty;
}

void PurchaseDraft::editLine(std::size_t index, const std::string& qtyText, const std::string& priceText,
                             bool updateCostPrice) {
  if (index >= lines_.size()) return;
  PurchaseItemDraft& line = lines_[index];
  const NumberReading qty = readNumberField(qtyText, NumberKind::LineQty, "Jumlah Beli", static_cast<double>(line.qty));
  if (!qty.ok()) throw AppError(qty.error);
  // The price as the dialog showed it, left unchanged, is the price stored
  // (a cost with sen such as 3.201,389 is not read back rounded).
  const NumberReading price = readNumberField(priceText, NumberKind::Amount, "Harga Beli", line.buy_price);
  if (!price.ok()) throw AppError(price.error);
  // A quantity of 0 keeps the old one, while the price and the flag below are still taken.
  if (qty.value > 0) line.qty = static_cast<int64_t>(qty.value);
  line.buy_price = price.value;
  line.update_cost_price = updateCostPrice;
}

void PurchaseDraft::removeLine(std::size_t index) {
  if (index < lines_.size()) lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(index));
}

}  // namespace dagamo

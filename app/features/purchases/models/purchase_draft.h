#pragma once
// PurchaseDraft: the purchase being composed on the purchases screen — its
// lines in the unit bought, with quantity, buy price and the cost-update flag
// — and the rules for adding a product, switching a line's unit and editing a
// line. Plain C++; the screen holds one and shows what it says.

#include <cstddef>
#include <string>
#include <vector>

#include "core/utils/date_time.h"
#include "features/purchases/models/purchase_model.h"

namespace dagamo {

// The unit a product is bought in: its largest (the last, units being ordered
// by conversion); a product without units is bought in its base unit.
ProductUnitModel purchaseUnitOf(const ProductModel& product);

// Base units one line brings into stock: qty x the unit's conversion.
double purchaseLineStockIn(const PurchaseItemDraft& line);
double purchaseLineSubtotal(const PurchaseItemDraft& line);

// The invoice number a purchase is stored under: the typed number trimmed,
// or "PO-" + yyMMddHHmmss of `now` when nothing was typed.
std::string purchaseInvoiceNumber(const std::string& typed, const LocalDateTime& now);

class PurchaseDraft {
 public:
  const std::vector<PurchaseItemDraft>& lines() const { return lines_; }
  bool isEmpty() const { return lines_.empty(); }
  // The sum of qty x buy price over the lines.
  double total() const;

  // Adds one unit of the product in its purchase unit: the first line of the
  // same product id and unit name grows by 1 and keeps its price; otherwise a
  // new line at the cost price x the conversion, updating the cost price.
  // Returns the index of the line added or raised. Throws AppError, changing
  // nothing, when the line already holds the most units a line may hold.
  std::size_t addProduct(const ProductModel& product);

  // Buys line `index` in the product's first unit named `unitName`, at the
  // cost price x its conversion; qty and the cost flag stay and lines are
  // never merged. Unknown index or name: nothing changes.
  void selectLineUnit(std::size_t index, const std::string& unitName);

  // The line dialog's "Simpan": the quantity text as a whole number is taken
  // only when above 0; the price text read as an amount (empty is 0, a text
  // left as the dialog showed it is the price unchanged) replaces the buy
  // price; the flag is set as given. A quantity or price that is not a
  // number, has a fraction where none fits, or passes the limits throws
  // AppError with the reason and changes nothing.
  void editLine(std::size_t index, const std::string& qtyText, const std::string& priceText, bool updateCostPrice);

  void removeLine(std::size_t index);
  void clear() { lines_.clear(); }

 private:
  std::vector<PurchaseItemDraft> lines_;
};

}  // namespace dagamo

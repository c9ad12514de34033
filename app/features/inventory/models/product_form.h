#pragma once
// The product form as texts: what its seventeen fields hold for a new or an
// existing product, and the product a filled form saves. The form offers the
// base unit and up to two packs; a pack row counts only with a name and a
// size above one, and is otherwise left out: the screen says so after the
// save (leftOutPacksNotice).

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "shared/product/product_model.h"

namespace dagamo {

// One unit row of the form. The first row (the base unit) has no size and no
// barcode of its own: its size is 1 and the product code is its barcode.
struct ProductFormUnitTexts {
  std::string name;
  std::string qty;      // "Isi (Qty)", digits
  std::string barcode;  // "Barcode 2" / "Barcode 3"
  std::string price;    // retail, thousands-separated
  std::string member;   // wholesale, thousands-separated

  bool operator==(const ProductFormUnitTexts&) const = default;
};

struct ProductFormTexts {
  static constexpr size_t kUnitRows = 3;

  std::string code;
  std::string name;
  std::string cost;   // thousands-separated
  std::string stock;  // digits
  std::array<ProductFormUnitTexts, kUnitRows> units;
  // The stored product the texts were filled from. A field still showing
  // exactly what it was given saves the stored figure exactly: a purchase
  // may leave a cost of 3201,3888... shown as "3.201,389", which must not be
  // saved rounded.
  std::optional<ProductModel> shown;

  // The texts of a new product: cost and stock "0", the first unit "pcs" at
  // "0" / "0", the pack rows empty.
  static ProductFormTexts forNew();
  // The texts of a stored product: its units fill the rows in their stored
  // order; rows without a unit keep the texts of a new product. Amounts are
  // formatted, stock and sizes show their fraction when they have one.
  static ProductFormTexts forProduct(const ProductModel& product);

  // The product to save under `id` (none for a new one), or nothing when the
  // code or the name is blank. The code is stored in upper case while the
  // first unit keeps it as typed for its barcode; a blank first unit name is
  // "pcs"; a wholesale price of 0 is the retail price. The units carry no id.
  // A number that is not one, or passes the limits every screen holds,
  // throws AppError naming the field; nothing is saved then.
  std::optional<ProductModel> toProduct(std::optional<int64_t> id) const;

  // What toProduct leaves out although something was typed in it: for each
  // such pack row, which row and why (no unit name, or "Isi (Qty)" not above
  // one), with its barcode and prices gone too. "" when every row with input
  // is saved.
  std::string leftOutPacksNotice() const;

  bool operator==(const ProductFormTexts&) const = default;
};

}  // namespace dagamo

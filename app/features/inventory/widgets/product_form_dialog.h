#pragma once
// ProductFormDialog: the product form of the products screen. A wide,
// scrolling form with the product's main data and its three unit rows (the
// base unit and up to two packs); "Simpan Barang" saves the product with its
// units and closes, a refused save (a code or barcode another product uses,
// naming it; a database failure) keeps everything typed and says why in red.

#include <array>
#include <optional>

#include "core/widgets/form_dialog.h"
#include "features/inventory/models/product_form.h"
#include "shared/product/product_model.h"

namespace dagamo {

class FloatingField;

class ProductFormDialog : public FormDialog {
  Q_OBJECT
 public:
  static constexpr int kWidth = 720;

  // For a new product when `existing` is empty.
  ProductFormDialog(const std::optional<ProductModel>& existing, QWidget* parent);

  // The texts of the seventeen fields as they stand, and setting them all.
  ProductFormTexts texts() const;
  void setTexts(const ProductFormTexts& texts);

  FloatingField* codeField() const { return code_; }
  FloatingField* nameField() const { return name_; }
  FloatingField* costField() const { return cost_; }
  FloatingField* stockField() const { return stock_; }
  // The fields of unit row 0 (base unit), 1 or 2; the base unit row has no
  // size and no barcode field (nullptr).
  struct UnitFields {
    FloatingField* name = nullptr;
    FloatingField* qty = nullptr;
    FloatingField* barcode = nullptr;
    FloatingField* price = nullptr;
    FloatingField* member = nullptr;
  };
  const UnitFields& unitFields(size_t row) const { return units_.at(row); }

 private:
  void buildFields();

  std::optional<int64_t> id_;
  std::optional<ProductModel> shown_;  // the stored product the fields were filled from
  FloatingField* code_ = nullptr;
  FloatingField* name_ = nullptr;
  FloatingField* cost_ = nullptr;
  FloatingField* stock_ = nullptr;
  std::array<UnitFields, ProductFormTexts::kUnitRows> units_;
};

}  // namespace dagamo

#pragma once
// The editor of one cart line: its quantity and its unit price. Opens with
// the Qty or the price field focused; only "Simpan" saves.

#include <QString>

#include "core/widgets/pos_dialog.h"
#include "shared/sale/cart_item.h"

namespace dagamo {

class FloatingField;

class EditCartItemDialog : public PosDialog {
  Q_OBJECT
 public:
  EditCartItemDialog(const CartItem& line, bool focusPrice, QWidget* parent = nullptr);

  // The texts as typed, for the cart's own reading rules.
  QString qtyText() const;
  QString priceText() const;
  FloatingField* qtyField() const { return qty_; }
  FloatingField* priceField() const { return price_; }

 private:
  FloatingField* qty_;
  FloatingField* price_;
};

}  // namespace dagamo

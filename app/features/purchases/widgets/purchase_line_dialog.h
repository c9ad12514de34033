#pragma once
// The line dialog of the purchases screen ("Detail Kulakan: ..."): quantity,
// buy price per unit and whether the line sets the product's cost price. It
// edits nothing itself: the screen's save action reads its inputs.

#include "core/widgets/form_dialog.h"
#include "features/purchases/models/purchase_model.h"

class QLineEdit;

namespace dagamo {

class ToggleRow;

class PurchaseLineDialog : public FormDialog {
  Q_OBJECT
 public:
  PurchaseLineDialog(const PurchaseItemDraft& line, QWidget* parent);

  QLineEdit* qtyInput() const { return qty_; }
  QLineEdit* priceInput() const { return price_; }
  ToggleRow* costToggle() const { return updateCost_; }
  bool updatesCostPrice() const;

 private:
  QLineEdit* qty_;
  QLineEdit* price_;
  ToggleRow* updateCost_;
};

}  // namespace dagamo

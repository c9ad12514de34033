/*
 * Offers the quantity and unit price of a cart line for editing. The line is only read while the
 * fields are filled, and nothing is written back: the caller takes the two texts after the dialog
 * was accepted. Cancel and save merely set the dialog's result.
 */
#include "features/pos/widgets/edit_cart_item_dialog.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/utils/thousands_formatter.h"
#include "core/widgets/floating_field.h"
#include "core/widgets/initial_focus.h"
#include "core/widgets/number_input.h"
#include "core/widgets/qt_text.h"

namespace dagamo {

EditCartItemDialog::EditCartItemDialog(const CartItem& line, bool focusPrice, QWidget* parent)
    : PosDialog("Ubah " + qs(line.product_name), parent) {
  setObjectName("editCartItemDialog");
  auto* content = new QWidget(this);
  content->setFixedWidth(320);
  auto* fields = new QVBoxLayout(content);
  fields->setContentsMargins(0, 0, 0, 0);
  fields->setSpacing(14);

  // The label names the selected unit, since the quantity counts in that unit and not in the base
  // unit.
  qty_ = floatingInput("Qty (" + qs(line.selected_unit.unit_name) + ")", QString(), QIcon(), nullptr, content);
  qty_->lineEdit()->setObjectName("editQtyField");
  makeDigitsOnly(qty_->lineEdit());
  qty_->setText(QString::number(line.qty));
  fields->addWidget(qty_);

  price_ = floatingInput("Harga Satuan (Rp)", QString(), QIcon(), nullptr, content);
  price_->lineEdit()->setObjectName("editPriceField");
  // The price appears in formatted form from the start, before the input helper is attached to the
  // field.
  price_->setText(qs(ThousandsFormatter::format(line.price)));
  ThousandsInput::attach(price_->lineEdit());
  fields->addWidget(price_);
  body()->addWidget(content);

  auto* buttons = new QHBoxLayout();
  buttons->addStretch(1);
  auto* cancel = new QPushButton("Batal", this);
  cancel->setObjectName("cancelButton");
  styleButton(cancel, false, true);
  auto* save = new QPushButton("Simpan", this);
  save->setObjectName("saveButton");
  styleButton(save, true);
  buttons->addWidget(cancel);
  buttons->addWidget(save);
  body()->addLayout(buttons);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(save, &QPushButton::clicked, this, &QDialog::accept);

  // Tab runs from quantity to price, cancel and save. The second call hangs save behind cancel,
  // where the chain ends.
  setTabChain({qty_->lineEdit(), price_->lineEdit(), cancel});
  setTabOrder(cancel, save);

  // The focused field opens with its text selected, so typing replaces it.
  QLineEdit* first = focusPrice ? price_->lineEdit() : qty_->lineEdit();
  first->setFocus(Qt::OtherFocusReason);
  first->selectAll();
}

// Both getters return the raw field text without checking it, so empty input reaches the caller as
// an empty string.
QString EditCartItemDialog::qtyText() const { return qty_->text(); }
QString EditCartItemDialog::priceText() const { return price_->text(); }

}  // namespace dagamo

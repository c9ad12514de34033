/*
 * Builds the form for one purchase line, prefilled from the draft it is given. The draft is only
 * read: changes stay in the input widgets until the caller takes them from there.
 */
#include "features/purchases/widgets/purchase_line_dialog.h"

#include "core/utils/thousands_formatter.h"
#include "core/widgets/floating_field.h"
#include "core/widgets/number_input.h"
#include "core/widgets/qt_text.h"
#include "core/widgets/toggle_row.h"

namespace dagamo {

namespace {
constexpr int kDialogWidth = 380;
}

PurchaseLineDialog::PurchaseLineDialog(const PurchaseItemDraft& line, QWidget* parent)
    : FormDialog("Detail Kulakan: " + qs(line.product.name), "Simpan", parent) {
  setObjectName("purchaseLineDialog");
  setCardWidth(kDialogWidth);
  const QString unit = qs(line.unit.unit_name);

  FloatingField* qty = addField("Jumlah Beli (" + unit + ")", QString::number(line.qty));
  qty_ = qty->lineEdit();
  qty_->setObjectName("lineQtyField");
  qty_->setProperty("amount", true);
  makeDigitsOnly(qty_);

  // The price is prefilled already formatted by ThousandsFormatter, so whoever reads this field
  // has to parse formatted text, not a bare number.
  FloatingField* price = addField("Harga Beli per " + unit + " (Rp)", qs(ThousandsFormatter::format(line.buy_price)));
  price_ = price->lineEdit();
  price_->setObjectName("linePriceField");
  price_->setProperty("amount", true);
  ThousandsInput::attach(price_);

  updateCost_ = new ToggleRow("Update Harga Modal (HPP) Master Barang",
                              "HPP satuan dasar (" + qs(line.product.base_unit) + ") akan disesuaikan otomatis.",
                              ToggleRow::Look::CheckBox);
  updateCost_->setObjectName("updateCostToggle");
  // Starts from the line's own choice, so opening the dialog does not by itself change it.
  updateCost_->setChecked(line.update_cost_price);
  addWidget(updateCost_);

  setInitialFocus(qty_);
}

bool PurchaseLineDialog::updatesCostPrice() const { return updateCost_->isChecked(); }

}  // namespace dagamo

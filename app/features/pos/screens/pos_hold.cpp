// F10 "Tahan" of the cashier screen: holding the sale being composed and
// recalling a held one.

#include <QStringList>

#include "core/widgets/failure_boundary.h"
#include "core/widgets/notification.h"
#include "core/widgets/qt_text.h"
#include "features/pos/screens/pos_screen.h"
#include "features/pos/services/held_sale_service.h"
#include "features/pos/widgets/held_sales_dialog.h"

namespace dagamo {

// Parks the sale in progress or brings a parked one back, and whether the cart is empty decides
// which. Both directions go through HeldSaleService, and state_ changes only after the service
// call has succeeded, so a failed hold or recall leaves the counter as it was. The input fields
// and workspace are then redrawn from state_.
void PosScreen::_holdOrRecall() {
  auto& service = HeldSaleService::instance();
  if (!state_.cartIsEmpty()) {
    // HeldSale has no field for the cash text or KASBON, so both are lost on hold and must be
    // entered again after a recall.
    const HeldSale held = HeldSale::of(state_.cartItems(), state_.selectedCustomer(), state_.isPercentDiscount(),
                                       state_.discountInput(), LocalDateTime::now());
    if (!runAction(this, [&] { service.hold(held); })) return;
    // Keeps the discount mode, the search text and the last receipt.
    state_.clearAfterCheckout();
    _syncInputsFromState();
    _refreshWorkspace();
    _focusSearch();
    showNotification(this, QStringLiteral("Transaksi ditahan: ") + qs(held.label), NotificationKind::Success);
    return;
  }

  const auto sales = runQuery<std::vector<HeldSale>>(this, [&] { return service.list(); });
  if (!sales) return;
  if (sales->empty()) {
    showNotification(this, QStringLiteral("Tidak ada transaksi yang ditahan."));
    return;
  }
  HeldSalesDialog dialog(
      *sales, [this, &service](int64_t id) { return runAction(this, [&] { service.discard(id); }); }, this);
  if (_runDialog(dialog) != QDialog::Accepted || !dialog.chosenId()) return;
  const auto recalled = runQuery<RecalledSale>(this, [&] { return service.recall(*dialog.chosenId()); });
  if (!recalled) return;

  // Prices come from the catalogue as it is now, by the price rule for the customer.
  state_.chooseCustomer(recalled->customer);
  // Appended after chooseCustomer, which re-prices lines already in the cart; appendLine merges
  // nothing, so lines come back one for one.
  for (const CartItem& item : recalled->items) state_.appendLine(item);
  // Must precede setDiscountInput: setting the mode resets the text to "0", so a held "10" would
  // be lost.
  state_.setDiscountMode(recalled->percent_discount);
  state_.setDiscountInput(recalled->discount_input);
  _syncInputsFromState();
  _refreshWorkspace();
  _focusSearch();
  if (recalled->left_out.empty()) {
    showNotification(this, QStringLiteral("Transaksi dipanggil kembali, harga mengikuti harga terbaru."),
                     NotificationKind::Success);
  } else {
    QStringList names;
    for (const std::string& name : recalled->left_out) names << qs(name);
    showNotification(
        this,
        QStringLiteral("Tidak dimuat karena barang atau satuannya sudah dihapus: ") + names.join(QStringLiteral(", ")),
        NotificationKind::Error, 8000);
  }
}

}  // namespace dagamo

// Checkout of PosScreen: paying, the completion dialog, the reset for the
// next customer, and the receipt preview key.

#include <QLineEdit>
#include <QPointer>
#include <QScopeGuard>
#include <exception>

#include "core/utils/app_error.h"
#include "core/utils/thousands_formatter.h"
#include "core/widgets/failure_boundary.h"
#include "core/widgets/notification.h"
#include "core/widgets/qt_text.h"
#include "features/pos/screens/pos_screen.h"
#include "features/pos/services/sales_service.h"
#include "features/pos/widgets/checkout_completion_dialog.h"
#include "features/printer/services/receipt_printer_service.h"
#include "features/printer/widgets/receipt_preview_dialog.h"

namespace dagamo {

void PosScreen::_processPayment() {
  // Bayar, End and Enter in the cash field can all arrive while a checkout is
  // still running (its dialogs run their own event loops): one checkout, one sale.
  if (checkoutRunning_ || state_.cartIsEmpty()) return;
  QPointer<PosScreen> self(this);
  checkoutRunning_ = true;
  const auto finished = qScopeGuard([self] {
    if (self) self->checkoutRunning_ = false;
  });

  if (!runAction(this, [this] { state_.checkPaymentInputs(); })) return;
  if (!state_.isKasbon() && state_.cashIsShort()) {
    showNotification(this, "Nominal pembayaran kurang dari Total Bayar!");
    return;
  }

  ReceiptData snapshot = state_.buildCurrentReceiptData();
  // On failure the cart, the inputs and the customer stay so the cashier can
  // correct and pay again. A number already taken in this second moves to
  // the next one; the receipt shows the number stored.
  if (!runAction(this, [&] {
        SaleRequest request = SaleRequest::fromSnapshot(snapshot, state_.selectedCustomer());
        SalesService::instance().saveSaleWithUniqueNumber(request);
        snapshot.invoice_no = request.invoice_no;
        snapshot.created_at = request.created_at;
      }))
    return;
  state_.setLastReceipt(snapshot);
  _refreshWorkspace();

  const QString text = snapshot.is_kasbon ? "Piutang " + qs(formatRupiah(snapshot.grand_total)) + " dicatat ke " +
                                                qs(snapshot.customer_name) + "."
                                          : "Total: " + qs(formatRupiah(snapshot.grand_total)) +
                                                "\nKembalian: " + qs(formatRupiah(snapshot.change_amount));
  int option = CheckoutCompletionDialog::CloseOption;
  {
    CheckoutCompletionDialog dialog(snapshot.is_kasbon, text, this);
    _runDialog(dialog);
    if (!self) return;
    option = dialog.executedOption();
  }

  // Whatever the choice, the counter is ready for the next customer; the sale
  // lives on in the last receipt (F8).
  _clearAfterCheckout();
  switch (option) {
    case CheckoutCompletionDialog::PreviewOption: {
      _showReceiptPreview(snapshot);
      if (self) _focusSearch();
      break;
    }
    case CheckoutCompletionDialog::PrintOption:
      if (const auto message = ReceiptPrinterService::instance().directPrint(snapshot); message && self)
        showNotification(this, qs(*message), NotificationKind::Error);
      break;
    default:
      _focusSearch();
      break;
  }
}

void PosScreen::_clearAfterCheckout() {
  state_.clearAfterCheckout();
  _syncInputsFromState();
  _refreshWorkspace();
  _focusSearch();
}

void PosScreen::_openReceiptPreview() {
  // The sale being composed under a fresh number, else the last stored sale.
  std::optional<ReceiptData> receipt;
  if (!state_.cartIsEmpty())
    receipt = state_.buildCurrentReceiptData();
  else
    receipt = state_.lastReceipt();
  if (!receipt) {
    showNotification(this, "Belum ada transaksi untuk dicetak.");
    return;
  }
  QPointer<PosScreen> self(this);
  _showReceiptPreview(*receipt);
  if (self) _focusSearch();
}

void PosScreen::_showReceiptPreview(const ReceiptData& receipt) {
  ReceiptPreviewDialog preview(receipt, this);
  // A failed "Cetak Sekarang" is reported on this window once the preview has closed.
  QPointer<PosScreen> self(this);
  preview.onPrintMessage = [self](const QString& message) {
    if (self) showNotification(self, message, NotificationKind::Error);
  };
  _runDialog(preview);
}

}  // namespace dagamo

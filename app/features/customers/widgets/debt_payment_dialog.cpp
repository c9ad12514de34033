/*
 * Shows a customer's debt and takes the amount and note of a repayment; it stores nothing itself.
 * The balance is the one in the model passed in, and it is not refreshed while the dialog is open.
 */
#include "features/customers/widgets/debt_payment_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "core/theme/style.h"
#include "core/utils/thousands_formatter.h"
#include "core/widgets/app_icon.h"
#include "core/widgets/floating_field.h"
#include "core/widgets/number_input.h"
#include "core/widgets/qt_text.h"
#include "features/customers/services/customer_service.h"

namespace dagamo {

namespace {
constexpr int kDialogWidth = 420;
}

DebtPaymentDialog::DebtPaymentDialog(const CustomerModel& customer, QWidget* parent)
    : FormDialog("Bayar Kasbon: " + qs(customer.name), "Terima Pembayaran", parent) {
  setObjectName("debtPaymentDialog");
  setCardWidth(kDialogWidth);
  saveButton()->setProperty("tone", "success");
  saveButton()->setIcon(appIcon("check", themeColor(ColorRole::Surface)));
  saveButton()->setIconSize(QSize(16, 16));

  auto* box = new QFrame(this);
  box->setObjectName("debtBox");
  box->setAttribute(Qt::WA_StyledBackground);
  auto* line = new QHBoxLayout(box);
  line->setContentsMargins(14, 12, 14, 12);
  auto* caption = new QLabel("Sisa Hutang Saat Ini:", box);
  caption->setObjectName("debtBoxCaption");
  auto* balance = new QLabel(qs(formatRupiah(customer.debt_balance)), box);
  balance->setObjectName("debtBoxAmount");
  line->addWidget(caption);
  line->addStretch(1);
  line->addWidget(balance);
  addWidget(box);

  // Starts with the full debt, but a larger amount is accepted: 60000 against 50000 passes the
  // check below, and payDebt then stops the balance at 0.
  FloatingField* amount = addField("Nominal Bayar Hutang (Rp)", qs(ThousandsFormatter::format(customer.debt_balance)));
  amount_ = amount->lineEdit();
  amount_->setObjectName("payAmountField");
  amount_->setProperty("amount", true);
  ThousandsInput::attach(amount_);

  // The same text payDebt logs for a blank note, so clearing the field or leaving it alone records
  // the same thing.
  FloatingField* note = addField("Keterangan", kDefaultDebtPaymentNote);
  note_ = note->lineEdit();
  note_->setObjectName("payNoteField");

  // Nothing to pay: the dialog stays, and says what is missing.
  setCanSave([this] {
    // Matches the condition in payDebt, which returns silently for zero or less; without this
    // check the dialog could close with nothing booked.
    if (typedAmount() > 0) return true;
    showError("Isi Nominal Bayar Hutang dengan jumlah lebih dari Rp 0.");
    amount_->setFocus();
    return false;
  });
  setInitialFocus(amount_);
}

// Runs at each show. The base class goes first, so the selection is made after its own handling.
void DebtPaymentDialog::showEvent(QShowEvent* event) {
  FormDialog::showEvent(event);
  // The whole balance is offered selected: Enter takes it, typing replaces it.
  amount_->selectAll();
}

// Read through the helper attached to the field, since the text may hold thousands separators that
// a plain number conversion would not accept.
double DebtPaymentDialog::typedAmount() const { return ThousandsInput::value(amount_); }

}  // namespace dagamo

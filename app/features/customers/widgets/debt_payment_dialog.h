#pragma once
// The repayment dialog ("Bayar Kasbon: ..."): the balance owed, the amount
// (the whole balance to start with) and a note. The screen's save action
// books the payment; with no amount above 0 the red line says so instead.

#include "core/widgets/form_dialog.h"
#include "features/customers/models/customer_model.h"

class QLineEdit;

namespace dagamo {

class DebtPaymentDialog : public FormDialog {
  Q_OBJECT
 public:
  DebtPaymentDialog(const CustomerModel& customer, QWidget* parent);

  // The amount typed (0 when empty).
  double typedAmount() const;
  QLineEdit* amountInput() const { return amount_; }
  QLineEdit* noteInput() const { return note_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QLineEdit* amount_;
  QLineEdit* note_;
};

}  // namespace dagamo

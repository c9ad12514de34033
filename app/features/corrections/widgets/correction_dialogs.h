#pragma once
// The two dialogs that correct a stored sale: VoidSaleDialog asks for the
// reason and voids the whole sale; ReturnSaleDialog takes a quantity per line
// (up to what is still returnable) and records the return. Each saves through
// the form's failure boundary and closes only once the service has succeeded.

#include <QList>
#include <QString>

#include "core/widgets/form_dialog.h"
#include "features/corrections/models/correction_models.h"

class QLabel;
class QSpinBox;

namespace dagamo {

class CorrectionsService;
class FloatingField;

class VoidSaleDialog : public FormDialog {
  Q_OBJECT
 public:
  VoidSaleDialog(const SaleCorrectionState& sale, CorrectionsService& service, QWidget* parent);

  FloatingField* reasonField() const { return reason_; }
  const VoidResult& voidResult() const { return result_; }
  // What the cashier is told once the void is stored.
  QString doneMessage() const;

 private:
  FloatingField* reason_;
  VoidResult result_;
  SaleCorrectionState sale_;
};

class ReturnSaleDialog : public FormDialog {
  Q_OBJECT
 public:
  ReturnSaleDialog(const SaleCorrectionState& sale, CorrectionsService& service, QWidget* parent);

  // One box per sale line still returnable, in the sale's order.
  QList<QSpinBox*> qtyBoxes() const { return boxes_; }
  QLabel* refundLabel() const { return refund_; }
  FloatingField* reasonField() const { return reason_; }
  const ReturnResult& returnResult() const { return result_; }
  QString doneMessage() const;

 private:
  std::vector<ReturnLineRequest> chosen() const;
  void showRefund();

  SaleCorrectionState sale_;
  QList<QSpinBox*> boxes_;
  std::vector<CorrectableLine> lines_;  // the lines behind boxes_
  QLabel* refund_;
  FloatingField* reason_;
  ReturnResult result_;
};

}  // namespace dagamo

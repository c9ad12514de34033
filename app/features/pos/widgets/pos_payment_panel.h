#pragma once
// PosPaymentPanel: the right-hand column of the POS workspace — subtotal,
// discount as a percentage or an amount, the amount to pay, the cash with its
// quick amounts, the on-account ("Kasbon") switch, the change and the pay
// button. It holds no sale data: the workspace hands it the totals after
// every change and reads the two text fields back.

#include <QFrame>
#include <QVector>

class QBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace dagamo {

class FloatingField;

struct PaymentPanelValues {
  double subtotal = 0;
  double grand_total = 0;
  double cash_paid = 0;
  double change_amount = 0;
  bool is_percent_discount = true;
  bool is_kasbon = false;
  bool has_customer = false;
};

class PosPaymentPanel : public QFrame {
  Q_OBJECT
 public:
  static constexpr double kQuickAmounts[] = {10000, 20000, 50000, 100000};

  explicit PosPaymentPanel(QWidget* parent = nullptr);

  void setValues(const PaymentPanelValues& values);
  const PaymentPanelValues& values() const { return values_; }

  FloatingField* discountField() const { return discountField_; }
  FloatingField* cashField() const { return cashField_; }
  QLineEdit* discountInput() const;
  QLineEdit* cashInput() const;
  QPushButton* kasbonChip() const { return kasbonChip_; }
  QPushButton* payButton() const { return payButton_; }
  QPushButton* uangPasButton() const { return uangPas_; }
  // The quick-amount buttons in order: 10.000, 20.000, 50.000, 100.000.
  const QVector<QPushButton*>& amountButtons() const { return amountButtons_; }
  QPushButton* percentToggle() const { return percentToggle_; }
  QPushButton* rupiahToggle() const { return rupiahToggle_; }
  QString grandTotalText() const;
  QString changeText() const;
  QString subtotalText() const;

  // Puts a whole amount into the cash field, caret at the end, focus on the field.
  void _setCashNominal(double amount);

  void refreshTheme();

 signals:
  void discountModeChanged(bool percent);
  void kasbonChanged(bool on);
  // Either text field changed: the totals must be read again.
  void changed();
  void pay();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void applyDiscountInputRule(bool percent);
  QPushButton* _nominalButton(const QString& label, bool isHighlight);

  PaymentPanelValues values_;
  bool discountRuleIsPercent_ = false;
  QLabel* headingIcon_ = nullptr;
  QLabel* subtotal_ = nullptr;
  QPushButton* percentToggle_ = nullptr;
  QPushButton* rupiahToggle_ = nullptr;
  FloatingField* discountField_ = nullptr;
  QLabel* grandTotal_ = nullptr;
  FloatingField* cashField_ = nullptr;
  QPushButton* kasbonChip_ = nullptr;
  QPushButton* uangPas_ = nullptr;
  QVector<QPushButton*> amountButtons_;
  QLabel* change_ = nullptr;
  QPushButton* payButton_ = nullptr;
  QBoxLayout* totalRow_ = nullptr;
  static constexpr int kNarrowWidth = 340;
};

}  // namespace dagamo

#pragma once
// The dialogs that ask for a PIN: the owner's PIN before a back-office step,
// "Siapa yang bertugas?" (a cashier's name and PIN) at start and at each
// change of cashier, and the recovery code that resets a forgotten owner PIN.
// All of them refuse with one message that never says whether the name or
// the PIN was wrong, and after too many wrong PINs count down the wait
// before the next try is taken.

#include <QTimer>
#include <functional>

#include "core/widgets/form_dialog.h"
#include "features/security/models/security_models.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace dagamo {

class SecurityService;

// The form of every PIN dialog: the check through the service, the refusal
// message and the countdown of a running wait (save disabled meanwhile).
class PinDialog : public FormDialog {
  Q_OBJECT
 public:
  PinDialog(const QString& title, const QString& saveText, SecurityService& service, QWidget* parent);
  // The countdown shown while a wait runs; empty when none does.
  QString waitText() const;

 protected:
  // A PIN field (hidden digits, at most 8) with the label.
  FloatingField* addPinField(const QString& label, const QString& objectName);
  // Runs `check`; throws AppError with `refused` (or the wait's text) unless it accepted.
  void requireAccepted(const std::function<PinCheck()>& check, const QString& refused);
  void showEvent(QShowEvent* event) override;
  void clearPins();
  SecurityService& service_;

 private:
  void updateWait();
  QTimer countdown_;
};

// The owner PIN before `step`; "Lupa PIN?" leads to the recovery code.
class OwnerPinDialog : public PinDialog {
  Q_OBJECT
 public:
  OwnerPinDialog(const QString& step, SecurityService& service, QWidget* parent);
  FloatingField* pinField() const { return pin_; }
  QPushButton* forgotButton() const { return forgot_; }

 private:
  FloatingField* pin_;
  QPushButton* forgot_;
};

// "Siapa yang bertugas?": the cashiers by name (and the owner), and the PIN.
// It cannot be cancelled: the till stays locked until someone signs in, or
// the program is closed from here.
class DutyDialog : public PinDialog {
  Q_OBJECT
 public:
  DutyDialog(SecurityService& service, QWidget* parent);
  QComboBox* nameBox() const { return names_; }
  FloatingField* pinField() const { return pin_; }

 public slots:
  void reject() override;

 private:
  QComboBox* names_;
  FloatingField* pin_;
};

// The recovery code and a new owner PIN; on success the new recovery code is shown.
class RecoveryDialog : public PinDialog {
  Q_OBJECT
 public:
  RecoveryDialog(SecurityService& service, QWidget* parent);
  const QString& newRecoveryCode() const { return newCode_; }

 private:
  QString newCode_;
};

// Shows a new recovery code once, with "Cetak" on the receipt printer.
class RecoveryCodeDialog : public FormDialog {
  Q_OBJECT
 public:
  RecoveryCodeDialog(const QString& code, QWidget* parent);
  QPushButton* printButton() const { return print_; }

 private:
  QPushButton* print_;
};

}  // namespace dagamo

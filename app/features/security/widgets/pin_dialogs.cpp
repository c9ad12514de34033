/*
 * Builds the forms that ask for a PIN or a recovery code and pass what was typed to the security
 * service, which decides. Each PIN form's save action runs its service call through
 * requireAccepted(), which throws on a refusal, so whatever follows in the action runs only after
 * acceptance. The length of a wait is held by the service; the timer here only asks for it again
 * every second and redraws the message. A forgotten owner PIN leads from OwnerPinDialog to
 * RecoveryDialog, whose new code goes to RecoveryCodeDialog before the first dialog accepts.
 */
#include "features/security/widgets/pin_dialogs.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "core/platform/desktop.h"
#include "core/utils/app_error.h"
#include "core/utils/ticket_document.h"
#include "core/widgets/floating_combo.h"
#include "core/widgets/floating_field.h"
#include "core/widgets/notification.h"
#include "core/widgets/qt_text.h"
#include "features/printer/services/receipt_printer_service.h"
#include "features/security/services/security_service.h"

namespace dagamo {
namespace {

QString waitMessage(int seconds) {
  return QStringLiteral("Terlalu banyak PIN salah. Coba lagi dalam %1 detik.").arg(seconds);
}

QLabel* noteLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName("settingsTip");
  label->setWordWrap(true);
  return label;
}

QPushButton* linkButton(const QString& text, const QString& objectName, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(objectName);
  button->setProperty("outlined", true);
  button->setCursor(Qt::PointingHandCursor);
  // Push buttons in a QDialog are auto-default unless told otherwise, so Enter could press this
  // one instead of saving.
  button->setAutoDefault(false);
  return button;
}

}  // namespace

PinDialog::PinDialog(const QString& title, const QString& saveText, SecurityService& service, QWidget* parent)
    : FormDialog(title, saveText, parent), service_(service) {
  setCloseOnOutsideClick(false);
  // A running wait refuses at once, with the countdown in the red line.
  setCanSave([this] {
    // Asked afresh before the timer is tested: a wait that ended since the last tick stops the
    // timer here and the save goes on.
    updateWait();
    if (!countdown_.isActive()) return true;
    clearPins();  // not checked, so not kept either
    return false;
  });
  countdown_.setInterval(1000);
  connect(&countdown_, &QTimer::timeout, this, &PinDialog::updateWait);
}

// The password echo set here does more than hide the digits: clearPins() finds the PIN fields by
// it, so a PIN field without it would keep its text after a refusal.
FloatingField* PinDialog::addPinField(const QString& label, const QString& objectName) {
  FloatingField* field = addField(label);
  QLineEdit* edit = field->lineEdit();
  edit->setObjectName(objectName);
  edit->setEchoMode(QLineEdit::Password);
  edit->setMaxLength(kPinMaxDigits);
  edit->setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
  // The input hints only advise an on-screen keyboard; the validator is what keeps letters out. It
  // also matches empty text, so a PIN that is too short is not stopped here. The edit is its
  // parent and deletes it.
  edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), edit));
  return field;
}

// The running timer is the sign that the red line is about a wait. With the timer stopped the line
// may hold some other error, which is not returned.
QString PinDialog::waitText() const { return countdown_.isActive() ? errorLabel()->text() : QString(); }

// Brings the message and the timer in line with the service. With no wait and no running timer it
// touches nothing, so an ordinary refusal such as "PIN salah." stays readable when this is called
// again.
void PinDialog::updateWait() {
  int seconds = 0;
  try {
    seconds = service_.secondsUntilNextTry();
  } catch (const std::exception& error) {
    showError(qs(withoutExceptionPrefix(error.what())));
    return;
  }
  if (seconds > 0) {
    showError(waitMessage(seconds));
    // Starting a running timer would begin its second anew, so repeated save clicks could hold
    // back the next tick.
    if (!countdown_.isActive()) countdown_.start();
  } else if (countdown_.isActive()) {
    countdown_.stop();
    clearError();
  }
}

void PinDialog::showEvent(QShowEvent* event) {
  FormDialog::showEvent(event);
  updateWait();  // a wait left from before (even before a restart) shows at once
}

// Empties only the fields with password echo; a name or a recovery code typed in the same form
// stays.
void PinDialog::clearPins() {
  for (FloatingField* field : findChildren<FloatingField*>())
    if (field->lineEdit()->echoMode() == QLineEdit::Password) field->lineEdit()->clear();
}

// Returns only when the check accepted. If the check itself throws, the exception passes through
// before the PINs are cleared.
void PinDialog::requireAccepted(const std::function<PinCheck()>& check, const QString& refused) {
  const PinCheck result = check();
  if (result.accepted()) return;
  // The typed PINs go: the next try starts empty.
  clearPins();
  if (result.wait_seconds > 0) {
    // With 30 seconds to wait, a Waiting outcome gives only "Terlalu banyak PIN salah. Coba lagi
    // dalam 30 detik.", while any other refusal puts its own text in front, as in "PIN salah.
    // Terlalu banyak ...". The first tick of the timer replaces either with the plain countdown.
    countdown_.start();
    throw AppError(ss(result.outcome == PinOutcome::Waiting ? waitMessage(result.wait_seconds)
                                                            : refused + " " + waitMessage(result.wait_seconds)));
  }
  throw AppError(ss(refused));
}

OwnerPinDialog::OwnerPinDialog(const QString& step, SecurityService& service, QWidget* parent)
    : PinDialog(QStringLiteral("PIN Pemilik"), QStringLiteral("Buka"), service, parent) {
  setObjectName("ownerPinDialog");
  addWidget(noteLabel(QStringLiteral("Masukkan PIN pemilik untuk %1.").arg(step), this));
  pin_ = addPinField(QStringLiteral("PIN Pemilik"), QStringLiteral("pinField"));
  forgot_ = linkButton(QStringLiteral("Lupa PIN? Pakai Kode Pemulihan"), QStringLiteral("forgotPinButton"), this);
  addWidget(forgot_);
  setBusyText(QStringLiteral("Memeriksa..."));
  setSaveAction([this] {
    requireAccepted([this] { return service_.checkOwnerPin(ss(pin_->text())); }, QStringLiteral("PIN salah."));
  });
  connect(forgot_, &QPushButton::clicked, this, [this] {
    // The recovery dialog must outlive the code dialog's construction, since the new code is read
    // from it. Leaving it without success returns to the PIN question, which is still open.
    RecoveryDialog recovery(service_, this);
    if (recovery.exec() != QDialog::Accepted) return;
    RecoveryCodeDialog shown(recovery.newRecoveryCode(), this);
    shown.exec();
    accept();  // the new PIN was just set by the owner: the step goes on
  });
}

DutyDialog::DutyDialog(SecurityService& service, QWidget* parent)
    : PinDialog(QStringLiteral("Siapa yang bertugas?"), QStringLiteral("Mulai Bertugas"), service, parent) {
  setObjectName("dutyDialog");
  auto* nameCombo = new FloatingCombo(QStringLiteral("Nama Kasir"), this);
  names_ = nameCombo->comboBox();
  names_->setObjectName("dutyNameBox");
  // Each entry carries the cashier's id as its data. The owner's entry, added last, carries an
  // invalid QVariant, and the save action tells the two apart by that and not by the name shown.
  for (const Cashier& cashier : service_.listCashiers())
    names_->addItem(qs(cashier.name), QVariant::fromValue(cashier.id));
  // The owner may sell too, with the owner PIN.
  names_->addItem(QString::fromUtf8(kOwnerDutyName), QVariant());
  addWidget(nameCombo);
  pin_ = addPinField(QStringLiteral("PIN"), QStringLiteral("pinField"));
  setInitialFocus(names_);
  setBusyText(QStringLiteral("Memeriksa..."));
  setSaveAction([this] {
    const QVariant id = names_->currentData();
    const std::string pin = ss(pin_->text());
    requireAccepted(
        [this, id, pin] {
          // An invalid id means the owner's entry is selected, so the PIN is checked as the
          // owner's. Both ways end in the same refusal text.
          return id.isValid() ? service_.checkCashierPin(id.toLongLong(), pin) : service_.signInOwnerOnDuty(pin);
        },
        QStringLiteral("Nama atau PIN salah."));
  });
  // Instead of "Batal": the till cannot be left unattended, but the program can be closed.
  cancelButton()->setText(QStringLiteral("Tutup Program"));
  cancelButton()->setObjectName("exitProgramButton");
  // Drops every connection from the button to this dialog, so the base form's handling of a cancel
  // click is gone. It has to come before the connect below, which has the same sender and receiver
  // and would be dropped as well.
  disconnect(cancelButton(), nullptr, this, nullptr);
  connect(cancelButton(), &QPushButton::clicked, this, [] { exitApplication(0); });
}

// QDialog's own reject() would close the dialog and end exec(), and the program would go on with
// nobody signed in.
void DutyDialog::reject() {
  // Esc and a click beside the card leave the question open.
}

RecoveryDialog::RecoveryDialog(SecurityService& service, QWidget* parent)
    : PinDialog(QStringLiteral("Pakai Kode Pemulihan"), QStringLiteral("Simpan PIN Baru"), service, parent) {
  setObjectName("recoveryDialog");
  addWidget(noteLabel(QStringLiteral("Ketik kode pemulihan yang dicatat saat PIN pemilik pertama dibuat, lalu PIN "
                                     "baru dua kali. Kode itu habis dipakai: Anda mendapat kode baru."),
                      this));
  // Made with addField() and given no password echo here, so the code can be read while typing and
  // clearPins() leaves it in place after a refusal.
  FloatingField* code = addField(QStringLiteral("Kode Pemulihan"), {}, QStringLiteral("XXXX-XXXX-XXXX"));
  code->lineEdit()->setObjectName("recoveryCodeField");
  FloatingField* pin = addPinField(QStringLiteral("PIN Baru (4-8 angka)"), QStringLiteral("newPinField"));
  FloatingField* repeat = addPinField(QStringLiteral("Ulangi PIN Baru"), QStringLiteral("repeatPinField"));
  setSaveAction([this, code, pin, repeat] {
    std::string fresh;
    // Capturing by reference is fine because requireAccepted() runs the check before it returns.
    // The service fills `fresh`, and newCode_ takes it only after acceptance, so it stays empty
    // while no reset has succeeded.
    requireAccepted(
        [&] { return service_.resetWithRecoveryCode(ss(code->text()), ss(pin->text()), ss(repeat->text()), fresh); },
        QStringLiteral("Kode pemulihan salah."));
    newCode_ = qs(fresh);
  });
}

RecoveryCodeDialog::RecoveryCodeDialog(const QString& code, QWidget* parent)
    : FormDialog(QStringLiteral("Kode Pemulihan PIN"), QStringLiteral("Sudah Saya Catat"), parent) {
  setObjectName("recoveryCodeDialog");
  setCloseOnOutsideClick(false);
  addWidget(noteLabel(QStringLiteral("Catat kode ini dan simpan di tempat aman, terpisah dari komputer kasir. Hanya "
                                     "kode ini yang bisa mengganti PIN pemilik bila PIN terlupa. Kode ini hanya "
                                     "ditampilkan sekali."),
                      this));
  auto* shown = new QLabel(code, this);
  shown->setObjectName("recoveryCode");
  shown->setAlignment(Qt::AlignCenter);
  shown->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  shown->setAccessibleName(QStringLiteral("Kode Pemulihan"));
  shown->setAccessibleDescription(code);
  QFont big = shown->font();
  // Scales from the label's own font, so a 10 point font becomes 16 point.
  big.setPointSizeF(big.pointSizeF() * 1.6);
  big.setBold(true);
  big.setLetterSpacing(QFont::AbsoluteSpacing, 2);
  shown->setFont(big);
  addWidget(shown);
  print_ = linkButton(QStringLiteral("Cetak di Printer Struk"), QStringLiteral("printRecoveryButton"), this);
  addWidget(print_);
  // The code is captured by value: the parameter is a reference, and a click comes long after the
  // constructor has returned.
  connect(print_, &QPushButton::clicked, this, [this, code] {
    TicketDocument ticket;
    ticket.title = "Kode Pemulihan PIN";
    ticket.text("KODE PEMULIHAN PIN PEMILIK", true, true);
    ticket.divider();
    ticket.text(ss(code), true, true, TicketLine::Size::Large);
    ticket.divider();
    ticket.text("Simpan di tempat aman. Kode ini mengganti PIN pemilik bila terlupa.", false, true);
    // A returned value is the failure text and an empty one means success. The dialog stays open
    // both ways, so the code can still be written down or printed again.
    if (const auto failure = ReceiptPrinterService::instance().directPrintTicket(ticket))
      showError(qs(*failure));
    else
      showNotification(this, QStringLiteral("Kode pemulihan dikirim ke printer."), NotificationKind::Success);
  });
  cancelButton()->hide();
}

}  // namespace dagamo

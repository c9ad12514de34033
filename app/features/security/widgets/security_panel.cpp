/*
 * Shows the state of the owner PIN and the list of cashiers, and opens a small form for each
 * change. Every change is written by the save action of its own form, so the panel holds nothing
 * unsaved. After a change that shows in the panel the handler calls refresh(), which reads the
 * service again and sets texts, list and buttons from the answer. The only link between a list row
 * and a stored cashier is the id kept in the item, which selectedCashier() reads back.
 */
#include "features/security/widgets/security_panel.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>

#include "core/widgets/confirm_dialog.h"
#include "core/widgets/failure_boundary.h"
#include "core/widgets/floating_field.h"
#include "core/widgets/notification.h"
#include "core/widgets/qt_text.h"
#include "features/security/services/security_service.h"
#include "features/security/widgets/pin_dialogs.h"

namespace dagamo {
namespace {

QPushButton* panelButton(const QString& text, const QString& objectName, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(objectName);
  button->setProperty("outlined", true);
  button->setCursor(Qt::PointingHandCursor);
  // Keeps Enter from pressing a panel button by accident, as QDialog treats push buttons as
  // auto-default otherwise.
  button->setAutoDefault(false);
  return button;
}

QLabel* wrapped(const QString& text, const QString& objectName, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(objectName);
  label->setWordWrap(true);
  return label;
}

// Two PIN fields (new and again) on a form; returns them.
std::pair<FloatingField*, FloatingField*> addNewPinFields(FormDialog& form) {
  // makeField() leaves the placing to the caller, so both fields can be put side by side in one
  // row below. Nothing here compares the two entries or checks their length; the callers pass both
  // texts to the service.
  auto make = [&form](const QString& label, const char* name) {
    FloatingField* field = form.makeField(label);
    field->lineEdit()->setObjectName(name);
    field->lineEdit()->setEchoMode(QLineEdit::Password);
    // Caps typing at the longest PIN; the hints on the next line only advise an on-screen
    // keyboard.
    field->lineEdit()->setMaxLength(kPinMaxDigits);
    field->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhSensitiveData);
    return field;
  };
  FloatingField* pin = make(QStringLiteral("PIN Baru (4-8 angka)"), "newPinField");
  FloatingField* repeat = make(QStringLiteral("Ulangi PIN"), "repeatPinField");
  form.addRow({pin, repeat});
  return {pin, repeat};
}

}  // namespace

QString SecurityPanel::honestNote() {
  return QStringLiteral(
      "PIN ini menjaga dari salah pencet dan penyalahgunaan ringan oleh karyawan: harga, pembatalan, restore dan "
      "laba hanya bisa dibuka pemilik. PIN tidak melindungi data dari orang yang menyalin file database; simpan "
      "komputer dan file backup di tempat aman.");
}

SecurityPanel::SecurityPanel(SecurityService& service, QWidget* parent)
    : FormDialog(QStringLiteral("Keamanan"), QStringLiteral("Selesai"), parent), service_(service) {
  setObjectName("securityPanel");
  setCardWidth(600);
  // There is nothing to cancel: by the time the user is back in the panel, each change has already
  // been saved by its own form.
  cancelButton()->hide();
  addWidget(wrapped(honestNote(), QStringLiteral("securityNote"), this));

  addSection(QStringLiteral("PIN Pemilik"));
  // Empty until refresh() at the end of the constructor writes the text that fits the stored
  // state.
  ownerStatus_ = wrapped({}, QStringLiteral("ownerPinStatus"), this);
  addWidget(ownerStatus_);
  setPin_ = panelButton(QStringLiteral("Buat PIN Pemilik"), QStringLiteral("setOwnerPinButton"), this);
  removePin_ = panelButton(QStringLiteral("Hapus PIN Pemilik"), QStringLiteral("removeOwnerPinButton"), this);
  addRow({setPin_, removePin_});

  addSection(QStringLiteral("Kasir"));
  addWidget(wrapped(QStringLiteral("Bila ada kasir, program menanyakan siapa yang bertugas saat mulai dan setiap "
                                   "ganti kasir (F4). Tiap penjualan mencatat kasirnya."),
                    QStringLiteral("settingsTip"), this));
  cashiers_ = new QListWidget(this);
  cashiers_->setObjectName("cashierList");
  cashiers_->setAccessibleName(QStringLiteral("Daftar Kasir"));
  // The two limits keep the list usable when empty and let a long one scroll inside itself instead
  // of stretching the card.
  cashiers_->setMinimumHeight(96);
  cashiers_->setMaximumHeight(140);
  addWidget(cashiers_);
  addCashier_ = panelButton(QStringLiteral("Tambah Kasir"), QStringLiteral("addCashierButton"), this);
  renameCashier_ = panelButton(QStringLiteral("Ubah Nama"), QStringLiteral("renameCashierButton"), this);
  cashierPin_ = panelButton(QStringLiteral("Ganti PIN Kasir"), QStringLiteral("cashierPinButton"), this);
  removeCashier_ = panelButton(QStringLiteral("Hapus Kasir"), QStringLiteral("removeCashierButton"), this);
  addRow({addCashier_, renameCashier_});
  addRow({cashierPin_, removeCashier_});
  setScrollable(520);

  connect(setPin_, &QPushButton::clicked, this, &SecurityPanel::setOwnerPin);
  connect(removePin_, &QPushButton::clicked, this, &SecurityPanel::removeOwnerPin);
  connect(addCashier_, &QPushButton::clicked, this, &SecurityPanel::addCashier);
  connect(renameCashier_, &QPushButton::clicked, this, &SecurityPanel::renameCashier);
  connect(cashierPin_, &QPushButton::clicked, this, &SecurityPanel::changeCashierPin);
  connect(removeCashier_, &QPushButton::clicked, this, &SecurityPanel::removeCashier);
  // Must stay after the widgets are created, because refresh() uses the status label, the list and
  // the buttons through members that have no value before that.
  refresh();
}

// Both reads finish before any widget is touched. If either fails, the message is shown and the
// panel keeps what it displayed before, not a mix of old and new.
void SecurityPanel::refresh() {
  bool pinSet = false;
  std::vector<Cashier> cashiers;
  if (!runActionReporting(
          [&] {
            pinSet = service_.ownerPinSet();
            cashiers = service_.listCashiers();
          },
          [this](const QString& message) { showError(message); }))
    return;
  ownerStatus_->setText(pinSet ? QStringLiteral("PIN pemilik aktif: Barang, Stok, Pembelian, Pelanggan, Laporan, "
                                                "Pengaturan, pembatalan, retur, restore dan Tutup Kasir meminta PIN.")
                               : QStringLiteral("Belum ada PIN pemilik: semua layar terbuka untuk siapa saja."));
  setPin_->setText(pinSet ? QStringLiteral("Ganti PIN Pemilik") : QStringLiteral("Buat PIN Pemilik"));
  removePin_->setEnabled(pinSet);
  // Read before clear(), which resets the current row to -1.
  const int row = cashiers_->currentRow();
  cashiers_->clear();
  for (const Cashier& cashier : cashiers) {
    // Giving the list as parent appends the item and hands over ownership, so no addItem() is
    // needed and clear() deletes the items on the next refresh.
    auto* item = new QListWidgetItem(qs(cashier.name), cashiers_);
    item->setData(Qt::UserRole, QVariant::fromValue(cashier.id));
  }
  // Keeps the selection at the same position where it can. If the last of three cashiers (row 2)
  // is removed, two remain and row 2 is clamped to 1; on the first fill, -1 becomes 0. The count
  // test is needed because std::clamp with an upper bound of -1 below the lower bound 0 is
  // undefined.
  if (cashiers_->count() > 0) cashiers_->setCurrentRow(std::clamp(row, 0, cashiers_->count() - 1));
  // A new cashier needs an owner PIN to be set. The other three buttons only need a cashier in the
  // list, so cashiers that remain after the owner PIN is removed can still be renamed or removed.
  addCashier_->setEnabled(pinSet);
  const bool any = !cashiers.empty();
  renameCashier_->setEnabled(any);
  cashierPin_->setEnabled(any);
  removeCashier_->setEnabled(any);
}

void SecurityPanel::setOwnerPin() {
  bool first = false;
  // Read before the form saves, since the title and the closing message both depend on whether a
  // PIN existed beforehand.
  runAction(this, [&] { first = !service_.ownerPinSet(); });
  FormDialog form(first ? QStringLiteral("Buat PIN Pemilik") : QStringLiteral("Ganti PIN Pemilik"),
                  QStringLiteral("Simpan PIN"), this);
  form.setObjectName("ownerPinForm");
  const auto [pin, repeat] = addNewPinFields(form);
  std::optional<std::string> recovery;
  // The bindings are copied into captures of the same name because not every compiler lets a
  // lambda capture a structured binding directly. The other locals are captured by reference and
  // outlive the form's exec().
  form.setSaveAction(
      [&, pin = pin, repeat = repeat] { recovery = service_.setOwnerPin(ss(pin->text()), ss(repeat->text())); });
  if (form.exec() != QDialog::Accepted) return;
  refresh();
  showNotification(this, first ? QStringLiteral("PIN pemilik dibuat.") : QStringLiteral("PIN pemilik diganti."),
                   NotificationKind::Success);
  // Filled only when the service returned a recovery code with the new PIN. This comes last
  // because the dialog blocks: the panel behind it is already up to date.
  if (recovery) {
    RecoveryCodeDialog shown(qs(*recovery), this);
    shown.exec();
  }
}

void SecurityPanel::removeOwnerPin() {
  ConfirmDialog confirm(QStringLiteral("Hapus PIN Pemilik"),
                        QStringLiteral("Hapus PIN pemilik? Semua layar dan tindakan terbuka lagi tanpa PIN."),
                        QStringLiteral("Hapus PIN"), this);
  // The removal runs as the dialog's save action and not after exec(), so it belongs to the
  // confirm step itself.
  confirm.setSaveAction([this] { service_.removeOwnerPin(); });
  if (confirm.exec() != QDialog::Accepted) return;
  refresh();
  showNotification(this, QStringLiteral("PIN pemilik dihapus."), NotificationKind::Success);
}

// A returned id also means that the list has a current item. The callers rely on this when they
// read currentItem()->text() without a null test, so they must return early when there is no id.
std::optional<int64_t> SecurityPanel::selectedCashier() {
  QListWidgetItem* item = cashiers_->currentItem();
  if (!item) {
    showError(QStringLiteral("Pilih kasir di daftar dulu."));
    return std::nullopt;
  }
  return item->data(Qt::UserRole).toLongLong();
}

void SecurityPanel::addCashier() {
  FormDialog form(QStringLiteral("Tambah Kasir"), QStringLiteral("Simpan Kasir"), this);
  form.setObjectName("cashierForm");
  FloatingField* name = form.addField(QStringLiteral("Nama Kasir *"));
  name->lineEdit()->setObjectName("cashierNameField");
  name->lineEdit()->setMaxLength(kCashierNameMaxLength);
  const auto [pin, repeat] = addNewPinFields(form);
  // The service gets the name and both PIN entries in one call, so the cashier is not first stored
  // without a PIN.
  form.setSaveAction(
      [&, pin = pin, repeat = repeat] { service_.addCashier(ss(name->text()), ss(pin->text()), ss(repeat->text())); });
  if (form.exec() != QDialog::Accepted) return;
  refresh();
  showNotification(this, QStringLiteral("Kasir ditambahkan."), NotificationKind::Success);
}

void SecurityPanel::renameCashier() {
  const auto id = selectedCashier();
  if (!id) return;
  FormDialog form(QStringLiteral("Ubah Nama Kasir"), QStringLiteral("Simpan Nama"), this);
  form.setObjectName("cashierForm");
  // Starts with the present name, so a small correction does not mean typing it all again.
  FloatingField* name = form.addField(QStringLiteral("Nama Kasir *"), cashiers_->currentItem()->text());
  name->lineEdit()->setObjectName("cashierNameField");
  name->lineEdit()->setMaxLength(kCashierNameMaxLength);
  form.setSaveAction([&] { service_.renameCashier(*id, ss(name->text())); });
  // The list shows the name, so it has to be read again after a rename.
  if (form.exec() == QDialog::Accepted) refresh();
}

void SecurityPanel::changeCashierPin() {
  // The id is copied before the form opens, so the save action works on the cashier named in the
  // title.
  const auto id = selectedCashier();
  if (!id) return;
  FormDialog form(QStringLiteral("Ganti PIN %1").arg(cashiers_->currentItem()->text()), QStringLiteral("Simpan PIN"),
                  this);
  form.setObjectName("cashierPinForm");
  const auto [pin, repeat] = addNewPinFields(form);
  form.setSaveAction(
      [&, pin = pin, repeat = repeat] { service_.changeCashierPin(*id, ss(pin->text()), ss(repeat->text())); });
  // No refresh() here: the list shows names only, and a new PIN changes neither a name nor a
  // button state.
  if (form.exec() == QDialog::Accepted)
    showNotification(this, QStringLiteral("PIN kasir diganti."), NotificationKind::Success);
}

void SecurityPanel::removeCashier() {
  const auto id = selectedCashier();
  if (!id) return;
  ConfirmDialog confirm(QStringLiteral("Hapus Kasir"),
                        QStringLiteral("Hapus kasir %1? Penjualan yang sudah dicatat tetap memakai namanya.")
                            .arg(cashiers_->currentItem()->text()),
                        QStringLiteral("Hapus Kasir"), this);
  confirm.setSaveAction([&] { service_.removeCashier(*id); });
  // Reading the list again also moves the selection to a row that still exists and disables the
  // cashier buttons once the last one is gone.
  if (confirm.exec() == QDialog::Accepted) refresh();
}

}  // namespace dagamo

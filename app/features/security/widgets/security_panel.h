#pragma once
// SecurityPanel ("Keamanan", opened from Pengaturan): sets, changes or
// removes the owner PIN and adds, renames and removes the cashiers with
// their own PINs. Says plainly what the PIN is for: a guard against mistakes
// and casual misuse by staff, not protection of the data file.

#include <cstdint>
#include <optional>

#include "core/widgets/form_dialog.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace dagamo {

class SecurityService;

class SecurityPanel : public FormDialog {
  Q_OBJECT
 public:
  explicit SecurityPanel(SecurityService& service, QWidget* parent = nullptr);

  QLabel* ownerStatus() const { return ownerStatus_; }
  QPushButton* setPinButton() const { return setPin_; }
  QPushButton* removePinButton() const { return removePin_; }
  QListWidget* cashierList() const { return cashiers_; }
  QPushButton* addCashierButton() const { return addCashier_; }
  QPushButton* renameCashierButton() const { return renameCashier_; }
  QPushButton* cashierPinButton() const { return cashierPin_; }
  QPushButton* removeCashierButton() const { return removeCashier_; }

  // The honest sentence shown in the panel (and in the README).
  static QString honestNote();

 private:
  void refresh();
  void setOwnerPin();
  void removeOwnerPin();
  void addCashier();
  void renameCashier();
  void changeCashierPin();
  void removeCashier();
  // The selected cashier's id, or nothing (with a word to the user).
  std::optional<int64_t> selectedCashier();

  SecurityService& service_;
  QLabel* ownerStatus_;
  QPushButton* setPin_;
  QPushButton* removePin_;
  QListWidget* cashiers_;
  QPushButton* addCashier_;
  QPushButton* renameCashier_;
  QPushButton* cashierPin_;
  QPushButton* removeCashier_;
};

}  // namespace dagamo

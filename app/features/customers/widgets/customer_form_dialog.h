#pragma once
// The customer form ("Tambah Pelanggan Baru" / "Edit Pelanggan"): name,
// phone, points, credit limit, the member switch and, while it is on, the
// member type. It never changes a debt balance. The screen's save action
// reads input(); a blank name is refused in the red line.

#include <optional>

#include "core/widgets/form_dialog.h"
#include "features/customers/models/customer_ledger.h"

class QLineEdit;

namespace dagamo {

class SegmentedChoice;
class ToggleRow;

class CustomerFormDialog : public FormDialog {
  Q_OBJECT
 public:
  CustomerFormDialog(const std::optional<CustomerModel>& existing, QWidget* parent);

  // What the form holds now.
  CustomerFormInput input() const;

  QLineEdit* nameInput() const { return name_; }
  QLineEdit* phoneInput() const { return phone_; }
  QLineEdit* pointsInput() const { return points_; }
  QLineEdit* limitInput() const { return limit_; }
  ToggleRow* memberSwitch() const { return member_; }
  SegmentedChoice* memberTypeChoice() const { return type_; }

 private:
  QLineEdit* name_;
  QLineEdit* phone_;
  QLineEdit* points_;
  QLineEdit* limit_;
  ToggleRow* member_;
  SegmentedChoice* type_;
};

}  // namespace dagamo

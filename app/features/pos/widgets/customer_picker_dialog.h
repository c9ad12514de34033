#pragma once
// The customer picker: "Umum / Cash" first, then every customer with its
// member type, points and debt. Opens with the keyboard on the list: arrows
// move, Enter or a click chooses, Esc leaves everything as it was.

#include <QListWidget>
#include <optional>
#include <vector>

#include "core/widgets/pos_dialog.h"
#include "features/customers/models/customer_model.h"

namespace dagamo {

class CustomerPickerDialog : public PosDialog {
  Q_OBJECT
 public:
  explicit CustomerPickerDialog(std::vector<CustomerModel> customers, QWidget* parent = nullptr);

  // After acceptance: nullopt for "Umum / Cash", else the customer chosen.
  const std::optional<CustomerModel>& chosenCustomer() const { return chosen_; }
  QListWidget* list() const { return list_; }

  static QString subtitleFor(const CustomerModel& customer);
  static QString walkInSubtitle() { return QStringLiteral("Harga Ecer • Non-Poin • Non-Kasbon"); }

 private:
  void choose(int row);

  std::vector<CustomerModel> customers_;
  std::optional<CustomerModel> chosen_;
  QListWidget* list_;
};

}  // namespace dagamo

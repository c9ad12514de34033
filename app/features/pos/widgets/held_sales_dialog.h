#pragma once
// HeldSalesDialog: the sales put aside with F10, oldest first, one row each
// ("HH:mm · first product", lines and total). Arrows choose, Enter recalls,
// Delete discards after a question, Esc closes. The dialog only reports the
// choice; the cashier screen recalls it.

#include <functional>
#include <optional>
#include <vector>

#include "core/widgets/pos_dialog.h"
#include "features/pos/models/held_sale.h"

class QListWidget;

namespace dagamo {

class HeldSalesDialog : public PosDialog {
  Q_OBJECT
 public:
  // `discard` removes a held sale from storage; false when it failed (the
  // caller has shown why), and the row then stays.
  HeldSalesDialog(std::vector<HeldSale> sales, std::function<bool(int64_t)> discard, QWidget* parent);

  QListWidget* list() const { return list_; }
  // The held sale to recall once the dialog is accepted.
  std::optional<int64_t> chosenId() const { return chosen_; }
  // Asks, then discards the current row (Delete).
  void discardCurrent();
  // Answers the discard question without showing it (tests): true = yes.
  std::function<bool(const QString& question)> confirm;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void recallCurrent();
  bool ask(const QString& question);

  std::vector<HeldSale> sales_;
  std::function<bool(int64_t)> discard_;
  QListWidget* list_;
  std::optional<int64_t> chosen_;
};

}  // namespace dagamo

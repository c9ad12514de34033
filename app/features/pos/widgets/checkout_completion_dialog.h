#pragma once
// The dialog after a stored sale: close without a receipt, preview it, or
// print it directly (preselected). Worked from the keyboard: Left/Right move
// the choice, Enter carries it out, Esc closes without a receipt. A click
// outside does nothing.

#include <QVector>

#include "core/widgets/pos_dialog.h"

class QPushButton;

namespace dagamo {

class CheckoutCompletionDialog : public PosDialog {
  Q_OBJECT
 public:
  enum Option { CloseOption = 0, PreviewOption = 1, PrintOption = 2 };

  // `text` is the sale's summary (total and change, or the booked debt).
  CheckoutCompletionDialog(bool isKasbon, const QString& text, QWidget* parent = nullptr);

  static QString hintText() { return QStringLiteral("Panah ← / → pindah opsi • Enter pilih • ESC tutup tanpa struk."); }

  int selectedOption() const { return selected_; }
  QPushButton* optionButton(int option) const { return buttons_.value(option); }

  // The option carried out; exec() returns it too.
  int executedOption() const { return executed_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void reject() override;
  // The sale is stored: a stray click beside the dialog must not decide for the cashier.
  void outsideClicked() override {}

 private:
  void select(int option);
  void executeSelected();

  QVector<QPushButton*> buttons_;
  int selected_ = PrintOption;
  int executed_ = -1;
};

}  // namespace dagamo

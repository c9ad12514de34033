#pragma once
// ConfirmDialog: a question before an action that cannot be undone ("Hapus
// pelanggan ...?"), as a FormDialog without fields: the question, "Batal" and
// the confirming button. The action is the dialog's save action, so a refusal
// (an AppError, a database failure) shows in the dialog's red line and the
// dialog stays open; it closes accepted only when the action went through.
// The keyboard starts on "Batal": a stray Enter after the question changes
// nothing; Tab and Enter confirm, Esc cancels.

#include <QString>

#include "core/widgets/form_dialog.h"

class QLabel;

namespace dagamo {

class ConfirmDialog : public FormDialog {
  Q_OBJECT
 public:
  ConfirmDialog(const QString& title, const QString& question, const QString& confirmText, QWidget* parent);

  QLabel* questionLabel() const { return question_; }

 private:
  QLabel* question_;
};

}  // namespace dagamo

/*
 * Builds the dialog's only content, a word-wrapped label whose accessible name is the question
 * itself, and puts the initial focus on the base class's cancel button.
 */
#include "core/widgets/confirm_dialog.h"

#include <QLabel>
#include <QPushButton>

namespace dagamo {

ConfirmDialog::ConfirmDialog(const QString& title, const QString& question, const QString& confirmText, QWidget* parent)
    : FormDialog(title, confirmText, parent) {
  setObjectName("confirmDialog");
  question_ = new QLabel(question, this);
  question_->setObjectName("confirmQuestion");
  question_->setWordWrap(true);
  question_->setAccessibleName(question);
  addWidget(question_);
  setInitialFocus(cancelButton());
}

}  // namespace dagamo

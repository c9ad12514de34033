/*
 * Asks a yes-or-no question in a modal dialog and returns the answer; any result other than
 * Accepted, such as closing the dialog, means staying.
 */
#include "core/widgets/unsaved_input.h"

#include <QLabel>
#include <QString>

#include "core/widgets/form_dialog.h"

namespace dagamo {

bool confirmDiscard(QWidget* parent, const QString& what) {
  FormDialog dialog(QStringLiteral("Tinggalkan Layar Ini?"), QStringLiteral("Tinggalkan"), parent);
  dialog.setObjectName("discardDialog");
  // The label belongs to the dialog, which lives on the stack and deletes it on return.
  auto* text =
      new QLabel(what + QStringLiteral(" belum disimpan dan akan hilang jika layar ini ditinggalkan."), &dialog);
  text->setObjectName("discardText");
  text->setWordWrap(true);
  dialog.addWidget(text);
  dialog.setCardWidth(420);
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace dagamo

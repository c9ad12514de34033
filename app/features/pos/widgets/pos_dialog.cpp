#include "features/pos/widgets/pos_dialog.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "features/pos/widgets/pos_style.h"

namespace dagamo {

PosDialog::PosDialog(const QString& title, QWidget* parent) : QDialog(parent) {
  setWindowTitle(title);
  setModal(true);
  setProperty("posDialog", true);
  setAttribute(Qt::WA_StyledBackground);
  // Dialogs opened from the page inherit its look; opened on their own (a
  // test, another window) they bring it along.
  if (!parent) setStyleSheet(pos::posStyleSheet());
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(24, 22, 24, 18);
  outer->setSpacing(14);
  outer->setSizeConstraint(QLayout::SetFixedSize);
  title_ = new QLabel(title, this);
  title_->setObjectName("dialogTitle");
  title_->setWordWrap(true);
  outer->addWidget(title_);
  body_ = new QVBoxLayout();
  body_->setSpacing(12);
  outer->addLayout(body_);
}

void PosDialog::styleButton(QPushButton* button, bool filled, bool neutral) {
  button->setProperty("dialogButton", filled ? "filled" : "text");
  button->setProperty("tone", neutral ? "neutral" : "primary");
  button->setAutoDefault(false);
  button->setDefault(false);
  button->setCursor(Qt::PointingHandCursor);
  pos::repolish(button);
}

void PosDialog::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (enter && !event->isAutoRepeat()) {
    if (auto* button = qobject_cast<QPushButton*>(focusWidget())) {
      button->click();
      return;
    }
    // Enter in a field does not confirm the dialog.
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);  // Esc rejects
}

}  // namespace dagamo

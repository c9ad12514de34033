/*
 * Builds a shadowed card with a title and an empty body column, and hands it to the overlay, which
 * centres it. The body is filled afterwards, and buttons get their look from one shared helper.
 * Enter is handled here before QDialog can apply its own default-button rule to it.
 */
#include "core/widgets/pos_dialog.h"

#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/theme/style.h"

namespace dagamo {

PosDialog::PosDialog(const QString& title, QWidget* parent) : OverlayDialog(parent) {
  setWindowTitle(title);

  card_ = new QFrame(this);
  card_->setObjectName("dialogCard");
  card_->setAttribute(Qt::WA_StyledBackground);
  auto* shadow = new QGraphicsDropShadowEffect(card_);
  shadow->setBlurRadius(40);
  shadow->setOffset(0, 12);
  shadow->setColor(QColor(15, 23, 42, 90));
  card_->setGraphicsEffect(shadow);
  auto* column = new QVBoxLayout(card_);
  column->setContentsMargins(24, 22, 24, 18);
  column->setSpacing(14);
  // The card is held at its layout's size hint, so it grows and shrinks with what the body
  // contains.
  column->setSizeConstraint(QLayout::SetFixedSize);
  title_ = new QLabel(title, card_);
  title_->setObjectName("dialogTitle");
  column->addWidget(title_);
  body_ = new QVBoxLayout();
  body_->setSpacing(12);
  column->addLayout(body_);

  setCard(card_);
}

void PosDialog::styleButton(QPushButton* button, bool filled, bool neutral) {
  button->setProperty("dialogButton", filled ? "filled" : "text");
  button->setProperty("tone", neutral ? "neutral" : "primary");
  // The repeats of a held Enter fall through to QDialog, which would click a default button; a
  // button styled here is not one.
  button->setAutoDefault(false);
  button->setDefault(false);
  button->setCursor(Qt::PointingHandCursor);
  repolish(button);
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
  OverlayDialog::keyPressEvent(event);  // Esc rejects
}

}  // namespace dagamo

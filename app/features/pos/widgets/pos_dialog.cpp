/*
 * Gives dialogs a shared card, title and body layout, and two ways to appear. With a parent, the
 * dialog lies exactly over the parent's window and paints a dimmed picture of it behind the card;
 * showing it, or moving or resizing that window, takes the picture anew. Without one, covered_
 * stays null and the dialog is a plain white window the size of its card. Subclasses fill body()
 * and can override outsideClicked().
 */
#include "features/pos/widgets/pos_dialog.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "features/pos/widgets/pos_style.h"

namespace dagamo {

PosDialog::PosDialog(const QString& title, QWidget* parent) : QDialog(parent) {
  setWindowTitle(title);
  setModal(true);
  // Opened on their own (a test, another window) dialogs bring the look along;
  // opened from the page they inherit it.
  if (!parent) setStyleSheet(pos::posStyleSheet());

  card_ = new QFrame(this);
  card_->setObjectName("dialogCard");
  card_->setAttribute(Qt::WA_StyledBackground);
  card_->setStyleSheet("#dialogCard { background: white; border-radius: 16px; }");
  auto* shadow = new QGraphicsDropShadowEffect(card_);
  shadow->setBlurRadius(40);
  shadow->setOffset(0, 12);
  shadow->setColor(QColor(15, 23, 42, 90));
  card_->setGraphicsEffect(shadow);
  auto* column = new QVBoxLayout(card_);
  column->setContentsMargins(24, 22, 24, 18);
  column->setSpacing(14);
  // Ties the card to the size its content asks for, so it grows and shrinks with the body.
  column->setSizeConstraint(QLayout::SetFixedSize);
  title_ = new QLabel(title, card_);
  title_->setObjectName("dialogTitle");
  column->addWidget(title_);
  body_ = new QVBoxLayout();
  body_->setSpacing(12);
  column->addLayout(body_);

  auto* outer = new QGridLayout(this);
  if (parent) {
    // The top-level window is covered, even when the parent is a small widget inside it.
    covered_ = parent->window();
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    outer->setContentsMargins(24, 24, 24, 24);
    covered_->installEventFilter(this);
  } else {
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSizeConstraint(QLayout::SetFixedSize);
  }
  // The alignment keeps the card at its own size in the middle; without it the layout would try to
  // fill the cell.
  outer->addWidget(card_, 0, 0, Qt::AlignCenter);
}

PosDialog::~PosDialog() {
  if (covered_) covered_->removeEventFilter(this);
}

// The look is held in dynamic properties for the style sheet to match. Qt does not restyle a
// widget when such a property changes, hence the repolish at the end. Default handling is switched
// off because QDialog would otherwise let Enter press a button that has no focus.
void PosDialog::styleButton(QPushButton* button, bool filled, bool neutral) {
  button->setProperty("dialogButton", filled ? "filled" : "text");
  button->setProperty("tone", neutral ? "neutral" : "primary");
  button->setAutoDefault(false);
  button->setDefault(false);
  button->setCursor(Qt::PointingHandCursor);
  pos::repolish(button);
}

void PosDialog::coverWindow() {
  if (!covered_) return;
  // The window as it looks now, dimmed, lies behind the card. Pending layout
  // changes (a line just added, a total just grown) are applied first, or the
  // picture would show the window half-updated.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  backdrop_ = covered_->grab();
  // A top-level window is placed in screen coordinates: content starting at (100, 80) and sized
  // 1280 x 720 gives the dialog that same rectangle.
  setGeometry(QRect(covered_->mapToGlobal(QPoint(0, 0)), covered_->size()));
  update();
}

void PosDialog::showEvent(QShowEvent* event) {
  // Runs before the base handler so that geometry and picture are set by the time the dialog is
  // first painted.
  coverWindow();
  QDialog::showEvent(event);
}

bool PosDialog::eventFilter(QObject* watched, QEvent* event) {
  // Hidden dialogs skip this, as showing them takes a new picture anyway. The event itself is
  // passed on and still reaches the window.
  if (watched == covered_ && isVisible() && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
    coverWindow();
  return QDialog::eventFilter(watched, event);
}

void PosDialog::paintEvent(QPaintEvent* event) {
  if (!covered_) {
    QPainter(this).fillRect(rect(), Qt::white);
    return QDialog::paintEvent(event);
  }
  QPainter painter(this);
  if (!backdrop_.isNull()) painter.drawPixmap(rect(), backdrop_);
  // An alpha of 115 out of 255 lays about 45% dark over the picture.
  painter.fillRect(rect(), QColor(15, 23, 42, 115));
}

void PosDialog::mousePressEvent(QMouseEvent* event) {
  // Without a covered window there is no outside, so the press goes to the base class.
  if (covered_ && !card_->geometry().contains(event->position().toPoint())) {
    outsideClicked();
    return;
  }
  QDialog::mousePressEvent(event);
}

void PosDialog::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // A repeated Enter is left to QDialog, which presses only a default button, and styleButton()
  // clears that flag.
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

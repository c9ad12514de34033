#include "core/widgets/overlay_dialog.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace dagamo {

OverlayDialog::OverlayDialog(QWidget* parent) : QDialog(parent) {
  setModal(true);
  auto* outer = new QGridLayout(this);
  if (parent) {
    covered_ = parent->window();
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    outer->setContentsMargins(24, 24, 24, 24);
    covered_->installEventFilter(this);
  } else {
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSizeConstraint(QLayout::SetFixedSize);
  }
}

OverlayDialog::~OverlayDialog() {
  if (covered_) covered_->removeEventFilter(this);
}

int OverlayDialog::exec() {
  // The dialog may delete itself on close; only the window is used afterwards.
  QPointer<QWidget> covered(covered_);
  const int result = QDialog::exec();
  // A desktop gives the keyboard back to the window under a closed dialog; a
  // till running without a window manager does not, so ask for it.
  if (covered && covered->isVisible() && !covered->isActiveWindow()) covered->activateWindow();
  return result;
}

void OverlayDialog::setCard(QWidget* card) {
  card_ = card;
  static_cast<QGridLayout*>(layout())->addWidget(card, 0, 0, Qt::AlignCenter);
}

void OverlayDialog::coverWindow() {
  if (!covered_) return;
  // Pending layout changes (a line just added, a total just grown) are applied
  // first, or the picture would show the window half-updated.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  backdrop_ = covered_->grab();
  setGeometry(QRect(covered_->mapToGlobal(QPoint(0, 0)), covered_->size()));
  update();
}

void OverlayDialog::showEvent(QShowEvent* event) {
  coverWindow();
  QDialog::showEvent(event);
}

bool OverlayDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == covered_ && isVisible() && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
    coverWindow();
  return QDialog::eventFilter(watched, event);
}

void OverlayDialog::paintEvent(QPaintEvent* event) {
  if (!covered_) {
    QPainter(this).fillRect(rect(), Qt::white);
    QDialog::paintEvent(event);
    return;
  }
  QPainter painter(this);
  if (!backdrop_.isNull()) painter.drawPixmap(rect(), backdrop_);
  painter.fillRect(rect(), QColor(15, 23, 42, 115));
}

void OverlayDialog::mousePressEvent(QMouseEvent* event) {
  // Clicks on the card's own blank parts reach here too: only outside it counts.
  if (covered_ && card_ && !card_->geometry().contains(event->position().toPoint())) {
    outsideClicked();
    return;
  }
  QDialog::mousePressEvent(event);
}

}  // namespace dagamo

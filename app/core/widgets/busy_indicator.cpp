/*
 * Draws a faint full ring with a 100-degree arc over it. The show and hide events start and stop a
 * timer, whose ticks advance the angle and request the repaint that reads it.
 */
#include "core/widgets/busy_indicator.h"

#include <QPainter>

#include "core/theme/style.h"

namespace dagamo {

BusyIndicator::BusyIndicator(QWidget* parent, int diameter) : QWidget(parent), diameter_(diameter) {
  setFixedSize(diameter, diameter);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAccessibleName(QStringLiteral("Memuat"));
  // 12 degrees every 33 ms makes 30 steps a turn, about one second.
  timer_.setInterval(33);
  connect(&timer_, &QTimer::timeout, this, [this] {
    angle_ = (angle_ + 12) % 360;
    update();
  });
}

void BusyIndicator::showEvent(QShowEvent* event) {
  timer_.start();
  QWidget::showEvent(event);
}

void BusyIndicator::hideEvent(QHideEvent* event) {
  timer_.stop();
  QWidget::hideEvent(event);
}

void BusyIndicator::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const qreal pen = diameter_ / 9.0;
  // Inset by a full pen width because the stroke straddles the outline: diameter 36 gives pen 4
  // and a ring 28 wide.
  const QRectF ring = QRectF(rect()).adjusted(pen, pen, -pen, -pen);
  p.setPen(QPen(themeColor(ColorRole::Line), pen));
  p.drawEllipse(ring);
  QPen arc(themeColor(ColorRole::Primary), pen);
  arc.setCapStyle(Qt::RoundCap);
  p.setPen(arc);
  // Qt counts angles counter-clockwise in sixteenths of a degree.
  p.drawArc(ring, -angle_ * 16, 100 * 16);
}

}  // namespace dagamo

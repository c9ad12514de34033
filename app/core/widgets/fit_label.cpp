#include "core/widgets/fit_label.h"

#include <QPainter>

namespace dagamo {

FitLabel::FitLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QFont FitLabel::fittedFont() const {
  QFont fitted = font();
  const int available = contentsRect().width();
  int pixels = fitted.pixelSize() > 0 ? fitted.pixelSize() : QFontInfo(fitted).pixelSize();
  fitted.setPixelSize(pixels);
  while (pixels > minimumPixelSize_ && QFontMetrics(fitted).horizontalAdvance(text()) > available) {
    --pixels;
    fitted.setPixelSize(pixels);
  }
  return fitted;
}

QSize FitLabel::minimumSizeHint() const {
  // As high as the full-size text, but as narrow as a few characters: the
  // layout may give it less than the text wants.
  const QSize full = QLabel::minimumSizeHint();
  return {qMin(full.width(), fontMetrics().horizontalAdvance(QStringLiteral("Rp 0"))), full.height()};
}

void FitLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QFont fitted = fittedFont();
  painter.setFont(fitted);
  painter.setPen(palette().color(foregroundRole()));
  const QRect area = contentsRect();
  const QString shown = QFontMetrics(fitted).elidedText(text(), Qt::ElideRight, area.width());
  painter.drawText(area, static_cast<int>(alignment()) | Qt::TextSingleLine, shown);
}

}  // namespace dagamo

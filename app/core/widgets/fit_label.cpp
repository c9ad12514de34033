/*
 * Paints a single line of text, shrinking the font until it fits and eliding only what is still
 * too wide at the smallest size. The size is worked out anew at each paint, so no fitted font is
 * stored that could go stale.
 */
#include "core/widgets/fit_label.h"

#include <QPainter>

namespace dagamo {

FitLabel::FitLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QFont fittedFont(QFont font, const QString& text, int width, int minimumPixelSize) {
  // pixelSize() is -1 for a font set in points; QFontInfo then gives the resolved size.
  int pixels = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
  font.setPixelSize(pixels);
  // With a floor of 12, a 14 pixel font is measured at 14 and 13 and ends at 12 unmeasured; one
  // that starts at 10 keeps its size.
  while (pixels > minimumPixelSize && QFontMetrics(font).horizontalAdvance(text) > width) {
    --pixels;
    font.setPixelSize(pixels);
  }
  return font;
}

QFont FitLabel::fittedFont() const {
  return dagamo::fittedFont(font(), text(), contentsRect().width(), minimumPixelSize_);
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

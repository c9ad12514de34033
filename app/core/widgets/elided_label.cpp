#include "core/widgets/elided_label.h"

#include <QPainter>

namespace dagamo {

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  setAccessibleName(text);
}

void ElidedLabel::setText(const QString& text) {
  if (text == QLabel::text()) return;
  QLabel::setText(text);
  setAccessibleName(text);
  updateToolTip();
}

bool ElidedLabel::isElided() const { return fontMetrics().horizontalAdvance(text()) > contentsRect().width(); }

QSize ElidedLabel::minimumSizeHint() const {
  // As high as the text, as narrow as a few characters.
  const QSize full = QLabel::minimumSizeHint();
  return {qMin(full.width(), fontMetrics().horizontalAdvance(QStringLiteral("Abc…"))), full.height()};
}

void ElidedLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setFont(font());
  painter.setPen(palette().color(foregroundRole()));
  const QRect area = contentsRect();
  const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, area.width());
  painter.drawText(area, static_cast<int>(alignment()) | Qt::TextSingleLine, shown);
  // A caller may have set the text through QLabel: the tooltip catches up here.
  updateToolTip();
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  updateToolTip();
}

void ElidedLabel::updateToolTip() {
  const QString tip = isElided() ? text() : QString();
  if (toolTip() != tip) setToolTip(tip);
}

}  // namespace dagamo

#include "core/widgets/floating_combo.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include "core/theme/style.h"
#include "core/widgets/app_icon.h"

namespace dagamo {

namespace {
// The same measures as FloatingField, so both sit on one line evenly.
constexpr int kTopSpace = 8;
constexpr int kBoxHeight = 46;
constexpr int kChevron = 18;
}  // namespace

FloatingCombo::FloatingCombo(const QString& label, QWidget* parent)
    : QWidget(parent), label_(label), combo_(new QComboBox(this)) {
  setAttribute(Qt::WA_Hover);
  setFocusProxy(combo_);
  combo_->setFrame(false);
  combo_->setAccessibleName(label);
  combo_->setProperty("floatingCombo", true);
  combo_->installEventFilter(this);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(8, kTopSpace + 4, 10 + kChevron, 4);
  row->addWidget(combo_, 1);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setCursor(Qt::PointingHandCursor);
}

QSize FloatingCombo::sizeHint() const { return {190, kTopSpace + kBoxHeight}; }
QSize FloatingCombo::minimumSizeHint() const { return {90, kTopSpace + kBoxHeight}; }

bool FloatingCombo::eventFilter(QObject* watched, QEvent* event) {
  if (watched == combo_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) update();
  return QWidget::eventFilter(watched, event);
}

void FloatingCombo::mousePressEvent(QMouseEvent* event) {
  combo_->setFocus(Qt::MouseFocusReason);
  combo_->showPopup();
  QWidget::mousePressEvent(event);
}

void FloatingCombo::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const bool focused = combo_->hasFocus();
  const qreal pen = focused ? 1.6 : 1.0;
  const QRectF box = QRectF(0, kTopSpace, width(), height() - kTopSpace).adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2);
  QPainterPath path;
  path.addRoundedRect(box, 12, 12);
  p.fillPath(path, themeColor(ColorRole::Surface));
  p.setPen(QPen(themeColor(focused ? ColorRole::Primary : ColorRole::LineStrong), pen));
  p.drawPath(path);

  p.drawPixmap(width() - 10 - kChevron, kTopSpace + (kBoxHeight - kChevron) / 2,
               appPixmap("chevron_down", themeColor(ColorRole::Muted), kChevron));

  QFont font = this->font();
  font.setPixelSize(11);
  p.setFont(font);
  const QFontMetrics metrics(font);
  const QRectF labelRect(12, kTopSpace - metrics.height() / 2.0, metrics.horizontalAdvance(label_) + 8,
                         metrics.height());
  p.fillRect(labelRect, themeColor(ColorRole::Surface));
  p.setPen(themeColor(focused ? ColorRole::Primary : ColorRole::Muted));
  p.drawText(labelRect, Qt::AlignCenter, label_);
}

}  // namespace dagamo

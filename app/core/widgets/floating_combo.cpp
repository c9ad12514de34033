#include "core/widgets/floating_combo.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QStylePainter>

#include "core/theme/style.h"

namespace dagamo {
namespace {
constexpr int kTopSpace = 8;  // as FloatingField
constexpr int kBoxHeight = 46;
constexpr int kArrowSpace = 28;

// The closed field draws its current text cut to the room it has.
class ElidingComboBox : public QComboBox {
 public:
  using QComboBox::QComboBox;

 protected:
  void paintEvent(QPaintEvent*) override {
    QStylePainter p(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QRect text = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    option.currentText = fontMetrics().elidedText(option.currentText, Qt::ElideRight, text.width());
    p.drawComplexControl(QStyle::CC_ComboBox, option);
    p.drawControl(QStyle::CE_ComboBoxLabel, option);
  }
};
}  // namespace

FloatingComboBox::FloatingComboBox(const QString& label, QWidget* parent)
    : QWidget(parent), label_(label), combo_(new ElidingComboBox(this)) {
  setAttribute(Qt::WA_Hover);
  setFocusProxy(combo_);
  combo_->setObjectName("floatingCombo");
  combo_->setAccessibleName(label);
  combo_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  combo_->setMinimumContentsLength(8);
  combo_->view()->setTextElideMode(Qt::ElideRight);
  combo_->installEventFilter(this);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(12, kTopSpace + 4, kArrowSpace, 4);
  row->addWidget(combo_);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize FloatingComboBox::sizeHint() const { return {200, kTopSpace + kBoxHeight}; }
QSize FloatingComboBox::minimumSizeHint() const { return {80, kTopSpace + kBoxHeight}; }

bool FloatingComboBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched == combo_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) update();
  return QWidget::eventFilter(watched, event);
}

void FloatingComboBox::mousePressEvent(QMouseEvent* event) {
  // The border and the arrow open the list as the field itself does.
  combo_->setFocus(Qt::MouseFocusReason);
  combo_->showPopup();
  QWidget::mousePressEvent(event);
}

void FloatingComboBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const bool focused = combo_->hasFocus();
  const qreal width = focused ? 1.6 : 1.0;
  const QRectF box =
      QRectF(0, kTopSpace, this->width(), height() - kTopSpace).adjusted(width / 2, width / 2, -width / 2, -width / 2);
  QPainterPath path;
  path.addRoundedRect(box, 12, 12);
  p.fillPath(path, themeColor(ColorRole::Surface));
  p.setPen(QPen(focused ? themeColor(ColorRole::Primary) : themeColor(ColorRole::LineStrong), width));
  p.drawPath(path);

  // The arrow.
  QPen arrow(themeColor(ColorRole::Muted), 1.8);
  arrow.setCapStyle(Qt::RoundCap);
  arrow.setJoinStyle(Qt::RoundJoin);
  p.setPen(arrow);
  const QPointF c(this->width() - kArrowSpace / 2.0 - 2, box.center().y());
  p.drawPolyline(QPolygonF{c + QPointF(-4.5, -2.2), c + QPointF(0, 2.3), c + QPointF(4.5, -2.2)});

  QFont font = this->font();
  font.setPixelSize(11);
  p.setFont(font);
  const QFontMetrics fm(font);
  const QRectF labelRect(12, kTopSpace - fm.height() / 2.0, fm.horizontalAdvance(label_) + 8, fm.height());
  p.fillRect(labelRect, themeColor(ColorRole::Surface));
  p.setPen(focused ? themeColor(ColorRole::Primary) : themeColor(ColorRole::Muted));
  p.drawText(labelRect, Qt::AlignCenter, label_);
}

}  // namespace dagamo

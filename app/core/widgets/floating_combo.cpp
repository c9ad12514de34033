/*
 * Paints a rounded box, a chevron and a label around a frameless QComboBox, which holds the choice
 * and the keyboard focus. Focus given to the outer widget goes to the combo through the focus
 * proxy, and the event filter repaints the box as that focus comes and goes. A separate accessible
 * interface, installed for the whole process but used only for combos carrying the floatingCombo
 * property, gives them their name and value.
 */
#include "core/widgets/floating_combo.h"

#include <QAccessible>
#include <QAccessibleWidget>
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

// Qt names a drop-down by its current value on Linux ("Tunai") and leaves the
// label to a relation that not every reader follows. The drop-downs of this
// kit are named by their label and give the choice as their value.
class LabelledComboAccessible : public QAccessibleWidget {
 public:
  explicit LabelledComboAccessible(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

  QString text(QAccessible::Text t) const override {
    auto* combo = static_cast<QComboBox*>(widget());
    if (t == QAccessible::Name) return combo->accessibleName();
    if (t == QAccessible::Value) return combo->currentText();
    return QAccessibleWidget::text(t);
  }
  QStringList actionNames() const override {
    return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& name) override {
    // Both the show-menu and the press action open the list, so a reader may use either.
    if (name == showMenuAction() || name == pressAction())
      static_cast<QComboBox*>(widget())->showPopup();
    else
      QAccessibleWidget::doAction(name);
  }
};

// Returning null lets Qt go on to its other factories, so an ordinary QComboBox keeps its usual
// interface.
QAccessibleInterface* labelledComboFactory(const QString& className, QObject* object) {
  if (className == QLatin1String("QComboBox") && object && object->isWidgetType() &&
      object->property("floatingCombo").toBool())
    return new LabelledComboAccessible(static_cast<QComboBox*>(object));
  return nullptr;
}
}  // namespace

FloatingCombo::FloatingCombo(const QString& label, QWidget* parent)
    : QWidget(parent), label_(label), combo_(new QComboBox(this)) {
  // The static's initialiser runs once per process, so the first FloatingCombo installs the
  // factory and later ones do not add it again.
  static const bool accessibleByLabel = (QAccessible::installFactory(labelledComboFactory), true);
  Q_UNUSED(accessibleByLabel);
  setAttribute(Qt::WA_Hover);
  setFocusProxy(combo_);
  combo_->setFrame(false);
  // Set before the name: the reader's view of the drop-down is made once.
  combo_->setProperty("floatingCombo", true);
  combo_->setAccessibleName(label);
  combo_->installEventFilter(this);
  auto* row = new QHBoxLayout(this);
  // The right margin of 10 + 18 = 28 pixels keeps the combo clear of the chevron painted there.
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

// Reached by clicks on the box outside the combo itself, such as on the chevron, so that the whole
// box opens the list.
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
  // Insetting by half the pen keeps the stroke inside the widget: the focused 1.6 pen moves each
  // side in by 0.8.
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
  // Centred on the box's top edge: with a text height of 14 the strip runs from y = 1 to 15, and
  // its fill hides the border behind the label.
  const QRectF labelRect(12, kTopSpace - metrics.height() / 2.0, metrics.horizontalAdvance(label_) + 8,
                         metrics.height());
  p.fillRect(labelRect, themeColor(ColorRole::Surface));
  p.setPen(themeColor(focused ? ColorRole::Primary : ColorRole::Muted));
  p.drawText(labelRect, Qt::AlignCenter, label_);
}

}  // namespace dagamo

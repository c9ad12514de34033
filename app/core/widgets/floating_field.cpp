/*
 * Paints a rounded box and a label around a frameless QLineEdit, which holds the text and the
 * focus. The label has two places: inside the box like a placeholder while the field is empty and
 * unfocused, and small on the top border otherwise. isLabelFloating decides between them for both
 * the painting and the hint, so a change of focus or text has to refresh both; the event filter
 * and the textChanged connection do that.
 */
#include "core/widgets/floating_field.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include "core/theme/style.h"

namespace dagamo {
namespace {
constexpr int kTopSpace = 8;  // room above the box for the floating label
constexpr int kBoxHeight = 46;
}  // namespace

FloatingField::FloatingField(const QString& label, const QString& hint, const QIcon& prefixIcon, QWidget* parent)
    : QWidget(parent), label_(label), hint_(hint), edit_(new QLineEdit(this)) {
  setAttribute(Qt::WA_Hover);
  setFocusProxy(edit_);
  // Tab already stops here through the proxy; with the same policy as its
  // line edit, a form can also place the field in its Tab order
  // (QWidget::setTabOrder ignores widgets that take no focus).
  setFocusPolicy(edit_->focusPolicy());
  // A click anywhere on the box leads to the line edit, so the whole box shows the text cursor.
  setCursor(Qt::IBeamCursor);
  edit_->setFrame(false);
  edit_->installEventFilter(this);
  // The label is painted, not a QLabel, so screen readers and UI automation
  // learn the field's name from here.
  edit_->setAccessibleName(label);
  row_ = new QHBoxLayout(this);
  row_->setContentsMargins(12, kTopSpace + 4, 10, 4);
  row_->setSpacing(8);
  if (!prefixIcon.isNull()) {
    prefix_ = new QLabel(this);
    prefix_->setPixmap(prefixIcon.pixmap(20, 20));
    row_->addWidget(prefix_);
  }
  row_->addWidget(edit_, 1);
  // The hint is updated before the signal is passed on, so a receiver finds it matching the new
  // text.
  connect(edit_, &QLineEdit::textChanged, this, [this](const QString& text) {
    updateHint();
    update();
    emit textChanged(text);
  });
  connect(edit_, &QLineEdit::returnPressed, this, &FloatingField::returnPressed);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  updateHint();
}

void FloatingField::setLabel(const QString& label) {
  label_ = label;
  edit_->setAccessibleName(label);
  update();
}

// Takes the widget over as a child at the right end of the row and drops the previous one; null
// just removes it. deleteLater lets an old suffix finish when the change comes from one of its own
// signals.
void FloatingField::setSuffixWidget(QWidget* widget) {
  if (suffix_) {
    row_->removeWidget(suffix_);
    suffix_->deleteLater();
  }
  suffix_ = widget;
  if (widget) {
    widget->setParent(this);
    row_->addWidget(widget);
  }
}

bool FloatingField::isLabelFloating() const { return edit_->hasFocus() || !edit_->text().isEmpty(); }

QSize FloatingField::sizeHint() const { return {200, kTopSpace + kBoxHeight}; }
QSize FloatingField::minimumSizeHint() const { return {60, kTopSpace + kBoxHeight}; }

void FloatingField::updateHint() {
  // The hint shows only once the label has moved out of the way.
  edit_->setPlaceholderText(isLabelFloating() || label_.isEmpty() ? hint_ : QString());
}

bool FloatingField::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edit_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
    updateHint();
    update();
  }
  return QWidget::eventFilter(watched, event);
}

void FloatingField::mousePressEvent(QMouseEvent* event) {
  edit_->setFocus(Qt::MouseFocusReason);
  QWidget::mousePressEvent(event);
}

void FloatingField::changeEvent(QEvent* event) {
  if (event->type() == QEvent::EnabledChange) update();
  QWidget::changeEvent(event);
}

void FloatingField::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const bool focused = edit_->hasFocus();
  const qreal width = focused ? 1.6 : 1.0;
  // Without the inset of half the pen width, the outer half of the stroke would be cut off at the
  // widget's edges.
  const QRectF box =
      QRectF(0, kTopSpace, this->width(), height() - kTopSpace).adjusted(width / 2, width / 2, -width / 2, -width / 2);
  QPainterPath path;
  path.addRoundedRect(box, 12, 12);
  // Disabled fields keep their white fill; the text and border fade instead.
  p.fillPath(path, Qt::white);
  p.setPen(QPen(focused       ? DagamoTheme::primaryBlue()
                : isEnabled() ? themeColor(ColorRole::LineStrong)
                              : themeColor(ColorRole::Line),
                width));
  p.drawPath(path);

  if (label_.isEmpty()) return;
  QFont font = this->font();
  if (isLabelFloating()) {
    font.setPixelSize(11);
    p.setFont(font);
    const QFontMetrics fm(font);
    const int textWidth = fm.horizontalAdvance(label_);
    // The strip is 8 pixels wider than the text, 4 on each side once centred, and hides the border
    // line behind the label; a text height of 14 puts it from y = 1 to 15.
    const QRectF labelRect(12, kTopSpace - fm.height() / 2.0, textWidth + 8, fm.height());
    p.fillRect(labelRect, Qt::white);
    p.setPen(focused ? DagamoTheme::primaryBlue() : themeColor(ColorRole::Muted));
    p.drawText(labelRect, Qt::AlignCenter, label_);
  } else {
    font.setPixelSize(14);
    p.setFont(font);
    p.setPen(themeColor(ColorRole::Muted));
    // Measured from the line edit, so that a prefix icon pushes the label to the right along with
    // the text.
    const int left = edit_->geometry().left() + 2;
    QRect labelRect(left, kTopSpace, this->width() - left - 8, height() - kTopSpace);
    const Qt::Alignment horizontal = edit_->alignment() & Qt::AlignHCenter ? Qt::AlignHCenter
                                     : edit_->alignment() & Qt::AlignRight ? Qt::AlignRight
                                                                           : Qt::AlignLeft;
    // Centred and right-aligned labels use the line edit's own rectangle, so a prefix or suffix
    // shifts them as it shifts the typed text.
    if (horizontal != Qt::AlignLeft) labelRect = edit_->geometry().adjusted(0, 0, 0, 0);
    p.drawText(labelRect, horizontal | Qt::AlignVCenter, label_);
  }
}

// The suffix becomes the field's child; null leaves the field without one.
FloatingField* floatingInput(const QString& label, const QString& hint, const QIcon& prefixIcon, QWidget* suffix,
                             QWidget* parent) {
  auto* field = new FloatingField(label, hint, prefixIcon, parent);
  if (suffix) field->setSuffixWidget(suffix);
  return field;
}

}  // namespace dagamo

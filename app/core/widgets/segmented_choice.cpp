#include "core/widgets/segmented_choice.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>

#include "core/theme/style.h"

namespace dagamo {

SegmentedChoice::SegmentedChoice(const QStringList& labels, const QString& groupName, QWidget* parent)
    : QWidget(parent) {
  setObjectName("segmentedChoice");
  setAccessibleName(groupName);
  setFocusPolicy(Qt::TabFocus);
  setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  for (int i = 0; i < labels.size(); ++i) {
    auto* button = new QPushButton(labels[i], this);
    button->setProperty("segment", true);
    button->setProperty("side", labels.size() == 1       ? "only"
                                : i == 0                 ? "left"
                                : i == labels.size() - 1 ? "right"
                                                         : "middle");
    button->setAccessibleName(labels[i]);
    button->setCheckable(true);  // read out as "checked" when chosen
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, [this, i] { choose(i); });
    button->installEventFilter(this);
    row->addWidget(button);
    buttons_ << button;
  }
  current_ = labels.isEmpty() ? -1 : 0;
  for (int i = 0; i < count(); ++i) {
    buttons_[i]->setChecked(i == current_);
    buttons_[i]->setProperty("selected", i == current_);
  }
}

void SegmentedChoice::setSegmentAccessibleName(int index, const QString& name) {
  if (QPushButton* b = button(index)) b->setAccessibleName(name);
}

void SegmentedChoice::setTabStop(bool on) { setFocusPolicy(on ? Qt::TabFocus : Qt::NoFocus); }

void SegmentedChoice::setCurrentIndex(int index) {
  if (index < -1 || index >= count() || index == current_) return;
  current_ = index;
  for (int i = 0; i < count(); ++i) {
    buttons_[i]->setChecked(i == current_);
    setStyleFlag(buttons_[i], "selected", i == current_);
  }
  showRing();
  if (hasFocus() && current_ >= 0) {
    // The group keeps the keyboard; tell screen readers which button it is on.
    QAccessibleEvent focus(buttons_[current_], QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
  }
  emit currentChanged(current_);
}

void SegmentedChoice::choose(int index) {
  // A click on a checkable button flips it: set every button's state again,
  // also when the chosen one was clicked.
  if (index == current_) buttons_[index]->setChecked(true);
  setCurrentIndex(index);
}

void SegmentedChoice::showRing() {
  for (int i = 0; i < count(); ++i) setStyleFlag(buttons_[i], "focusRing", hasFocus() && i == current_);
}

bool SegmentedChoice::eventFilter(QObject* watched, QEvent* event) {
  // A crowded title line may not cut a choice's text. The button's width
  // follows the style sheet's font, which reaches the button after the
  // layout first measured it: take the width again whenever the font or style
  // changes.
  const QEvent::Type type = event->type();
  if (type == QEvent::FontChange || type == QEvent::StyleChange || type == QEvent::Show) {
    auto* button = static_cast<QPushButton*>(watched);
    button->setMinimumWidth(button->sizeHint().width());
  }
  return QWidget::eventFilter(watched, event);
}

void SegmentedChoice::focusInEvent(QFocusEvent* event) {
  showRing();
  QWidget::focusInEvent(event);
}

void SegmentedChoice::focusOutEvent(QFocusEvent* event) {
  showRing();
  QWidget::focusOutEvent(event);
}

void SegmentedChoice::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Left:
      if (current_ > 0) setCurrentIndex(current_ - 1);
      return;
    case Qt::Key_Right:
      setCurrentIndex(current_ + 1);
      return;
    case Qt::Key_Home:
      setCurrentIndex(0);
      return;
    case Qt::Key_End:
      setCurrentIndex(count() - 1);
      return;
    case Qt::Key_Space:
      return;  // the button under the ring is the chosen one
    default:
      // Enter included: the surrounding dialog or screen confirms.
      QWidget::keyPressEvent(event);
  }
}

}  // namespace dagamo

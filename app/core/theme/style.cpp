/*
 * Changes a widget's dynamic property and has the style sheet evaluated again, skipping that work
 * when the value is already there.
 */
#include "core/theme/style.h"

#include <QStyle>
#include <QVariant>
#include <QWidget>

namespace dagamo {

void repolish(QWidget* widget) {
  widget->style()->unpolish(widget);
  widget->style()->polish(widget);
  widget->update();
}

void setStyleFlag(QWidget* widget, const char* name, bool on) {
  const QVariant old = widget->property(name);
  // A property never set is invalid, so the first call stores even false.
  if (old.isValid() && old.toBool() == on) return;
  widget->setProperty(name, on);
  repolish(widget);
}

void setStyleProperty(QWidget* widget, const char* name, const QString& value) {
  const QVariant old = widget->property(name);
  if (old.isValid() && old.toString() == value) return;
  widget->setProperty(name, value);
  repolish(widget);
}

}  // namespace dagamo

/*
 * Keeps a screen's starting field as a dynamic property on the screen, read back when the screen
 * is to take the keyboard, and links widgets into a tab order by their outermost focus-proxy
 * holders.
 */
#include "core/widgets/initial_focus.h"

#include <QVariant>
#include <QWidget>

namespace dagamo {

namespace {
constexpr const char* kProperty = "initialFocusField";

// The outermost widget that hands its focus down to `widget`.
QWidget* tabStopOf(QWidget* widget) {
  while (QWidget* parent = widget->parentWidget()) {
    // The editor inside a FloatingTextArea, for example, yields the FloatingTextArea.
    if (parent->isWindow() || parent->focusProxy() != widget) break;
    widget = parent;
  }
  return widget;
}
}  // namespace

void setScreenFocusField(QWidget* screen, QWidget* field) {
  screen->setProperty(kProperty, QVariant::fromValue(static_cast<QObject*>(field)));
}

void focusScreenField(QWidget* screen) {
  auto* field = qobject_cast<QWidget*>(screen->property(kProperty).value<QObject*>());
  // A field under a hidden ancestor is not visible, so the screen itself gets the focus.
  if (field && field->isVisible() && field->isEnabled())
    field->setFocus(Qt::OtherFocusReason);
  else
    screen->setFocus(Qt::OtherFocusReason);
}

void setTabChain(const QList<QWidget*>& widgets) {
  for (qsizetype i = 1; i < widgets.size(); ++i) QWidget::setTabOrder(tabStopOf(widgets[i - 1]), tabStopOf(widgets[i]));
}

}  // namespace dagamo

#include "core/widgets/initial_focus.h"

#include <QVariant>
#include <QWidget>

namespace dagamo {

namespace {
constexpr const char* kProperty = "initialFocusField";
}

void setScreenFocusField(QWidget* screen, QWidget* field) {
  screen->setProperty(kProperty, QVariant::fromValue(static_cast<QObject*>(field)));
}

void focusScreenField(QWidget* screen) {
  auto* field = qobject_cast<QWidget*>(screen->property(kProperty).value<QObject*>());
  if (field && field->isVisible() && field->isEnabled())
    field->setFocus(Qt::OtherFocusReason);
  else
    screen->setFocus(Qt::OtherFocusReason);
}

}  // namespace dagamo

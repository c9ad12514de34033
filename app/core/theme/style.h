#pragma once
// Small helpers for widgets styled by the application style sheet: the colour
// of a role for painted parts, and re-polishing after a style property changed.

#include <QColor>

#include "core/theme/dagamo_theme.h"

class QWidget;

namespace dagamo {

// The current theme's colour for a role, for code that paints.
inline QColor themeColor(ColorRole role) { return DagamoTheme::color(role); }

// Re-evaluates the style sheet after a dynamic property of the widget changed.
void repolish(QWidget* widget);

// Sets a boolean style property and re-polishes when it changed.
void setStyleFlag(QWidget* widget, const char* name, bool on);

// Sets a text style property ("tone", "kind", ...) and re-polishes when it changed.
void setStyleProperty(QWidget* widget, const char* name, const QString& value);

}  // namespace dagamo

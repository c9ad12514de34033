#pragma once
// Icons of the application: SVG files in the resources (":/icons/<name>.svg")
// drawn in the colour asked for ("currentColor" in the file takes it).

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace dagamo {

// An invalid colour means the "subtle" role of the theme.
QIcon appIcon(const QString& name, const QColor& color = QColor());
QPixmap appPixmap(const QString& name, const QColor& color, int size);

}  // namespace dagamo

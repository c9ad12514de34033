#include "core/widgets/app_icon.h"

#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

#include "core/theme/dagamo_theme.h"

namespace dagamo {

QPixmap appPixmap(const QString& name, const QColor& color, int size) {
  static QHash<QString, QByteArray> sources;
  auto it = sources.find(name);
  if (it == sources.end()) {
    QFile file(":/icons/" + name + ".svg");
    it = sources.insert(name, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
  }
  QByteArray svg = *it;
  const QColor ink = color.isValid() ? color : DagamoTheme::color(ColorRole::Subtle);
  svg.replace("currentColor", ink.name(QColor::HexRgb).toLatin1());
  const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
  QPixmap pixmap(QSize(size, size) * ratio);
  pixmap.fill(Qt::transparent);
  pixmap.setDevicePixelRatio(ratio);
  QSvgRenderer renderer(svg);
  QPainter painter(&pixmap);
  renderer.render(&painter, QRectF(0, 0, size, size));
  return pixmap;
}

QIcon appIcon(const QString& name, const QColor& color) {
  QIcon icon;
  for (int size : {16, 20, 24, 32, 48}) icon.addPixmap(appPixmap(name, color, size));
  return icon;
}

}  // namespace dagamo

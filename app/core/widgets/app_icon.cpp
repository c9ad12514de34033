#include "core/widgets/app_icon.h"

#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#ifndef Q_OS_WIN
#include <QSvgRenderer>
#endif

#include "core/theme/dagamo_theme.h"

namespace dagamo {

QPixmap appPixmap(const QString& name, const QColor& color, int size) {
  static QHash<QString, QByteArray> sources;
  auto it = sources.find(name);
  if (it == sources.end()) {
    QFile file(":/icons/" + name + ".svg");
    it = sources.insert(name, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
  }
  const QColor ink = color.isValid() ? color : DagamoTheme::color(ColorRole::Subtle);
  const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
  QPixmap pixmap(QSize(size, size) * ratio);
  pixmap.fill(Qt::transparent);
  pixmap.setDevicePixelRatio(ratio);
  QPainter painter(&pixmap);
#ifdef Q_OS_WIN
  // The Windows build has no Qt Svg: each icon was drawn into a large PNG
  // when the program was built, black where the SVG says currentColor. The
  // ink goes over what was drawn; an icon with colours of its own keeps them.
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(QRectF(0, 0, size, size), QImage(":/icons/" + name + ".png"));
  if (it->contains("currentColor")) {
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(QRectF(0, 0, size, size), ink);
  }
#else
  QByteArray svg = *it;
  svg.replace("currentColor", ink.name(QColor::HexRgb).toLatin1());
  QSvgRenderer renderer(svg);
  renderer.render(&painter, QRectF(0, 0, size, size));
#endif
  return pixmap;
}

QIcon appIcon(const QString& name, const QColor& color) {
  QIcon icon;
  for (int size : {16, 20, 24, 32, 48}) icon.addPixmap(appPixmap(name, color, size));
  return icon;
}

}  // namespace dagamo

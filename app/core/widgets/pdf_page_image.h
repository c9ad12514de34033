#pragma once
// A page of a PDF as an image on white paper, at a printer's resolution
// (capped: a receipt needs no more than 300 dpi). QtPdf renders onto a
// transparent image, which a printer would show as black or nothing.
// Header-only so that the host's printing plug-in can share it.

#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <algorithm>
#include <cmath>

namespace dagamo {

inline QImage pdfPageOnWhite(QPdfDocument& document, int page, int dpi) {
  constexpr int kMaxRenderDpi = 300;
  dpi = std::min(dpi, kMaxRenderDpi);
  const QSizeF points = document.pagePointSize(page);
  const QSize pixels(static_cast<int>(std::ceil(points.width() * dpi / 72.0)),
                     static_cast<int>(std::ceil(points.height() * dpi / 72.0)));
  QImage image(pixels, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter onPaper(&image);
  onPaper.drawImage(0, 0, document.render(page, pixels));
  return image;
}

}  // namespace dagamo

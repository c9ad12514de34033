#include "features/reports/widgets/metric_card.h"

#include <QPainter>
#include <QPainterPath>

#include "core/theme/style.h"
#include "core/widgets/app_icon.h"

namespace dagamo {
namespace {
// Compact, so that the list under the cards keeps most of the height: the
// title and the figure stand beside the tile, the subtitle under them.
constexpr int kPadding = 12;
constexpr int kTile = 34;
constexpr int kHeight = 84;
}  // namespace

MetricCard::MetricCard(const QString& icon, std::function<QColor()> color, QWidget* parent)
    : QWidget(parent), icon_(icon), color_(std::move(color)) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  connect(&DagamoTheme::instance(), &DagamoTheme::currentChanged, this, qOverload<>(&QWidget::update));
}

void MetricCard::setContent(const QString& title, const QString& value, const QString& subtitle) {
  title_ = title;
  value_ = value;
  subtitle_ = subtitle;
  setAccessibleName(title);
  setAccessibleDescription(subtitle.isEmpty() ? value : value + QStringLiteral(", ") + subtitle);
  setToolTip(subtitle.isEmpty() ? title + QStringLiteral(": ") + value
                                : title + QStringLiteral(": ") + value + QStringLiteral("\n") + subtitle);
  update();
}

QSize MetricCard::sizeHint() const { return {240, kHeight}; }
QSize MetricCard::minimumSizeHint() const { return {150, kHeight}; }

void MetricCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor tone = color_();

  QPainterPath card;
  card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
  p.fillPath(card, themeColor(ColorRole::Surface));
  p.setPen(QPen(themeColor(ColorRole::Line), 1));
  p.drawPath(card);
  // A strip of the card's colour along its left edge.
  p.save();
  p.setClipPath(card);
  p.fillRect(QRectF(0, 0, 4, height()), tone);
  p.restore();

  const QRectF tile(kPadding + 2, kPadding, kTile, kTile);
  QColor tileFill = tone;
  tileFill.setAlphaF(0.12);
  p.setPen(Qt::NoPen);
  p.setBrush(tileFill);
  p.drawRoundedRect(tile, 10, 10);
  p.drawPixmap(tile.center() - QPointF(11, 11), appPixmap(icon_, tone, 22));

  const qreal textLeft = tile.right() + 10;
  const int textWidth = static_cast<int>(width() - textLeft - kPadding);
  QFont titleFont = font();
  titleFont.setPixelSize(12);
  titleFont.setWeight(QFont::DemiBold);
  p.setFont(titleFont);
  p.setPen(themeColor(ColorRole::Muted));
  p.drawText(QRectF(textLeft, kPadding - 2, textWidth, 16), Qt::AlignLeft | Qt::AlignVCenter,
             QFontMetrics(titleFont).elidedText(title_, Qt::ElideRight, textWidth));

  QFont valueFont = font();
  valueFont.setPixelSize(20);
  valueFont.setBold(true);
  // A large amount on a narrow card gets a smaller type rather than an ellipsis.
  while (valueFont.pixelSize() > 13 && QFontMetrics(valueFont).horizontalAdvance(value_) > textWidth)
    valueFont.setPixelSize(valueFont.pixelSize() - 1);
  p.setFont(valueFont);
  p.setPen(tone);
  p.drawText(QRectF(textLeft, kPadding + 14, textWidth, 26), Qt::AlignLeft | Qt::AlignVCenter,
             QFontMetrics(valueFont).elidedText(value_, Qt::ElideRight, textWidth));

  if (!subtitle_.isEmpty()) {
    const int inner = width() - 2 * kPadding - 2;
    QFont subFont = font();
    subFont.setPixelSize(11);
    p.setFont(subFont);
    p.setPen(themeColor(ColorRole::Muted));
    p.drawText(QRectF(kPadding + 2, tile.bottom() + 6, inner, 16), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(subFont).elidedText(subtitle_, Qt::ElideRight, inner));
  }
}

}  // namespace dagamo

/*
 * Paints a card by hand. setContent stores the texts and asks for a repaint; paintEvent then draws
 * the background, the colour strip, the icon tile and the texts on top. The fonts and widths come
 * from layout(), which cutTexts() uses as well, so the texts it reports are the ones painted with
 * an ellipsis. Fonts and colour are worked out anew at each paint, so a new width needs no extra
 * step.
 */
#include "features/reports/widgets/metric_card.h"

#include <QPainter>
#include <QPainterPath>

#include "core/theme/style.h"
#include "core/widgets/app_icon.h"
#include "core/widgets/fit_label.h"

namespace dagamo {
namespace {
// Compact, so that the list under the cards keeps most of the height: the
// title and the figure stand beside the tile, the subtitle under them.
constexpr int kPadding = 12;
constexpr int kTile = 34;
// The subtitle row ends at 12 + 34 + 6 + 16 = 68, which leaves 16 pixels under it; a taller tile
// eats into that.
constexpr int kHeight = 84;
}  // namespace

MetricCard::MetricCard(const QString& icon, std::function<QColor()> color, QWidget* parent)
    : QWidget(parent), icon_(icon), color_(std::move(color)) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // The empty qOverload picks update() without arguments from its overloads.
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

// Every text of a narrow card gets a smaller type before an ellipsis.
MetricCard::Layout MetricCard::layout() const {
  Layout at;
  // Title and value start at 12 + 2 + 34 + 10 = 58. A card 240 wide gives them 170 pixels and the
  // subtitle, which runs under the tile, 214.
  at.textLeft = kPadding + 2 + kTile + 10;
  at.textWidth = width() - at.textLeft - kPadding;
  at.subtitleWidth = width() - 2 * kPadding - 2;
  at.title = font();
  at.title.setPixelSize(12);
  at.title.setWeight(QFont::DemiBold);
  at.title = fittedFont(at.title, title_, at.textWidth, 10);
  at.value = font();
  at.value.setPixelSize(20);
  at.value.setBold(true);
  at.value = fittedFont(at.value, value_, at.textWidth, 13);
  at.subtitle = font();
  at.subtitle.setPixelSize(11);
  at.subtitle = fittedFont(at.subtitle, subtitle_, at.subtitleWidth, 9);
  return at;
}

QStringList MetricCard::cutTexts() const {
  const Layout at = layout();
  QStringList cut;
  if (QFontMetrics(at.title).horizontalAdvance(title_) > at.textWidth) cut << title_;
  if (QFontMetrics(at.value).horizontalAdvance(value_) > at.textWidth) cut << value_;
  if (QFontMetrics(at.subtitle).horizontalAdvance(subtitle_) > at.subtitleWidth) cut << subtitle_;
  return cut;
}

void MetricCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor tone = color_();

  QPainterPath card;
  // The one-pixel outline is centred on its path, so half a pixel of inset keeps it whole inside
  // the widget.
  card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
  p.fillPath(card, themeColor(ColorRole::Surface));
  p.setPen(QPen(themeColor(ColorRole::Line), 1));
  p.drawPath(card);
  // A strip of the card's colour along its left edge.
  p.save();
  // The clip rounds the strip's corners with the card; without the restore it would stay on for
  // everything drawn later.
  p.setClipPath(card);
  p.fillRect(QRectF(0, 0, 4, height()), tone);
  p.restore();

  const QRectF tile(kPadding + 2, kPadding, kTile, kTile);
  QColor tileFill = tone;
  tileFill.setAlphaF(0.12);
  p.setPen(Qt::NoPen);
  p.setBrush(tileFill);
  p.drawRoundedRect(tile, 10, 10);
  // 11 is half the icon's 22, which centres it on the tile.
  p.drawPixmap(tile.center() - QPointF(11, 11), appPixmap(icon_, tone, 22));

  const Layout at = layout();
  p.setFont(at.title);
  p.setPen(themeColor(ColorRole::Muted));
  // The rows meet without overlapping: title 10 to 26, value 26 to 52, subtitle 52 to 68. Moving
  // one means moving the others.
  p.drawText(QRectF(at.textLeft, kPadding - 2, at.textWidth, 16), Qt::AlignLeft | Qt::AlignVCenter,
             QFontMetrics(at.title).elidedText(title_, Qt::ElideRight, at.textWidth));

  p.setFont(at.value);
  p.setPen(tone);
  p.drawText(QRectF(at.textLeft, kPadding + 14, at.textWidth, 26), Qt::AlignLeft | Qt::AlignVCenter,
             QFontMetrics(at.value).elidedText(value_, Qt::ElideRight, at.textWidth));

  if (!subtitle_.isEmpty()) {
    p.setFont(at.subtitle);
    p.setPen(themeColor(ColorRole::Muted));
    p.drawText(QRectF(kPadding + 2, tile.bottom() + 6, at.subtitleWidth, 16), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(at.subtitle).elidedText(subtitle_, Qt::ElideRight, at.subtitleWidth));
  }
}

}  // namespace dagamo

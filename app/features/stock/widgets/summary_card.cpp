/*
 * Lays out a summary card and draws its icon tile as a pixmap, once at construction and again on
 * each theme change. The colour is kept as a function and asked for at each drawing, so a new
 * theme colour needs no setter.
 */
#include "features/stock/widgets/summary_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "core/theme/dagamo_theme.h"
#include "core/widgets/app_icon.h"

namespace dagamo {

namespace {
constexpr int kTileSize = 44;
constexpr int kIconSize = 22;
constexpr int kTileAlpha = 30;  // of 255: a soft wash of the card's colour
}  // namespace

// The function must not be empty, because paintTile calls it before the constructor ends, and
// whatever it captures has to outlive the card.
SummaryCard::SummaryCard(const QString& iconName, const QString& title, std::function<QColor()> color, QWidget* parent)
    : QFrame(parent), iconName_(iconName), color_(std::move(color)) {
  setProperty("card", true);
  setAttribute(Qt::WA_StyledBackground);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 14, 16, 14);
  row->setSpacing(12);
  tile_ = new QLabel(this);
  tile_->setFixedSize(kTileSize, kTileSize);
  row->addWidget(tile_, 0, Qt::AlignVCenter);
  auto* column = new QVBoxLayout();
  column->setSpacing(2);
  title_ = new QLabel(title, this);
  title_->setObjectName("summaryTitle");
  value_ = new QLabel(this);
  value_->setObjectName("summaryValue");
  value_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  column->addWidget(title_);
  column->addWidget(value_);
  row->addLayout(column, 1);
  paintTile();
  connect(&DagamoTheme::instance(), &DagamoTheme::currentChanged, this, &SummaryCard::paintTile);
}

// Refreshes the accessible name with the value: the title "Produk" and the value "12" are
// announced as "Produk: 12".
void SummaryCard::setValue(const QString& value) {
  value_->setText(value);
  setAccessibleName(title_->text() + QStringLiteral(": ") + value);
}

QString SummaryCard::title() const { return title_->text(); }
QString SummaryCard::value() const { return value_->text(); }

void SummaryCard::paintTile() {
  const qreal ratio = devicePixelRatioF();
  // Sized in device pixels but drawn in logical ones: at a ratio of 2 the pixmap is 88 pixels wide
  // and the coordinates still run to 44.
  QPixmap tile(QSize(kTileSize, kTileSize) * ratio);
  tile.setDevicePixelRatio(ratio);
  // A new pixmap's content is undefined, and the rounded corners stay unpainted.
  tile.fill(Qt::transparent);
  QPainter p(&tile);
  p.setRenderHint(QPainter::Antialiasing);
  QColor wash = color_();
  wash.setAlpha(kTileAlpha);
  QPainterPath path;
  path.addRoundedRect(QRectF(0, 0, kTileSize, kTileSize), 12, 12);
  p.fillPath(path, wash);
  // (44 - 22) / 2 = 11 on each side centres the icon.
  const int offset = (kTileSize - kIconSize) / 2;
  p.drawPixmap(offset, offset, appPixmap(iconName_, color_(), kIconSize));
  p.end();
  tile_->setPixmap(tile);
}

}  // namespace dagamo

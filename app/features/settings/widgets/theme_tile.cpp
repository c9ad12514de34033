/*
 * Paints one theme as a button and leaves the choice itself to whoever listens to its clicks:
 * nothing here sets the theme. The tile keeps the theme's code and two colours, but no flag for
 * being current. Each paint asks DagamoTheme instead, so a repaint on currentChanged is enough to
 * move the mark from one tile to another.
 */
#include "features/settings/widgets/theme_tile.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include "core/theme/style.h"
#include "core/widgets/qt_text.h"

namespace dagamo {
namespace {
constexpr int kSwatch = 22;
constexpr qreal kCurrentBorder = 1.8;
}  // namespace

ThemeTile::ThemeTile(const DagamoThemeOption& option, QWidget* parent)
    : QAbstractButton(parent),
      code_(option.code),
      primary_(QColor::fromRgba(option.primary)),
      soft_(QColor::fromRgba(option.soft)) {
  setText(qs(option.label));
  setAccessibleName(qs(option.label));
  setToolTip(QStringLiteral("Tema ") + qs(option.label));
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // The look follows the current theme, whoever changed it.
  connect(&DagamoTheme::instance(), &DagamoTheme::currentChanged, this, qOverload<>(&QWidget::update));
}

bool ThemeTile::isCurrent() const { return DagamoTheme::current().code == code_; }

// Measured in bold even for a tile that paints in regular weight, so the layout does not shift
// when the tile becomes current. The hint is the text plus 58 pixels; the painting uses 50 of
// them, which leaves 8 spare before the name is elided.
QSize ThemeTile::sizeHint() const {
  QFont bold = font();
  bold.setPixelSize(13);
  bold.setBold(true);
  return {QFontMetrics(bold).horizontalAdvance(text()) + kSwatch + 36, 40};
}

void ThemeTile::keyPressEvent(QKeyEvent* event) {
  // Auto-repeat is left out so that a held Enter clicks once. Space is handled by QAbstractButton.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
    click();
    return;
  }
  QAbstractButton::keyPressEvent(event);
}

void ThemeTile::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const bool current = isCurrent();
  const qreal border = current ? kCurrentBorder : 1.0;
  // A pen straddles its path, so the box is inset by half the border (0.9 pixels for the current
  // tile); otherwise the outer half would be cut off at the widget's edge.
  const QRectF box = QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
  QPainterPath path;
  path.addRoundedRect(box, 10, 10);
  p.fillPath(path, current ? soft_ : themeColor(ColorRole::Band));
  p.setPen(QPen(current ? primary_ : themeColor(ColorRole::Line), border));
  p.drawPath(path);
  if (hasFocus()) {
    // The keyboard's ring sits inside the tile's own border.
    p.setPen(QPen(themeColor(ColorRole::Ink), 1.5, Qt::DotLine));
    p.drawRoundedRect(box.adjusted(3, 3, -3, -3), 8, 8);
  }

  const QRectF swatch(12, (height() - kSwatch) / 2.0, kSwatch, kSwatch);
  p.setPen(Qt::NoPen);
  p.setBrush(primary_);
  p.drawEllipse(swatch);
  if (current) {
    QPen check(Qt::white, 2.2);
    check.setCapStyle(Qt::RoundCap);
    check.setJoinStyle(Qt::RoundJoin);
    p.setPen(check);
    p.setBrush(Qt::NoBrush);
    const QPointF c = swatch.center();
    // At a height of 40 the centre is (23, 20), so the check runs (18, 20), (21.5, 23.5), (28,
    // 16.5).
    p.drawPolyline(QPolygonF{c + QPointF(-5, 0), c + QPointF(-1.5, 3.5), c + QPointF(5, -3.5)});
  }

  QFont font = this->font();
  font.setPixelSize(13);
  font.setBold(current);
  p.setFont(font);
  p.setPen(current ? primary_ : themeColor(ColorRole::InkSoft));
  // The name starts 10 pixels after the swatch, at x = 44, and ends 6 pixels before the right
  // edge.
  const QRectF textRect(swatch.right() + 10, 0, width() - swatch.right() - 16, height());
  p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
             QFontMetrics(font).elidedText(text(), Qt::ElideRight, static_cast<int>(textRect.width())));
}

}  // namespace dagamo

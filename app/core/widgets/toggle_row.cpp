/*
 * Draws and measures a checkable button that paints its own indicator and two wrapped texts.
 * Measuring and painting share textRect() and the two font methods, so a change to the fonts, gaps
 * or padding must go through them or the texts no longer fit the height claimed for them. A resize
 * recomputes the height for the new width and sets it as the minimum. The checked state lives in
 * QAbstractButton, and paintEvent() only reads it.
 */
#include "core/widgets/toggle_row.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>

#include "core/theme/style.h"

namespace dagamo {

namespace {
constexpr int kPadding = 10;
constexpr int kSwitchWidth = 40;
constexpr int kSwitchHeight = 22;
constexpr int kBoxSize = 20;
constexpr int kGap = 12;
constexpr int kLineGap = 2;
}  // namespace

ToggleRow::ToggleRow(const QString& title, const QString& subtitle, Look look, QWidget* parent)
    : QAbstractButton(parent), subtitle_(subtitle), look_(look) {
  setObjectName("toggleRow");
  setCheckable(true);
  setText(title);
  setAccessibleName(title);
  setAccessibleDescription(subtitle);
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
  // Makes Qt repaint the row when the mouse enters or leaves; the hover fill in paintEvent()
  // depends on that.
  setAttribute(Qt::WA_Hover);
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

QFont ToggleRow::titleFont() const {
  QFont font = this->font();
  font.setPixelSize(14);
  font.setWeight(QFont::DemiBold);
  return font;
}

QFont ToggleRow::subtitleFont() const {
  QFont font = this->font();
  font.setPixelSize(12);
  return font;
}

// The texts sit beside the indicator: after the check box, before the switch.
QRect ToggleRow::textRect(int width) const {
  // At width 320 a switch row gives x = 10 and width 320 - 10 - 62 = 248, a check box row x = 42
  // and width 268. The width never drops below 40, and the height is 0 for the caller to fill in.
  const int indicator = look_ == Look::Switch ? kSwitchWidth : kBoxSize;
  const int left = look_ == Look::CheckBox ? kPadding + indicator + kGap : kPadding;
  const int right = look_ == Look::Switch ? kPadding + indicator + kGap : kPadding;
  return QRect(left, kPadding, std::max(40, width - left - right), 0);
}

int ToggleRow::heightForWidth(int width) const {
  const QRect text = textRect(width);
  // The 1000 added to the empty rectangle is only room for wrapping; the height used is that of
  // the wrapped text.
  const int title =
      QFontMetrics(titleFont()).boundingRect(text.adjusted(0, 0, 0, 1000), Qt::TextWordWrap, this->text()).height();
  const int subtitle = subtitle_.isEmpty()
                           ? 0
                           : kLineGap + QFontMetrics(subtitleFont())
                                            .boundingRect(text.adjusted(0, 0, 0, 1000), Qt::TextWordWrap, subtitle_)
                                            .height();
  // With a title 17 high and a subtitle 15 high this is 17 + 2 + 15 + 20 = 54. A single short line
  // still gets 22 + 20 = 42, so the switch fits.
  return std::max(title + subtitle, kSwitchHeight) + 2 * kPadding;
}

QSize ToggleRow::sizeHint() const { return {320, heightForWidth(320)}; }
QSize ToggleRow::minimumSizeHint() const { return {160, heightForWidth(160)}; }

bool ToggleRow::hitButton(const QPoint& pos) const { return rect().contains(pos); }

void ToggleRow::keyPressEvent(QKeyEvent* event) {
  // Enter is left to the dialog (a form saves); Space toggles as on any button.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // An ignored key event travels on to the parent widget, which is how the dialog gets to see
    // Enter.
    event->ignore();
    return;
  }
  QAbstractButton::keyPressEvent(event);
}

void ToggleRow::resizeEvent(QResizeEvent* event) {
  QAbstractButton::resizeEvent(event);
  // Layouts inside a dialog seldom ask heightForWidth: claim the height the
  // wrapped texts need at this width, so the subtitle is never cut.
  const int needed = heightForWidth(width());
  // Set only on a change, because a new minimum height makes the layout run again and may resize
  // the row once more. The value depends on the width and not on the current height, so this
  // settles.
  if (minimumHeight() != needed) setMinimumHeight(needed);
}

void ToggleRow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Inset by 1 so that the focus ring, drawn 0.8 to each side of the frame, is not clipped at the
  // widget's edge.
  const QRectF frame = QRectF(rect()).adjusted(1, 1, -1, -1);
  if (hasFocus()) {
    p.setPen(QPen(themeColor(ColorRole::Primary), 1.6));
    p.drawRoundedRect(frame, 10, 10);
  } else if (underMouse()) {
    QPainterPath hover;
    hover.addRoundedRect(frame, 10, 10);
    p.fillPath(hover, themeColor(ColorRole::Hover));
  }

  const QColor on = themeColor(ColorRole::Primary);
  const QColor off = themeColor(ColorRole::LineStrong);
  if (look_ == Look::Switch) {
    const QRectF track(width() - kPadding - kSwitchWidth, (height() - kSwitchHeight) / 2.0, kSwitchWidth,
                       kSwitchHeight);
    QPainterPath path;
    path.addRoundedRect(track, kSwitchHeight / 2.0, kSwitchHeight / 2.0);
    p.fillPath(path, isChecked() ? on : off);
    const qreal knob = kSwitchHeight - 6;
    // The knob is 16 across and keeps 3 from the track's edge. In a row 320 wide the track runs
    // from 270 to 310, so the knob starts at 273 when off and at 291 when on.
    const qreal x = isChecked() ? track.right() - 3 - knob : track.left() + 3;
    p.setPen(Qt::NoPen);
    p.setBrush(themeColor(ColorRole::Surface));
    p.drawEllipse(QRectF(x, track.top() + 3, knob, knob));
  } else {
    // Placed from the top and not centred, so the box stays beside the title's first line when the
    // texts wrap.
    const QRectF box(kPadding + 0.5, kPadding + 1.5, kBoxSize - 1, kBoxSize - 1);
    QPainterPath path;
    path.addRoundedRect(box, 5, 5);
    if (isChecked()) {
      p.fillPath(path, on);
      QPainterPath tick;
      tick.moveTo(box.left() + 4.5, box.center().y());
      tick.lineTo(box.left() + 8, box.bottom() - 5);
      tick.lineTo(box.right() - 4, box.top() + 5);
      p.setPen(QPen(themeColor(ColorRole::Surface), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.drawPath(tick);
    } else {
      p.fillPath(path, themeColor(ColorRole::Surface));
      p.setPen(QPen(off, 1.5));
      p.drawPath(path);
    }
  }

  QRect text = textRect(width());
  text.setHeight(height() - 2 * kPadding);
  p.setPen(themeColor(isEnabled() ? ColorRole::Ink : ColorRole::Faint));
  p.setFont(titleFont());
  // Receives the rectangle the wrapped title really took; the subtitle starts kLineGap below it,
  // the same sum heightForWidth() makes.
  QRect used;
  p.drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, this->text(), &used);
  if (subtitle_.isEmpty()) return;
  p.setPen(themeColor(ColorRole::Muted));
  p.setFont(subtitleFont());
  p.drawText(text.adjusted(0, used.height() + kLineGap, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
             subtitle_);
}

}  // namespace dagamo

/*
 * Paints a key cap with a label beside it and decides how much of the label fits. The size hints,
 * shownLabel and paintEvent repeat the same arithmetic (cap at least 26 wide, 4 pixels before it,
 * kGap after it), so a change to one must be made in the others. The setters call updateGeometry
 * so that the layout asks for the hints again.
 */
#include "features/shell/widgets/key_chip.h"

#include <QPainter>
#include <QPainterPath>

#include "core/theme/style.h"

namespace dagamo {

namespace {
constexpr int kHeight = 30;
constexpr int kGap = 7;
constexpr int kCapPadding = 7;
}  // namespace

KeyChip::KeyChip(const QString& key, const QString& label, QWidget* parent)
    : QAbstractButton(parent), key_(key), label_(label) {
  // The painting may show a short label; a screen reader always gets the
  // key and the whole label.
  setText(key + " " + label);
  setAccessibleName(text());
  // A tap leaves the keyboard focus where it was, for instance in a field being typed in.
  setFocusPolicy(Qt::NoFocus);
  setCursor(Qt::PointingHandCursor);
  // Makes Qt repaint the chip when the pointer enters or leaves, which the underMouse test in
  // paintEvent relies on.
  setAttribute(Qt::WA_Hover);
  // May be narrower than its whole label on a small window (see minimumSizeHint).
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void KeyChip::setLabel(const QString& label) {
  if (label == label_) return;
  label_ = label;
  setText(key_ + " " + label);
  setAccessibleName(text());
  updateGeometry();
  update();
}

void KeyChip::setShortLabel(const QString& shortLabel) {
  if (shortLabel == shortLabel_) return;
  shortLabel_ = shortLabel;
  updateGeometry();
  update();
}

// Affects only minimumSizeHint, so no repaint is asked for here.
void KeyChip::setMayElide(bool mayElide) {
  mayElide_ = mayElide;
  updateGeometry();
}

QString KeyChip::shownLabel() const {
  const int capWidth = qMax(QFontMetrics(keyFont()).horizontalAdvance(key_) + 2 * kCapPadding, 26);
  // What is left for the label: a chip 100 wide with a 26-pixel cap has 100 - 4 - 26 - 7 - 4 = 59.
  const int room = width() - 4 - capWidth - kGap - 4;
  const QFontMetrics metrics(labelFont());
  // The whole label wins when it fits or when there is no short one. The chosen label is still
  // elided if it is wider than the room.
  const QString label = shortLabel_.isEmpty() || metrics.horizontalAdvance(label_) <= room ? label_ : shortLabel_;
  return metrics.elidedText(label, Qt::ElideRight, room);
}

QFont KeyChip::keyFont() const {
  QFont f = font();
  f.setPixelSize(11);
  f.setBold(true);
  return f;
}

QFont KeyChip::labelFont() const {
  QFont f = font();
  f.setPixelSize(12);
  f.setWeight(QFont::DemiBold);
  return f;
}

// Asks for the whole label even when a short one is set. The 10 pixels at the end exceed the 4
// that shownLabel reserves, so at this width the label has 6 to spare.
QSize KeyChip::sizeHint() const {
  const int cap = QFontMetrics(keyFont()).horizontalAdvance(key_) + 2 * kCapPadding;
  const int text = QFontMetrics(labelFont()).horizontalAdvance(label_);
  return {4 + qMax(cap, 26) + kGap + text + 10, kHeight};
}

QSize KeyChip::minimumSizeHint() const {
  // On a narrow window a chip with a short label shows it whole; a chip
  // without one keeps its whole label. The key always shows.
  const int cap = QFontMetrics(keyFont()).horizontalAdvance(key_) + 2 * kCapPadding;
  const QFontMetrics metrics(labelFont());
  // Eliding takes precedence over a short label. The room at this minimum is 6 more than the text
  // width, thus "Ba…" plus 2 pixels, enough for a few letters and the ellipsis.
  const int text = mayElide_               ? metrics.horizontalAdvance(QStringLiteral("Ba…")) - 4
                   : shortLabel_.isEmpty() ? metrics.horizontalAdvance(label_)
                                           : metrics.horizontalAdvance(shortLabel_);
  return {4 + qMax(cap, 26) + kGap + text + 10, kHeight};
}

void KeyChip::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Half a pixel inwards puts the one-pixel outline on whole pixels and inside the widget.
  const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  QPainterPath chip;
  chip.addRoundedRect(r, 8, 8);
  p.fillPath(chip, underMouse() ? themeColor(ColorRole::Band) : themeColor(ColorRole::Hover));
  p.setPen(QPen(themeColor(ColorRole::Line), 1));
  p.drawPath(chip);

  const int capWidth = qMax(QFontMetrics(keyFont()).horizontalAdvance(key_) + 2 * kCapPadding, 26);
  const QRectF cap(4, 4, capWidth, height() - 8);
  QPainterPath capPath;
  capPath.addRoundedRect(cap, 5, 5);
  p.fillPath(capPath, themeColor(ColorRole::Toast));
  p.setFont(keyFont());
  p.setPen(Qt::white);
  p.drawText(cap, Qt::AlignCenter, key_);

  p.setFont(labelFont());
  p.setPen(themeColor(ColorRole::InkSoft));
  // This width equals the room computed in shownLabel, so the text returned there fits without
  // being clipped.
  const QRectF labelRect(cap.right() + kGap, 0, width() - cap.right() - kGap - 4, height());
  p.drawText(labelRect, Qt::AlignLeft | Qt::AlignVCenter, shownLabel());
}

}  // namespace dagamo

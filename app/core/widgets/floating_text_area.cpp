/*
 * Paints the rounded box, border and label of a multi-line text field around a frameless
 * QPlainTextEdit that does the editing. What is painted depends on the editor's focus and content,
 * so the event filter and the textChanged handler both ask for a repaint, and paintEvent() places
 * the label by isLabelFloating(). Focus given to the outer widget, by a call or a click, ends up
 * in the editor.
 */
#include "core/widgets/floating_text_area.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "core/theme/style.h"

namespace dagamo {
namespace {
constexpr int kTopSpace = 8;  // room above the box for the floating label, as FloatingField
constexpr int kLineHeight = 20;
constexpr int kBoxPadding = 22;
}  // namespace

// The height is settled here: lines = 2 gives a box of 2 * 20 + 22 = 62 pixels, and sizeHint()
// adds kTopSpace for 70.
FloatingTextArea::FloatingTextArea(const QString& label, int lines, QWidget* parent)
    : QWidget(parent), label_(label), edit_(new QPlainTextEdit(this)), boxHeight_(lines * kLineHeight + kBoxPadding) {
  setAttribute(Qt::WA_Hover);
  setFocusProxy(edit_);
  setCursor(Qt::IBeamCursor);
  edit_->setObjectName("floatingTextEditor");
  edit_->setFrameShape(QFrame::NoFrame);
  edit_->setTabChangesFocus(true);
  edit_->setAccessibleName(label);
  edit_->document()->setDocumentMargin(0);
  edit_->installEventFilter(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, kTopSpace + 10, 8, 8);
  layout->addWidget(edit_);
  connect(edit_, &QPlainTextEdit::textChanged, this, [this] {
    update();
    emit textChanged();
  });
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// A single space or line break already counts as content.
bool FloatingTextArea::isLabelFloating() const { return edit_->hasFocus() || !edit_->document()->isEmpty(); }

QSize FloatingTextArea::sizeHint() const { return {200, kTopSpace + boxHeight_}; }
QSize FloatingTextArea::minimumSizeHint() const { return {60, kTopSpace + boxHeight_}; }

bool FloatingTextArea::eventFilter(QObject* watched, QEvent* event) {
  // The event still reaches the editor; the filter only adds a repaint.
  if (watched == edit_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) update();
  return QWidget::eventFilter(watched, event);
}

void FloatingTextArea::mousePressEvent(QMouseEvent* event) {
  edit_->setFocus(Qt::MouseFocusReason);
  QWidget::mousePressEvent(event);
}

void FloatingTextArea::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const bool focused = edit_->hasFocus();
  const qreal width = focused ? 1.6 : 1.0;
  // A stroke is centred on its path, so the box shrinks by half the pen width (0.8 on each side
  // when focused) to keep the border inside the widget.
  const QRectF box =
      QRectF(0, kTopSpace, this->width(), height() - kTopSpace).adjusted(width / 2, width / 2, -width / 2, -width / 2);
  QPainterPath path;
  path.addRoundedRect(box, 12, 12);
  p.fillPath(path, themeColor(ColorRole::Surface));
  p.setPen(QPen(focused ? themeColor(ColorRole::Primary) : themeColor(ColorRole::LineStrong), width));
  p.drawPath(path);

  QFont font = this->font();
  if (isLabelFloating()) {
    font.setPixelSize(11);
    p.setFont(font);
    const QFontMetrics fm(font);
    const QRectF labelRect(12, kTopSpace - fm.height() / 2.0, fm.horizontalAdvance(label_) + 8, fm.height());
    // Covers the border behind the label, whose rectangle is centred on the box's top edge, before
    // the text is drawn.
    p.fillRect(labelRect, themeColor(ColorRole::Surface));
    p.setPen(focused ? themeColor(ColorRole::Primary) : themeColor(ColorRole::Muted));
    p.drawText(labelRect, Qt::AlignCenter, label_);
  } else {
    font.setPixelSize(14);
    p.setFont(font);
    p.setPen(themeColor(ColorRole::Muted));
    const QRect first = edit_->geometry();
    p.drawText(QRect(first.left() + 2, first.top(), first.width(), QFontMetrics(font).height() + 2),
               Qt::AlignLeft | Qt::AlignVCenter, label_);
  }
}

}  // namespace dagamo

#include "features/pos/widgets/scan_burst_filter.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>

namespace dagamo {

ScanBurstFilter::ScanBurstFilter(QLineEdit* field) : QObject(field), field_(field) {
  // Installed on the field itself: it sees each key before the field's
  // digits-only shaping drops the letters.
  field->installEventFilter(this);
}

void ScanBurstFilter::reset() {
  burst_.clear();
  textBefore_.clear();
  cursorBefore_ = 0;
}

bool ScanBurstFilter::eventFilter(QObject* watched, QEvent* event) {
  if (watched != field_) return false;
  if (event->type() == QEvent::FocusOut) {
    reset();
    return false;
  }
  if (event->type() != QEvent::KeyPress) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  const unsigned long at = key->timestamp();
  const bool continues = !burst_.isEmpty() && at >= lastKeyAt_ && at - lastKeyAt_ <= kMaxGapMs;
  const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;

  if (enter) {
    const QString code = burst_;
    const bool scan =
        continues && !code.isEmpty() && std::any_of(code.begin(), code.end(), [](QChar c) { return !c.isDigit(); });
    const QString before = textBefore_;
    const int cursor = cursorBefore_;
    reset();
    if (!scan) return false;
    // The cash is as it was before the scanner started typing.
    if (field_->text() != before) field_->setText(before);
    field_->setCursorPosition(cursor);
    emit scanned(code);
    return true;
  }

  const QString text = key->text();
  const bool printable = text.size() == 1 && text.at(0).isPrint() && !text.at(0).isSpace() &&
                         !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
  if (!printable) {
    // Any other key (End, arrows, Backspace, a shortcut) is a person at work.
    reset();
    lastKeyAt_ = at;
    return false;
  }
  if (!continues) {
    reset();
    textBefore_ = field_->text();
    cursorBefore_ = field_->cursorPosition();
  }
  burst_ += text;
  lastKeyAt_ = at;
  return false;
}

}  // namespace dagamo

/*
 * Lets Enter click a button through an event filter that is the button's child and so is destroyed
 * with it.
 */
#include "core/widgets/keyboard_button.h"

#include <QAbstractButton>
#include <QKeyEvent>

namespace dagamo {
namespace {

class EnterPresses : public QObject {
 public:
  explicit EnterPresses(QAbstractButton* button) : QObject(button), button_(button) {
    setObjectName(QStringLiteral("enterPresses"));
    button->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    // Enter on the keypad carries KeypadModifier and passes; Ctrl+Enter or Shift+Enter is left
    // alone.
    if (key->modifiers() & ~Qt::KeypadModifier) return false;
    // A held Enter presses once.
    if (!key->isAutoRepeat() && button_->isEnabled()) button_->click();
    // Repeats are consumed as well, so they do not travel on to the parent.
    return true;
  }

 private:
  QAbstractButton* button_;
};

}  // namespace

void makeKeyboardButton(QAbstractButton* button) {
  button->setFocusPolicy(Qt::TabFocus);
  button->setCursor(Qt::PointingHandCursor);
  // The named child marks a button already set up, so calling again adds no second filter.
  if (!button->findChild<QObject*>(QStringLiteral("enterPresses"), Qt::FindDirectChildrenOnly))
    new EnterPresses(button);
}

}  // namespace dagamo

#pragma once
// Where the keyboard starts when a screen opens (its search field, the first
// field of its form). A focus proxy would do the same for setFocus(), but a
// screen with a proxy takes part in Tab as its proxy and Tab then skips the
// widgets between them, so the screen names its field here instead.

class QWidget;

namespace dagamo {

void setScreenFocusField(QWidget* screen, QWidget* field);
// Gives the keyboard to the screen's named field (or to the screen itself).
void focusScreenField(QWidget* screen);

}  // namespace dagamo

#include <QList>

namespace dagamo {

// Puts `widgets` one after another in the Tab order. A field that is the
// focus proxy of a compound widget (the line edit inside a search or
// floating field) is moved together with its compound: moving the line edit
// alone leaves the compound behind in the chain, and Tab arriving there
// jumps back to the line edit, which closes a loop that never reaches the
// rest of the window.
void setTabChain(const QList<QWidget*>& widgets);

}  // namespace dagamo

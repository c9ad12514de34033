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

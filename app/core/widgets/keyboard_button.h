#pragma once
// Buttons for a keyboard-first counter: reached with Tab (a mouse click does
// not pull the keyboard away from where the cashier types), pressed with
// Space as every button is, and with Enter as well, which is the key a
// cashier's hand is already on.

class QAbstractButton;

namespace dagamo {

void makeKeyboardButton(QAbstractButton* button);

}  // namespace dagamo

#pragma once
// A check for screen tests: walks a widget tree the way a screen reader or UI
// automation (AT-SPI) sees it and lists the controls they could not name.

#include <QStringList>

class QWidget;

namespace dagamo::test {

// One line per control without a name, e.g. "QLineEdit priceField (EditableText)":
// inputs (text fields, spin boxes, check boxes, radio buttons, drop-downs)
// without an accessible name, buttons without a name, text or tooltip, and
// table columns without a header. Empty when every control can be found by name.
QStringList controlsWithoutName(QWidget* root);

}  // namespace dagamo::test

#pragma once
// A check for screen tests: walks a widget tree the way a screen reader or UI
// automation (AT-SPI) sees it and lists the controls they could not name.

#include <QAccessible>
#include <QStringList>

class QWidget;

namespace dagamo::test {

// One line per control without a name, e.g. "QLineEdit priceField (EditableText)":
// inputs (text fields, spin boxes, check boxes, radio buttons, drop-downs)
// without an accessible name, buttons without a name, text or tooltip, and
// table columns without a header. Empty when every control can be found by name.
// The first shown row's buttons of each table count as controls too.
QStringList controlsWithoutName(QWidget* root);

// Every text a screen reader can read below `root`: the name, description and
// value of each visible node, the header and cells of the rows a table shows
// (its first `rowsPerTable`), and the names of the rows' buttons. A text a
// person sees must be among them.
QStringList readableTexts(QWidget* root, int rowsPerTable = 40);

// Which of `expected` are not among the readable texts below `root`; a line
// of the readable texts counts when it contains the expected text.
QStringList unreadableTexts(QWidget* root, const QStringList& expected);

// The button a screen reader finds in that row of the table by its name
// ("Bayar", "Ubah", "Hapus"), or null.
QAccessibleInterface* rowButton(QWidget* table, int row, const QString& name);

// Presses it the way assistive technology does (its press action); false
// when there is no such button.
bool pressRowButton(QWidget* table, int row, const QString& name);

}  // namespace dagamo::test

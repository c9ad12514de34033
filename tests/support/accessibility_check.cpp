/*
 * Walks the QAccessible tree below a widget in two ways: walk() gathers controls whose name is
 * empty, collect() gathers the texts that can be read. Both recurse through child() and stop at
 * tables, where a bounded set of headers and cells is visited through the table interface instead.
 * Only collect() leaves out hidden nodes. unreadableTexts() searches the collected texts, while
 * rowButton() goes straight to one table row and pressRowButton() triggers what it finds there.
 */
#include "support/accessibility_check.h"

#include <QAccessible>
#include <QMetaEnum>
#include <QWidget>
#include <algorithm>

namespace dagamo::test {
namespace {

bool isInput(QAccessible::Role role) {
  switch (role) {
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::Slider:
      return true;
    default:
      return false;
  }
}

bool isButton(QAccessible::Role role) {
  return role == QAccessible::Button || role == QAccessible::ButtonMenu || role == QAccessible::ButtonDropDown;
}

// Nodes need not have a QObject behind them, so "(item)" stands in for the class name; a role
// value without an enum key prints as "?".
QString describe(QAccessibleInterface* item, const QString& what = {}) {
  QObject* object = item->object();
  const QString name = object ? QString::fromLatin1(object->metaObject()->className()) : QStringLiteral("(item)");
  const QString id = object && !object->objectName().isEmpty() ? " " + object->objectName() : QString();
  const char* role = QMetaEnum::fromType<QAccessible::Role>().valueToKey(item->role());
  return name + id + " (" + QString::fromLatin1(role ? role : "?") + ")" + what;
}

// The header cells of a table and the buttons of its first row: a long list
// has far too many cells to walk, and the cells take their names from the
// model anyway.
void checkTable(QAccessibleInterface* table, QStringList& missing) {
  QAccessibleTableInterface* cells = table->tableInterface();
  if (!cells) return;
  // The bound is one more than the column count, so a single child ahead of the headers does not
  // push the last one out: with 3 columns, children 0 to 3 are looked at and those with another
  // role are skipped.
  for (int i = 0; i < table->childCount() && i <= cells->columnCount(); ++i) {
    QAccessibleInterface* child = table->child(i);
    if (!child || child->role() != QAccessible::ColumnHeader) continue;
    if (child->text(QAccessible::Name).trimmed().isEmpty())
      missing << describe(
          table, " column " +
                     QString::number(child->tableCellInterface() ? child->tableCellInterface()->columnIndex() : i) +
                     " has no header");
  }
  // The headers are already checked by now, so an empty table still reports untitled columns; only
  // the cell lookup in row 0 has to be skipped.
  if (cells->rowCount() == 0) return;
  for (int c = 0; c < cells->columnCount(); ++c) {
    QAccessibleInterface* cell = cells->cellAt(0, c);
    for (int i = 0; cell && i < cell->childCount(); ++i) {
      QAccessibleInterface* button = cell->child(i);
      if (button && isButton(button->role()) && button->text(QAccessible::Name).trimmed().isEmpty())
        missing << describe(table, " button " + QString::number(i) + " of column " + QString::number(c) +
                                       " in the first row has no name");
    }
  }
}

// Asks both the accessible state and the widget, whose isVisible() is also false when a parent is
// hidden. A node without a widget is judged by its state alone.
bool hidden(QAccessibleInterface* item) {
  const QAccessible::State state = item->state();
  if (state.invisible) return true;
  auto* widget = qobject_cast<QWidget*>(item->object());
  return widget && !widget->isVisible();
}

void addTexts(QAccessibleInterface* item, QStringList& texts) {
  for (QAccessible::Text t : {QAccessible::Name, QAccessible::Description, QAccessible::Value}) {
    const QString text = item->text(t).trimmed();
    if (!text.isEmpty()) texts << text;
  }
}

// A hidden or invalid node ends the descent, so nothing below it is read either. Texts are
// appended in visiting order and duplicates stay.
void collect(QAccessibleInterface* item, int rowsPerTable, QStringList& texts) {
  if (!item || !item->isValid() || hidden(item)) return;
  addTexts(item, texts);
  if (QAccessibleTableInterface* table = item->tableInterface()) {
    // Views report model changes to the tree only while a reader is active,
    // which the offscreen platform never is: the cells made before a reset
    // are renewed here as a live reader would have had them renewed.
    if (item->object()) {
      QAccessibleTableModelChangeEvent reset(item->object(), QAccessibleTableModelChangeEvent::ModelReset);
      table->modelChange(&reset);
    }
    for (int c = 0; c < table->columnCount(); ++c) {
      if (QAccessibleInterface* header = item->child(c); header && header->role() == QAccessible::ColumnHeader)
        addTexts(header, texts);
    }
    // The smaller number wins: with a limit of 40, a table of 3 rows gives 3 and one of 500 gives
    // 40. A limit of 0 leaves just the headers.
    for (int r = 0; r < std::min(rowsPerTable, table->rowCount()); ++r) {
      for (int c = 0; c < table->columnCount(); ++c) {
        QAccessibleInterface* cell = table->cellAt(r, c);
        if (!cell) continue;
        addTexts(cell, texts);
        for (int i = 0; i < cell->childCount(); ++i) addTexts(cell->child(i), texts);
      }
    }
    // Falling through to the child loop would visit the cells again and defeat the row limit.
    return;
  }
  for (int i = 0; i < item->childCount(); ++i) collect(item->child(i), rowsPerTable, texts);
}

// Visibility is not tested here, so controls on a page that is not showing are reported too.
void walk(QAccessibleInterface* item, QStringList& missing) {
  if (!item || !item->isValid()) return;
  const QAccessible::Role role = item->role();
  const QString name = item->text(QAccessible::Name).trimmed();
  if (role == QAccessible::Table) {
    checkTable(item, missing);
    return;
  }
  // An input needs a name of its own; unlike for the buttons below, a tooltip or description does
  // not make up for a missing one.
  if (isInput(role) && name.isEmpty()) missing << describe(item);
  if (isButton(role) && name.isEmpty()) {
    auto* widget = qobject_cast<QWidget*>(item->object());
    const bool hasTip = widget && !widget->toolTip().trimmed().isEmpty();
    if (!hasTip && item->text(QAccessible::Description).trimmed().isEmpty()) missing << describe(item);
  }
  if (role == QAccessible::List || role == QAccessible::Tree) return;  // rows name themselves from the model
  for (int i = 0; i < item->childCount(); ++i) walk(item->child(i), missing);
}

}  // namespace

QStringList controlsWithoutName(QWidget* root) {
  QStringList missing;
  walk(QAccessible::queryAccessibleInterface(root), missing);
  return missing;
}

QStringList readableTexts(QWidget* root, int rowsPerTable) {
  QStringList texts;
  collect(QAccessible::queryAccessibleInterface(root), rowsPerTable, texts);
  return texts;
}

// Searches with the default row limit of readableTexts(), so a text found only in a later table
// row counts as missing. The match is case-sensitive and by substring: "500" is also found in
// "1.500".
QStringList unreadableTexts(QWidget* root, const QStringList& expected) {
  const QStringList texts = readableTexts(root);
  QStringList missing;
  for (const QString& text : expected) {
    const bool found = std::any_of(texts.begin(), texts.end(), [&](const QString& t) { return t.contains(text); });
    if (!found) missing << text;
  }
  return missing;
}

// The name must match exactly, without trimming, and the leftmost match wins when a row has
// several. The row is checked against the table's bounds before a cell is asked for. Qt keeps
// ownership of the returned interface, so callers must not delete it.
QAccessibleInterface* rowButton(QWidget* table, int row, const QString& name) {
  QAccessibleInterface* view = QAccessible::queryAccessibleInterface(table);
  QAccessibleTableInterface* cells = view ? view->tableInterface() : nullptr;
  if (!cells || row < 0 || row >= cells->rowCount()) return nullptr;
  for (int c = 0; c < cells->columnCount(); ++c) {
    QAccessibleInterface* cell = cells->cellAt(row, c);
    for (int i = 0; cell && i < cell->childCount(); ++i) {
      QAccessibleInterface* button = cell->child(i);
      if (button && isButton(button->role()) && button->text(QAccessible::Name) == name) return button;
    }
  }
  return nullptr;
}

// Also false when the button exists but does not offer the press action. True means the action was
// requested, not that it had an effect.
bool pressRowButton(QWidget* table, int row, const QString& name) {
  QAccessibleInterface* button = rowButton(table, row, name);
  QAccessibleActionInterface* actions = button ? button->actionInterface() : nullptr;
  if (!actions || !actions->actionNames().contains(QAccessibleActionInterface::pressAction())) return false;
  actions->doAction(QAccessibleActionInterface::pressAction());
  return true;
}

}  // namespace dagamo::test

#include "support/accessibility_check.h"

#include <QAccessible>
#include <QMetaEnum>
#include <QWidget>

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

QString describe(QAccessibleInterface* item, const QString& what = {}) {
  QObject* object = item->object();
  const QString name = object ? QString::fromLatin1(object->metaObject()->className()) : QStringLiteral("(item)");
  const QString id = object && !object->objectName().isEmpty() ? " " + object->objectName() : QString();
  const char* role = QMetaEnum::fromType<QAccessible::Role>().valueToKey(item->role());
  return name + id + " (" + QString::fromLatin1(role ? role : "?") + ")" + what;
}

// Only the header cells of a table: a long list has far too many cells to
// walk, and the cells take their names from the model anyway.
void checkTable(QAccessibleInterface* table, QStringList& missing) {
  QAccessibleTableInterface* cells = table->tableInterface();
  if (!cells) return;
  for (int i = 0; i < table->childCount() && i <= cells->columnCount(); ++i) {
    QAccessibleInterface* child = table->child(i);
    if (!child || child->role() != QAccessible::ColumnHeader) continue;
    if (child->text(QAccessible::Name).trimmed().isEmpty())
      missing << describe(
          table, " column " +
                     QString::number(child->tableCellInterface() ? child->tableCellInterface()->columnIndex() : i) +
                     " has no header");
  }
}

void walk(QAccessibleInterface* item, QStringList& missing) {
  if (!item || !item->isValid()) return;
  const QAccessible::Role role = item->role();
  const QString name = item->text(QAccessible::Name).trimmed();
  if (role == QAccessible::Table) {
    checkTable(item, missing);
    return;
  }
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

}  // namespace dagamo::test

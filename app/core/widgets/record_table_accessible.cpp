/*
 * Describes a record table to screen readers as a tree: the table, its header and body cells, and
 * the painted buttons inside action cells. Cells and buttons are not widgets, so their interfaces
 * are made on first request, registered with Qt and kept by id in the parent node. They store only
 * positions and ask the view and its model afresh on each call, so a position that no longer
 * exists reports itself invalid. Presses and row selection go back through the view. A factory
 * connects the tree to Qt, and a separate function reports focus moves inside the table.
 */
#include "core/widgets/record_table_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QHeaderView>
#include <QPointer>
#include <functional>

#include "core/widgets/record_table_view.h"

namespace dagamo {

// The view's private state the interfaces read and the actions they take.
struct RecordTableAccess {
  static bool showsRows(const RecordTableView* view) { return view->showsRows(); }
  static int selectedRow(const RecordTableView* view) { return view->selectedRow_; }
  static void activate(RecordTableView* view, int row) { view->activate(row); }
  static void trigger(RecordTableView* view, int row, const QString& action) { view->trigger(row, action); }
};

namespace {

// Deletes the interfaces a node made for its children (they have no object
// of their own, so nothing else ever would).
void dropChildren(QHash<int, QAccessible::Id>& children) {
  // Deleting a cell's interface runs its destructor, which drops its buttons in turn, so clearing
  // the table's children removes the whole tree below it.
  for (QAccessible::Id id : std::as_const(children)) QAccessible::deleteAccessibleInterface(id);
  children.clear();
}

QAccessibleInterface* cached(QHash<int, QAccessible::Id>& children, int key,
                             const std::function<QAccessibleInterface*()>& make) {
  // The same key gives the same interface until the children are dropped. Callers rely on this:
  // indexOfChild in a cell compares pointers, and a reader may hold on to an id between calls.
  const auto found = children.constFind(key);
  if (found != children.constEnd()) return QAccessible::accessibleInterface(*found);
  QAccessibleInterface* made = make();
  // Registering hands the new interface to Qt's cache, which owns it from here on. Only the id is
  // kept, and dropChildren uses it to delete the interface.
  children.insert(key, QAccessible::registerAccessibleInterface(made));
  return made;
}

QRect onScreen(const RecordTableView* view, const QRect& inViewport) {
  // An empty rectangle stays empty instead of gaining a screen position, so callers can test the
  // result with isEmpty().
  if (inViewport.isEmpty()) return {};
  return QRect(view->viewport()->mapToGlobal(inViewport.topLeft()), inViewport.size());
}

// One painted button of an actions cell.
class RecordActionAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  RecordActionAccessible(RecordTableView* view, QAccessibleInterface* cell, int row, int column, int index)
      : view_(view), cell_(cell), row_(row), column_(column), index_(index) {}

  bool isValid() const override { return action() != nullptr; }
  // There is no QObject behind a painted button, so Qt can identify it only by its registered id.
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return view_ ? view_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override { return cell_; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }

  QString text(QAccessible::Text t) const override {
    const RecordAction* a = action();
    if (!a) return {};
    if (t == QAccessible::Name) {
      // A button that shows the cell's value is named by its purpose and that value: tooltip
      // "Status" over cell text "Open" reads "Status: Open".
      if (a->showsCellText) return a->tooltip + QStringLiteral(": ") + view_->recordModel()->cellText(row_, column_);
      return a->text.isEmpty() ? a->tooltip : a->text;
    }
    // The tooltip becomes the description only when the name is the button's own text and the two
    // differ; otherwise a reader would hear the same words twice.
    if (t == QAccessible::Description && !a->text.isEmpty() && a->tooltip != a->text) return a->tooltip;
    return {};
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    const RecordAction* a = action();
    return a ? onScreen(view_, view_->actionRect(row_, a->name)) : QRect();
  }
  QAccessible::Role role() const override {
    const RecordAction* a = action();
    return a && a->showsCellText ? QAccessible::ButtonDropDown : QAccessible::Button;
  }
  QAccessible::State state() const override {
    QAccessible::State s;
    const RecordAction* a = action();
    if (!a) {
      s.invalid = true;
      return s;
    }
    s.focusable = true;
    s.focused = view_->hasFocus() && view_->currentRow() == row_ && view_->focusedAction() == a->name;
    // A button counts as hidden when the view gives it no rectangle or when it is scrolled out of
    // the viewport. Both tests are needed, as a scrolled-out button can still have a rectangle.
    s.invisible = rect().isEmpty() || !view_->viewport()->rect().intersects(view_->actionRect(row_, a->name));
    s.offscreen = s.invisible;
    return s;
  }
  void* interface_cast(QAccessible::InterfaceType type) override {
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
  }

  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& name) override {
    // The action is looked up again at the moment of the press, so a button whose row or action
    // has gone does nothing.
    const RecordAction* a = action();
    if (a && name == pressAction()) RecordTableAccess::trigger(view_, row_, a->name);
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  // Every query goes through this lookup, which returns null once the view, the model, the row,
  // the column or the action at this index is gone. The checks run in that order because each
  // later one uses what the earlier ones established. The pointer is used within the one call and
  // not stored, since the model may offer other actions next time.
  const RecordAction* action() const {
    if (!view_ || !view_->recordModel() || !RecordTableAccess::showsRows(view_)) return nullptr;
    const RecordTableModelBase* model = view_->recordModel();
    if (row_ >= model->rowCount() || column_ >= model->columnCount()) return nullptr;
    const std::vector<const RecordAction*> actions = model->cellActions(row_, column_);
    return index_ < static_cast<int>(actions.size()) ? actions[static_cast<size_t>(index_)] : nullptr;
  }

  // Becomes null by itself when the view is destroyed, which a reader still holding this interface
  // may outlive.
  QPointer<RecordTableView> view_;
  QAccessibleInterface* cell_;
  int row_;
  int column_;
  int index_;
};

// A header cell (row -1) or a cell of a row.
class RecordCellAccessible : public QAccessibleInterface,
                             public QAccessibleTableCellInterface,
                             public QAccessibleActionInterface {
 public:
  RecordCellAccessible(RecordTableView* view, QAccessibleInterface* table, int row, int column)
      : view_(view), table_(table), row_(row), column_(column) {}
  ~RecordCellAccessible() override { dropChildren(children_); }

  bool isHeader() const { return row_ < 0; }

  bool isValid() const override {
    if (!view_ || !view_->recordModel()) return false;
    const RecordTableModelBase* model = view_->recordModel();
    if (column_ >= model->columnCount()) return false;
    // A header cell stays valid while a message is painted in place of the rows; a body cell does
    // not.
    return isHeader() || (RecordTableAccess::showsRows(view_) && row_ < model->rowCount());
  }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return view_ ? view_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override { return table_; }

  int childCount() const override {
    // isValid() must come first: isActions() uses the view and the model without checking them.
    // Cells of any other style have no children.
    if (!isValid() || isHeader() || !isActions()) return 0;
    return static_cast<int>(view_->recordModel()->cellActions(row_, column_).size());
  }
  QAccessibleInterface* child(int index) const override {
    if (index < 0 || index >= childCount()) return nullptr;
    // Making a child fills the cache, but Qt declares child() const, so the cast gives access to
    // the hash.
    auto* self = const_cast<RecordCellAccessible*>(this);
    return cached(self->children_, index,
                  [&] { return new RecordActionAccessible(view_, self, row_, column_, index); });
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    for (int i = 0; i < childCount(); ++i)
      if (this->child(i) == child) return i;
    return -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    for (int i = 0; i < childCount(); ++i)
      if (child(i)->rect().contains(x, y)) return child(i);
    return nullptr;
  }

  QString text(QAccessible::Text t) const override {
    if (!isValid()) return {};
    const RecordTableModelBase* model = view_->recordModel();
    if (isHeader()) {
      if (t != QAccessible::Name) return {};
      return model->headerData(column_, Qt::Horizontal, Qt::AccessibleTextRole).toString();
    }
    const QModelIndex index = model->index(row_, column_);
    switch (t) {
      case QAccessible::Name: {
        const QString spoken = model->data(index, Qt::AccessibleTextRole).toString();
        // The model's spoken text wins; the displayed text is the fallback when the model has none
        // for this cell.
        return spoken.isEmpty() ? model->data(index, Qt::DisplayRole).toString() : spoken;
      }
      case QAccessible::Description:
        return model->data(index, Qt::ToolTipRole).toString();
      default:
        return {};
    }
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    if (!isValid()) return {};
    if (isHeader()) {
      const QHeaderView* head = view_->horizontalHeader();
      // The section position already includes horizontal scrolling, and it is relative to the
      // header's own viewport, not to the table's, so it is mapped to the screen through the
      // header.
      const QRect section(head->sectionViewportPosition(column_), 0, head->sectionSize(column_), head->height());
      return QRect(head->viewport()->mapToGlobal(section.topLeft()), section.size());
    }
    return onScreen(view_, view_->visualRect(view_->recordModel()->index(row_, column_)));
  }
  QAccessible::Role role() const override { return isHeader() ? QAccessible::ColumnHeader : QAccessible::Cell; }
  QAccessible::State state() const override {
    QAccessible::State s;
    if (!isValid()) {
      s.invalid = true;
      return s;
    }
    if (isHeader()) return s;
    s.selectable = true;
    s.selected = isSelected();
    s.focusable = true;
    // Focus is on the cell only while no button in the row has it. When one does, the button's own
    // state reports the focus, so the two are not both announced.
    s.focused = view_->hasFocus() && view_->currentRow() == row_ && view_->focusedAction().isEmpty() &&
                view_->currentIndex().column() == column_;
    const QRect where = view_->visualRect(view_->recordModel()->index(row_, column_));
    s.invisible = !view_->viewport()->rect().intersects(where);
    s.offscreen = s.invisible;
    return s;
  }
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TableCellInterface) return static_cast<QAccessibleTableCellInterface*>(this);
    // Only a plain cell can be pressed itself. In an actions cell the buttons are the children to
    // press, and a header offers no press.
    if (type == QAccessible::ActionInterface && !isHeader() && !isActions())
      return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
  }

  // Table cell
  bool isSelected() const override { return !isHeader() && view_ && RecordTableAccess::selectedRow(view_) == row_; }
  QList<QAccessibleInterface*> columnHeaderCells() const override {
    if (isHeader() || !table_ || view_->horizontalHeader()->isHidden()) return {};
    // Header cells are the table's first children, so the column number is also the child index of
    // its header. This holds only while the header is shown, hence the check above.
    return {table_->child(column_)};
  }
  QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
  int columnIndex() const override { return column_; }
  int rowIndex() const override { return row_; }
  int columnExtent() const override { return 1; }
  int rowExtent() const override { return 1; }
  QAccessibleInterface* table() const override { return table_; }

  // A plain cell's press opens its row, as a click or Enter does.
  QStringList actionNames() const override { return isValid() ? QStringList{pressAction()} : QStringList(); }
  void doAction(const QString& name) override {
    if (isValid() && name == pressAction()) RecordTableAccess::activate(view_, row_);
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  bool isActions() const { return view_->recordModel()->columnInfo(column_).style == CellStyle::Actions; }

  QPointer<RecordTableView> view_;
  QAccessibleInterface* table_;
  int row_;
  int column_;
  QHash<int, QAccessible::Id> children_;
};

// The table: the header cells first, then the cells row by row (the order Qt
// numbers them in the focus events the view sends).
class RecordTableAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
 public:
  explicit RecordTableAccessible(RecordTableView* view) : QAccessibleWidget(view, QAccessible::Table) {}
  ~RecordTableAccessible() override { dropChildren(children_); }

  RecordTableView* view() const { return static_cast<RecordTableView*>(widget()); }
  RecordTableModelBase* model() const { return view()->recordModel(); }

  int headerRows() const { return view()->horizontalHeader()->isHidden() ? 0 : 1; }

  // QAccessibleInterface
  int childCount() const override { return (rowCount() + headerRows()) * columnCount(); }
  QAccessibleInterface* child(int index) const override {
    const int columns = columnCount();
    if (index < 0 || columns == 0 || index >= childCount()) return nullptr;
    // With 5 columns and a visible header, index 3 gives 3 / 5 - 1 = row -1, a header cell, and
    // index 7 gives row 0, column 2. The zero-column check above also protects this division.
    const int row = index / columns - headerRows();
    const int column = index % columns;
    auto* self = const_cast<RecordTableAccessible*>(this);
    return cached(self->children_, index, [&] { return new RecordCellAccessible(view(), self, row, column); });
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    if (!child) return -1;
    // The reverse of child(): row 0, column 2 of 5 gives (0 + 1) * 5 + 2 = 7. Buttons have no
    // table cell interface and cells of another table name another parent, so both end in -1.
    if (const QAccessibleTableCellInterface* cell = const_cast<QAccessibleInterface*>(child)->tableCellInterface();
        cell && cell->table() == this)
      return (cell->rowIndex() + headerRows()) * columnCount() + cell->columnIndex();
    return -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    if (!model()) return nullptr;
    // The header is tried first and in its own coordinates, because it has a viewport separate
    // from the one holding the rows.
    const QPoint inHeader = view()->horizontalHeader()->viewport()->mapFromGlobal(QPoint(x, y));
    if (headerRows() && view()->horizontalHeader()->viewport()->rect().contains(inHeader)) {
      const int column = view()->horizontalHeader()->logicalIndexAt(inHeader);
      return column >= 0 ? child(column) : nullptr;
    }
    const QModelIndex index = view()->indexAt(view()->viewport()->mapFromGlobal(QPoint(x, y)));
    if (!index.isValid() || !RecordTableAccess::showsRows(view())) return nullptr;
    QAccessibleInterface* cell = cellAt(index.row(), index.column());
    // The deepest match is returned: a button under the point, or else the cell around it.
    if (QAccessibleInterface* button = cell ? cell->childAt(x, y) : nullptr) return button;
    return cell;
  }
  QAccessibleInterface* focusChild() const override {
    const int row = view()->currentRow();
    if (!view()->hasFocus() || row < 0 || !RecordTableAccess::showsRows(view())) return nullptr;
    const QString focused = view()->focusedAction();
    // Without a current index the column is -1; the first cell of the row then stands for the
    // focus.
    if (focused.isEmpty()) return cellAt(row, std::max(0, view()->currentIndex().column()));
    for (int c = 0; c < columnCount(); ++c) {
      const std::vector<const RecordAction*> actions = model()->cellActions(row, c);
      for (size_t i = 0; i < actions.size(); ++i)
        if (actions[i]->name == focused && model()->columnInfo(c).style == CellStyle::Actions)
          return cellAt(row, c)->child(static_cast<int>(i));
    }
    return nullptr;
  }
  QString text(QAccessible::Text t) const override {
    // The text painted in place of the rows is the table's description, so a
    // reader hears why the list is empty.
    if (t == QAccessible::Description) {
      const QString shown = view()->shownMessage();
      if (!shown.isEmpty()) return shown;
    }
    return QAccessibleWidget::text(t);
  }
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  // QAccessibleTableInterface
  QAccessibleInterface* caption() const override { return nullptr; }
  QAccessibleInterface* summary() const override { return nullptr; }
  QAccessibleInterface* cellAt(int row, int column) const override {
    // rowCount() is 0 while the rows are not shown, so this check also refuses body cells then.
    // Headers are reached through child(), not from here.
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return nullptr;
    return child((row + headerRows()) * columnCount() + column);
  }
  int selectedCellCount() const override { return selectedRowCount() * columnCount(); }
  QList<QAccessibleInterface*> selectedCells() const override {
    QList<QAccessibleInterface*> cells;
    for (int row : selectedRows())
      for (int c = 0; c < columnCount(); ++c) cells << cellAt(row, c);
    return cells;
  }
  QString columnDescription(int column) const override {
    return model() ? model()->headerData(column, Qt::Horizontal, Qt::AccessibleTextRole).toString() : QString();
  }
  QString rowDescription(int) const override { return {}; }
  int selectedColumnCount() const override { return 0; }
  int selectedRowCount() const override { return static_cast<int>(selectedRows().size()); }
  int columnCount() const override { return model() ? model()->columnCount() : 0; }
  // While a message takes the place of the rows the table reports none, even if the model still
  // has some. The child count, cellAt and the row selection all follow from this.
  int rowCount() const override { return model() && RecordTableAccess::showsRows(view()) ? model()->rowCount() : 0; }
  QList<int> selectedColumns() const override { return {}; }
  QList<int> selectedRows() const override {
    const int row = RecordTableAccess::selectedRow(view());
    // A selected row beyond the rows now shown is reported as no selection.
    return row >= 0 && row < rowCount() ? QList<int>{row} : QList<int>();
  }
  bool isColumnSelected(int) const override { return false; }
  // The view stores -1 when nothing is selected, so without the first test a query for row -1
  // would answer yes.
  bool isRowSelected(int row) const override { return row >= 0 && RecordTableAccess::selectedRow(view()) == row; }
  bool selectRow(int row) override {
    if (row < 0 || row >= rowCount()) return false;
    view()->setSelectedRow(row);
    return true;
  }
  bool selectColumn(int) override { return false; }
  bool unselectRow(int row) override {
    // Only the row that is really selected can be cleared; a request for another row leaves the
    // selection alone and returns false.
    if (!isRowSelected(row)) return false;
    view()->setSelectedRow(-1);
    return true;
  }
  bool unselectColumn(int) override { return false; }
  // Rows came or went: the cells are made again on the next walk.
  void modelChange(QAccessibleTableModelChangeEvent*) override { dropChildren(children_); }

 private:
  // Ids by child index, the number that child() splits into row and column. The cells hold
  // positions, not records, so after a model change they are dropped together rather than
  // renumbered.
  QHash<int, QAccessible::Id> children_;
};

QAccessibleInterface* recordTableFactory(const QString& className, QObject* object) {
  // Qt asks the factories for the object's class and then for its base classes, so a subclass of
  // the view is served here too. A null answer lets Qt go on to its other factories.
  if (className == QLatin1String("dagamo::RecordTableView")) {
    if (auto* view = qobject_cast<RecordTableView*>(object)) return new RecordTableAccessible(view);
  }
  return nullptr;
}

}  // namespace

void installRecordTableAccessibility() {
  // The static initialiser runs once, so repeated calls do not install the factory again.
  static const bool installed = [] {
    QAccessible::installFactory(recordTableFactory);
    return true;
  }();
  (void)installed;
}

void announceRecordTableFocus(RecordTableView* view) {
  // Without an active accessibility client no interfaces are built, and a table that lacks the
  // keyboard focus must not claim it for one of its cells.
  if (!QAccessible::isActive() || !view->hasFocus()) return;
  QAccessibleInterface* table = QAccessible::queryAccessibleInterface(view);
  // The target is read from the view's current row and focused action, so call this after they
  // have been updated; otherwise the old place is announced.
  QAccessibleInterface* focused = table ? table->focusChild() : nullptr;
  if (!focused) return;
  // The event is built from the interface because cells and buttons have no QObject; Qt then
  // carries their registered id.
  QAccessibleEvent event(focused, QAccessible::Focus);
  QAccessible::updateAccessibility(&event);
}

}  // namespace dagamo

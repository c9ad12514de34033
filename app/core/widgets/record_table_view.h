#pragma once
// RecordTableView: the list of a back-office screen, over a
// RecordTableModel<T>. Model/view only: every cell, the badges and the row
// buttons are painted by one delegate, and a click on a painted button is
// hit-tested, so a list of 100,000 rows costs no widget per row. Rows have one
// fixed height; a centred text replaces the rows when there are none
// (setEmptyText) and while a load runs or failed (setStatusText).
//
// Mouse: a click on a row reports rowActivated(row); a click on a row button
// reports actionTriggered(row, name) instead; a double click on a row also
// reports rowOpenRequested(row).
// Keyboard (one Tab stop; Tab and Shift+Tab leave the table):
//   Up/Down, PageUp/PageDown, Home/End  move the current row
//   Enter or Space                      activate the row, or the focused button
//                                       (Enter on the row also reports rowOpenRequested)
//   Right / Left                        walk the focus through the row's buttons and back to the row
//   F2                                  the row's "edit" action, Delete its "delete" action
//                                       (reported under setDeleteKeyAction's name where a screen asks first)
//   Esc                                 from a focused button back to the row (else left to the window)
// With setSelectionToggles(true) an activation also selects the row, or
// clears the selection when it was already selected (selectedRowChanged).
// The current row is outlined in the theme colour while the table has the
// keyboard; the selected row has the theme's soft fill.

#include <QTableView>

#include "core/widgets/record_table_model.h"

namespace dagamo {

class LatestQueryBase;

class RecordTableView : public QTableView {
  Q_OBJECT
 public:
  static constexpr int kDefaultRowHeight = 48;
  static constexpr int kTwoLineRowHeight = 58;

  explicit RecordTableView(QWidget* parent = nullptr);

  // Shows the model (not owned) with its columns sized as declared: a
  // column's `width`, widened where its `fits` text or title needs more.
  void setRecordModel(RecordTableModelBase* model);
  // The width a cell of that column needs to show `text` whole (padding
  // included), in the font its style paints with.
  int widthFor(int column, const QString& text) const;
  RecordTableModelBase* recordModel() const { return model_; }

  void setRowHeight(int pixels);
  int rowHeight() const;

  void setEmptyText(const QString& text);
  QString emptyText() const { return emptyText_; }
  // "Memuat..." or a failure; shown instead of the rows until set to "".
  void setStatusText(const QString& text);
  QString statusText() const { return statusText_; }
  // The centred text currently shown in place of the rows ("" while rows show).
  QString shownMessage() const;
  // Says "Memuat..." while `query` loads this list: at once where a message
  // shows (the empty text, a failure, the first load), and in place of rows
  // only once the load has taken a while, so that a quick search swaps the
  // rows without a flash. Cleared when the load is over, unless the screen
  // has put a failure's reason there by then.
  void showLoadsOf(LatestQueryBase* query);

  // Tints every other row.
  void setAlternatingTint(bool on);

  // On a narrow table fixed columns give way to the stretching one (the
  // name): they are hidden while the name would have less than `nameRoom`
  // pixels, and the rows then take `foldedRowHeight` (the row height set
  // before this call otherwise). The model shows the hidden texts under the
  // name while isFolded(); its cells are read when painted, so the view only
  // repaints. foldedChanged reports each change.
  void foldWhenNarrow(std::vector<int> columns, int nameRoom, int foldedRowHeight);
  bool isFolded() const { return folded_; }

  void setSelectionToggles(bool on) { toggles_ = on; }
  // The name the Delete key reports for a row with a "delete" button
  // ("delete" unless set): a key is pressed by accident more easily than a
  // button is clicked, so a screen may have the key ask before deleting.
  void setDeleteKeyAction(const QString& action) { deleteKeyAction_ = action; }
  int selectedRow() const { return selectedRow_; }
  // Selects a row (-1 for none) without reporting it; a model reset clears the
  // selection, so a screen that reloads selects its record again.
  void setSelectedRow(int row);

  int currentRow() const;
  void setCurrentRow(int row);
  // The name of the row button that has the keyboard focus, "" for the row itself.
  QString focusedAction() const;

  // Where the named button of that row is painted, in viewport coordinates
  // (an empty rectangle when the row has no such button or is scrolled away).
  QRect actionRect(int row, const QString& action) const;
  // The button under a viewport point: its row and name, or -1 and "".
  std::pair<int, QString> actionAt(const QPoint& point) const;

 signals:
  void rowActivated(int row);
  // Enter on the row or a double click on it: "open this record" (a screen
  // whose click only selects opens the record's form on this).
  void rowOpenRequested(int row);
  void actionTriggered(int row, const QString& action);
  void selectedRowChanged(int row);
  void foldedChanged(bool folded);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

 private:
  friend class RecordCellDelegate;
  friend struct RecordTableAccess;  // the accessible interfaces (record_table_accessible.cpp)

  void activate(int row);
  void trigger(int row, const QString& action);
  bool rowHasAction(int row, const QString& action) const;
  void setHover(int row, const QString& action);
  void updateRow(int row);
  bool showsRows() const;
  void sizeColumns();
  void updateFold();

  RecordTableModelBase* model_ = nullptr;
  QString emptyText_;
  QString statusText_;
  bool tinted_ = false;
  bool toggles_ = false;
  QString deleteKeyAction_ = QStringLiteral("delete");
  int selectedRow_ = -1;
  int keptRow_ = -1;       // the current row across a model reset
  QString focusedAction_;  // keyboard focus on a row button ("" = the row)
  int hoverRow_ = -1;
  QString hoverAction_;
  int pressedRow_ = -1;  // where the mouse went down (-1: nowhere that counts)
  QString pressedAction_;
  std::vector<int> fixedWidths_;  // each column's width as sized (0: stretches)
  std::vector<int> foldColumns_;
  int foldRoom_ = 0;
  int foldedRowHeight_ = 0;
  int unfoldedRowHeight_ = 0;
  bool folded_ = false;
};

}  // namespace dagamo

#pragma once
// The cart of the POS workspace: a table model over the cart lines, and the
// view that paints each row (unit drop-down, tinted price and Qty buttons,
// remove button) and turns clicks and keys on those cells into requests.

#include <QAbstractTableModel>
#include <QTableView>
#include <vector>

#include "shared/sale/cart_item.h"

namespace dagamo {

class CartTableModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Column { No, Code, Name, Unit, Price, Qty, Discount, Subtotal, Remove, ColumnCount };
  // True on a "Satuan" cell whose line has two or more units to choose from.
  static constexpr int HasUnitChoiceRole = Qt::UserRole + 1;

  explicit CartTableModel(QObject* parent = nullptr);

  // The model reads the lines it is given; call refresh() after they changed.
  void setLines(const std::vector<CartItem>* lines);
  void refresh();

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  static int columnWidth(int column);  // 0 for the column that takes the rest

 private:
  const std::vector<CartItem>* lines_ = nullptr;
};

class CartTableView : public QTableView {
  Q_OBJECT
 public:
  explicit CartTableView(CartTableModel* model, QWidget* parent = nullptr);

  static QString emptyText();

 signals:
  void unitChoiceRequested(int row, const QRect& cellRect);  // in viewport coordinates
  void editRequested(int row, bool focusPrice);
  void removeRequested(int row);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void activateCell(const QModelIndex& index);
  CartTableModel* model_;
};

}  // namespace dagamo

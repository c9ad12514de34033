#pragma once
// The suggestion list under the search field: a list model over the matching
// products (rows are formatted only when painted, so a query that matches the
// whole catalogue opens at once) and a floating panel that lives inside the
// window and never takes the keyboard focus from the field.

#include <QAbstractListModel>
#include <QFrame>
#include <QPointer>
#include <vector>

#include "features/inventory/models/product_model.h"

class QListView;

namespace dagamo {

class SuggestionModel : public QAbstractListModel {
  Q_OBJECT
 public:
  static constexpr int DetailRole = Qt::UserRole + 1;  // the second line of a row

  using QAbstractListModel::QAbstractListModel;

  // Keeps the products that have at least one unit; each is offered in its first unit.
  void setProducts(std::vector<ProductModel> products, bool useMemberPrice);
  const ProductModel& product(int row) const { return products_[static_cast<size_t>(row)]; }

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

  // "Indomie Goreng (BKS)" and "Harga: Rp 3.500  |  Stok: 200 bks  |  Kode: IG001".
  static QString titleText(const ProductModel& product);
  static QString detailText(const ProductModel& product, bool useMemberPrice);

 private:
  std::vector<ProductModel> products_;
  bool useMemberPrice_ = false;
};

class SuggestionPopup : public QFrame {
  Q_OBJECT
 public:
  // `anchor` is the field the list opens under; the panel is a child of its window.
  explicit SuggestionPopup(QWidget* anchor);

  // Shows the list (highlight on the first row), or hides it when there is nothing to offer.
  void showSuggestions(std::vector<ProductModel> products, bool useMemberPrice);
  void hidePopup();
  bool isOpen() const { return isVisible(); }
  int count() const;
  int highlightedRow() const;
  // Moves the highlight by `delta` rows, wrapping round at either end.
  void moveHighlight(int delta);

  QListView* listView() const { return list_; }
  SuggestionModel* model() const { return model_; }

 signals:
  void suggestionChosen(const dagamo::ProductModel& product, const dagamo::ProductUnitModel& unit);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void place();

  QPointer<QWidget> anchor_;
  QListView* list_;
  SuggestionModel* model_;
};

}  // namespace dagamo

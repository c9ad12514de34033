#pragma once
// The suggestion list under a product search field (the cashier's search,
// the purchases' product picker): a list model over the matching products
// whose two texts per row the caller gives (rows are formatted only when
// painted, so a query that matches the whole catalogue opens at once), and a
// floating panel that lives inside the window and never takes the keyboard
// focus from the field: typing goes on while it is open, the field's owner
// moves the highlight (moveHighlight, wrapping round) and chooses
// (chooseHighlighted); a click on a row chooses it.

#include <QAbstractListModel>
#include <QFrame>
#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

#include "features/inventory/models/product_model.h"

class QListView;

namespace dagamo {

// What a suggestion row shows of a product: a bold title and a muted detail,
// under the title or beside it at the right.
struct SuggestionTexts {
  std::function<QString(const ProductModel&)> title;
  std::function<QString(const ProductModel&)> detail;
  bool detailBeside = false;
};

class SuggestionModel : public QAbstractListModel {
  Q_OBJECT
 public:
  static constexpr int DetailRole = Qt::UserRole + 1;  // the detail text of a row

  using QAbstractListModel::QAbstractListModel;

  void setProducts(std::vector<ProductModel> products, SuggestionTexts texts);
  const ProductModel& product(int row) const { return products_[static_cast<size_t>(row)]; }
  bool detailBeside() const { return texts_.detailBeside; }

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  std::vector<ProductModel> products_;
  SuggestionTexts texts_;
};

class SuggestionPopup : public QFrame {
  Q_OBJECT
 public:
  // `anchor` is the field the list opens under; the panel is a child of its window.
  explicit SuggestionPopup(QWidget* anchor);

  // Shows the list (highlight on the first row), or hides it when there is nothing to offer.
  void showSuggestions(std::vector<ProductModel> products, SuggestionTexts texts);
  // The cashier's list: only products that have a unit, each offered in its
  // first unit with the price for the customer ("Indomie Goreng (BKS)" over
  // "Harga: Rp 3.500  |  Stok: 200 bks  |  Kode: IG001"). Defined with those
  // texts in features/pos/widgets/cashier_suggestion_texts.cpp.
  void showSuggestions(std::vector<ProductModel> products, bool useMemberPrice);
  void hidePopup();
  bool isOpen() const { return isVisible(); }
  int count() const;
  int highlightedRow() const;
  // Moves the highlight by `delta` rows, wrapping round at either end.
  void moveHighlight(int delta);
  // Chooses the highlighted row as a click would; false when the list is closed.
  bool chooseHighlighted();
  // The list's greatest height in pixels (310 by default).
  void setMaxHeight(int pixels) { maxHeight_ = pixels; }

  QListView* listView() const { return list_; }
  SuggestionModel* model() const { return model_; }

 signals:
  // Every choice.
  void productChosen(const dagamo::ProductModel& product);
  // A choice of a product that has units, with its first unit.
  void suggestionChosen(const dagamo::ProductModel& product, const dagamo::ProductUnitModel& unit);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void place();
  void choose(int row);
  int rowHeight() const;

  QPointer<QWidget> anchor_;
  QListView* list_;
  SuggestionModel* model_;
  int maxHeight_ = 310;
};

}  // namespace dagamo

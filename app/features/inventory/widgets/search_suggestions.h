#pragma once
// The suggestion list under a product search field (the cashier's search,
// the purchases' product picker): a list model over the matching products
// whose two texts per row the caller gives (rows are formatted only when
// painted), and a floating panel that lives inside the window and never
// takes the keyboard focus from the field: typing goes on while it is open,
// the field's owner moves the highlight (moveHighlight, wrapping round) and
// chooses (chooseHighlighted); a click on a row chooses it. The list holds
// one page of matches at first, so that a text matching the whole catalogue
// opens at once; the next page is read off the UI thread when the list is
// scrolled, or the highlight moved, past its last row.

#include <QAbstractListModel>
#include <QFrame>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "shared/product/product_model.h"

class QListView;

namespace dagamo {

// What a suggestion row shows of a product: a bold title and a muted detail,
// under the title or beside it at the right.
struct SuggestionTexts {
  std::function<QString(const ProductModel&)> title;
  std::function<QString(const ProductModel&)> detail;
  bool detailBeside = false;
  // Which products get a row; every one when absent.
  std::function<bool(const ProductModel&)> offered;
};

class InventoryService;
template <typename T>
class LatestQuery;

// The search a list answers, from which its next pages are read.
struct SuggestionSearch {
  InventoryService* service = nullptr;  // none: the list holds every product it was given
  std::string query;
};

class SuggestionModel : public QAbstractListModel {
  Q_OBJECT
 public:
  static constexpr int DetailRole = Qt::UserRole + 1;  // the detail text of a row

  using QAbstractListModel::QAbstractListModel;

  // A new list (the products that are offered); `more`: further pages follow.
  void setProducts(std::vector<ProductModel> products, SuggestionTexts texts, bool more = false);
  // The next page after the rows held; returns how many rows it added.
  int appendProducts(std::vector<ProductModel> products, bool more);
  const ProductModel& product(int row) const { return products_[static_cast<size_t>(row)]; }
  bool detailBeside() const { return texts_.detailBeside; }
  bool moreAvailable() const { return more_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  // The view asks for the next page when it is scrolled to its end: the
  // model reports moreRequested once and waits for appendProducts.
  bool canFetchMore(const QModelIndex& parent = {}) const override { return !parent.isValid() && more_ && !fetching_; }
  void fetchMore(const QModelIndex& parent = {}) override;

 signals:
  void moreRequested();

 private:
  std::vector<ProductModel> offered(std::vector<ProductModel> products) const;

  std::vector<ProductModel> products_;
  SuggestionTexts texts_;
  bool more_ = false;
  bool fetching_ = false;
};

class SuggestionPopup : public QFrame {
  Q_OBJECT
 public:
  // `anchor` is the field the list opens under; the panel is a child of its window.
  explicit SuggestionPopup(QWidget* anchor);

  // Products read at a time.
  static constexpr int64_t kPageSize = 100;
  // The first page of the products whose code or name contains `query`, in
  // the catalogue's order, with one product more when another page follows:
  // what showSuggestions takes with that search. Meant for the worker thread.
  static std::vector<ProductModel> readFirstPage(InventoryService& service, const std::string& query);

  // Shows the list (highlight on the first row), or hides it when there is
  // nothing to offer. With a search, `products` is its first page as
  // readFirstPage gives it, and the next pages are read as they are wanted.
  void showSuggestions(std::vector<ProductModel> products, SuggestionTexts texts, SuggestionSearch search = {});
  // The cashier's list: only products that have a unit, each offered in its
  // first unit with the price for the customer ("Indomie Goreng (BKS)" over
  // "Harga: Rp 3.500  |  Stok: 200 bks  |  Kode: IG001"). Defined with those
  // texts in features/pos/widgets/cashier_suggestion_texts.cpp.
  void showSuggestions(std::vector<ProductModel> products, bool useMemberPrice, SuggestionSearch search = {});
  // Closes the list and stops reading its next page.
  void hidePopup();
  // Stops reading the next page (a new search will replace the list).
  void stopReadingPages();
  // Whether a next page is being read.
  bool isReadingPage() const;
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
  void open();
  void choose(int row);
  int rowHeight() const;
  void _readNextPage();
  void _showNextPage(std::vector<ProductModel> products);

  QPointer<QWidget> anchor_;
  QListView* list_;
  SuggestionModel* model_;
  int maxHeight_ = 310;
  LatestQuery<std::vector<ProductModel>>* pages_;
  SuggestionSearch search_;
  int64_t read_ = 0;          // products read so far, offered or not: where the next page starts
  bool stepPending_ = false;  // Down on the last row waits for the next page
  bool openPending_ = false;  // no row offered yet, but pages follow
};

}  // namespace dagamo

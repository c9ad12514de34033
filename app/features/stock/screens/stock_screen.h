#pragma once
// StockScreen: the stock position of the catalogue. Four figures over the
// searched products (counted in the database, not loaded), the product list
// with its stock badges and filters (read a page at a time as it scrolls),
// the stock card (movement log) of all products or of the one selected, and
// the stock count dialog of a product.

#include <QString>
#include <QWidget>
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/widgets/latest_query.h"
#include "core/widgets/record_table_model.h"
#include "features/stock/models/stock_movement_model.h"
#include "features/stock/models/stock_position.h"
#include "shared/product/product_model.h"

class QButtonGroup;
class QLabel;
class QPushButton;

namespace dagamo {

class ExportButton;

class CardPage;
class RecordTableView;
class SearchField;
class SummaryCard;

class StockScreen : public QWidget {
  Q_OBJECT
 public:
  explicit StockScreen(QWidget* parent = nullptr);

  // Reloads the figures and the first page of the products (with the search
  // text and the filter) and the stock card (of the selected product, or of
  // all), off the UI thread: a newer load supersedes one still running (and
  // reads whatever that one was still to bring). A failure keeps the
  // previous lists and shows its reason in place of the lists and in the red
  // notification.
  void _loadAll();
  // The stock count dialog for one product; a saved count reloads.
  void _openOpnameDialog(const ProductModel& product);

  // ---- For tests and tools ----
  SearchField* searchField() const { return search_; }
  RecordTableView* productTable() const { return productTable_; }
  RecordTableView* movementTable() const { return movementTable_; }
  QPushButton* showAllButton() const { return showAllButton_; }
  QPushButton* filterChip(StockFilter filter) const;
  // 0 asset value, 1 number of products, 2 low, 3 empty.
  SummaryCard* summaryCard(int index) const { return cards_.at(static_cast<size_t>(index)); }
  StockFilter filter() const { return filter_; }
  std::optional<int64_t> selectedProductId() const { return selectedId_; }
  // The figures shown, over every product the search finds.
  const StockSummary& summary() const { return summary_; }
  // The products read so far (the pages that the list scrolled to).
  const std::vector<ProductModel>& shownProducts() const { return productModel_->rows(); }
  const std::vector<StockMovementModel>& movements() const { return movementModel_->rows(); }

 private:
  void _buildSummary(QWidget* parent);
  CardPage* _buildProductPanel(QWidget* parent);
  CardPage* _buildStockCardPanel(QWidget* parent);
  void _setFilter(StockFilter filter);
  // What a load reads: the figures, the list's first page, the stock card.
  enum Part { kFigures = 1, kList = 2, kCard = 4 };
  void _load(int parts);
  void _loadMoreProducts();
  // The figures on the cards and the chips.
  void _showFigures();
  void _onSelectedRowChanged(int row);
  void _showAll();

  struct Loaded {
    int parts = 0;
    std::string query;
    StockFilter filter = StockFilter::All;
    StockSummary summary;
    std::vector<ProductModel> products;  // the first page, and one more if another page follows
    std::vector<StockMovementModel> movements;
  };

  LatestQuery<Loaded>* load_ = nullptr;
  LatestQuery<std::vector<ProductModel>>* morePages_ = nullptr;
  int unanswered_ = 0;  // the parts asked for and not shown yet
  StockSummary summary_;
  // What the list shows: its next pages are read for these.
  std::string shownQuery_;
  StockFilter shownFilter_ = StockFilter::All;
  StockFilter filter_ = StockFilter::All;
  std::optional<int64_t> selectedId_;
  ExportButton* stockExport_ = nullptr;
  ExportButton* cardExport_ = nullptr;

  std::array<SummaryCard*, 4> cards_{};
  std::array<QPushButton*, 3> chips_{};
  QButtonGroup* chipGroup_ = nullptr;
  SearchField* search_ = nullptr;
  RecordTableModel<ProductModel>* productModel_ = nullptr;
  RecordTableView* productTable_ = nullptr;
  QPushButton* showAllButton_ = nullptr;
  QLabel* hint_ = nullptr;
  RecordTableModel<StockMovementModel>* movementModel_ = nullptr;
  RecordTableView* movementTable_ = nullptr;
};

}  // namespace dagamo

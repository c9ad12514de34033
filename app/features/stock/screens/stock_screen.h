#pragma once
// StockScreen: the stock position of the catalogue. Four figures over the
// loaded (searched) products, the product list with its stock badges and
// filters, the stock card (movement log) of all products or of the one
// selected, and the stock count dialog of a product.

#include <QString>
#include <QWidget>
#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "core/widgets/latest_query.h"
#include "core/widgets/record_table_model.h"
#include "features/inventory/models/product_model.h"
#include "features/stock/models/stock_movement_model.h"
#include "features/stock/models/stock_position.h"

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

  // Reloads the products (with the search text) and the stock card (of the
  // selected product, or of all), off the UI thread: a newer load supersedes
  // one still running. A failure keeps the previous lists and
  // shows its reason in place of the lists and in the red notification.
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
  const std::vector<ProductModel>& loadedProducts() const { return products_; }
  const std::vector<const ProductModel*>& shownProducts() const { return productModel_->rows(); }
  const std::vector<StockMovementModel>& movements() const { return movementModel_->rows(); }

 private:
  void _buildSummary(QWidget* parent);
  CardPage* _buildProductPanel(QWidget* parent);
  CardPage* _buildStockCardPanel(QWidget* parent);
  void _setFilter(StockFilter filter);
  // Redraws the figures, the chips and the product list from the loaded list.
  void _showProducts();
  void _onSelectedRowChanged(int row);
  void _showAll();

  // One load: the products as searched, and the stock card.
  using Loaded = std::pair<std::vector<ProductModel>, std::vector<StockMovementModel>>;

  LatestQuery<Loaded>* load_ = nullptr;
  std::vector<ProductModel> products_;
  StockFilter filter_ = StockFilter::All;
  std::optional<int64_t> selectedId_;
  ExportButton* stockExport_ = nullptr;
  ExportButton* cardExport_ = nullptr;

  std::array<SummaryCard*, 4> cards_{};
  std::array<QPushButton*, 3> chips_{};
  QButtonGroup* chipGroup_ = nullptr;
  SearchField* search_ = nullptr;
  RecordTableModel<const ProductModel*>* productModel_ = nullptr;
  RecordTableView* productTable_ = nullptr;
  QPushButton* showAllButton_ = nullptr;
  QLabel* hint_ = nullptr;
  RecordTableModel<StockMovementModel>* movementModel_ = nullptr;
  RecordTableView* movementTable_ = nullptr;
};

}  // namespace dagamo

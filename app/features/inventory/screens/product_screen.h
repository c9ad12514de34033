#pragma once
// ProductScreen: the catalogue. Lists the products by name with their sale
// units and prices, filters them by code or name while the user types, and
// adds, edits and deletes products through the product form. A product whose
// code or barcode another product also uses is marked in its row (the code in
// red, a "Barcode ganda" tag naming the other product) so that the owner can
// mend it.

#include <QString>
#include <QWidget>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/widgets/latest_query.h"
#include "core/widgets/record_table_model.h"
#include "features/inventory/services/inventory_service.h"
#include "shared/product/product_model.h"

class QPushButton;

namespace dagamo {

class CardPage;
class RecordTableView;
class SearchField;

class ProductScreen : public QWidget {
  Q_OBJECT
 public:
  explicit ProductScreen(QWidget* parent = nullptr);

  // How many products the list reads at a time: the first page shows at
  // once, the next is read when the list is scrolled to its end.
  static constexpr int kPageSize = 200;

  // Reads the first page of the products matching `query` into the list,
  // off the UI thread (a newer search supersedes one still running). A
  // failure shows its reason in place of the list and in the red notification.
  void _loadProducts(const QString& query = {});
  // The product form for `existing`, or for a new product; a saved form
  // reloads the list with the current search and says which pack rows it
  // left out.
  void _openProductForm(const std::optional<ProductModel>& existing = std::nullopt);

  SearchField* searchField() const { return search_; }
  QPushButton* addButton() const { return addButton_; }
  RecordTableView* table() const { return table_; }
  const std::vector<ProductModel>& products() const { return model_->rows(); }
  // The codes and barcodes shared with another product, by product id, as
  // read when the screen opened or after its last save or delete.
  const std::unordered_map<int64_t, std::vector<BarcodeClash>>& clashes() const { return clashes_; }

 private:
  void _deleteProduct(int row);
  // The Delete key: asks before deleting (the bin deletes at once).
  void _confirmDeleteProduct(int row);
  void _onAction(int row, const QString& action);
  // The next page of the list shown, after its last row.
  void _loadMoreProducts();

  // What one load reads: the products, and the clashes when they were stale.
  struct Loaded {
    std::string query;
    std::vector<ProductModel> products;
    std::optional<std::unordered_map<int64_t, std::vector<BarcodeClash>>> clashes;
  };

  CardPage* page_;
  SearchField* search_;
  QPushButton* addButton_;
  RecordTableModel<ProductModel>* model_;
  RecordTableView* table_;
  std::unordered_map<int64_t, std::vector<BarcodeClash>> clashes_;
  LatestQuery<Loaded>* load_;
  LatestQuery<std::vector<ProductModel>>* morePages_;
  std::string shownQuery_;    // the search whose rows the list holds
  bool clashesStale_ = true;  // read again at the next load (after a save or a delete)
};

}  // namespace dagamo

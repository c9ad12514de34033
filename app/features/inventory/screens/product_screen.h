#pragma once
// ProductScreen: the catalogue. Lists the products by name with their sale
// units and prices, filters them by code or name while the user types, and
// adds, edits and deletes products through the product form.

#include <QString>
#include <QWidget>
#include <optional>

#include "core/widgets/record_table_model.h"
#include "features/inventory/models/product_model.h"

class QPushButton;

namespace dagamo {

class CardPage;
class RecordTableView;
class SearchField;

class ProductScreen : public QWidget {
  Q_OBJECT
 public:
  explicit ProductScreen(QWidget* parent = nullptr);

  // Reads the products matching `query` into the list. A failure shows its
  // reason in place of the list and in the red notification.
  void _loadProducts(const QString& query = {});
  // The product form for `existing`, or for a new product; a saved form
  // reloads the list with the current search.
  void _openProductForm(const std::optional<ProductModel>& existing = std::nullopt);

  SearchField* searchField() const { return search_; }
  QPushButton* addButton() const { return addButton_; }
  RecordTableView* table() const { return table_; }
  const std::vector<ProductModel>& products() const { return model_->rows(); }

 private:
  void _deleteProduct(int row);
  void _onAction(int row, const QString& action);

  CardPage* page_;
  SearchField* search_;
  QPushButton* addButton_;
  RecordTableModel<ProductModel>* model_;
  RecordTableView* table_;
};

}  // namespace dagamo

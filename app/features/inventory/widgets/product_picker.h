#pragma once
// ProductPicker: a search field that offers the catalogue's products in a
// suggestion list as the user types (after the search field's pause, or at
// once on Enter), for screens that pick a product rather than scan one (the
// purchases). The field keeps the keyboard throughout: Down opens the list
// for the typed text or moves the highlight, Up moves it back (both wrap
// round), Enter chooses the highlighted product (typed faster than the list
// came: the first match of the typed text, or a notification that nothing
// matched), Esc closes the list (a
// second Esc is left to the window), leaving the field closes it. A click on
// a row chooses too. A choice empties the field, keeps the keyboard there for
// the next product and reports productChosen. A failing catalogue shows its
// reason in the red notification and no list.

#include <QWidget>
#include <vector>

#include "features/inventory/widgets/search_suggestions.h"
#include "shared/product/product_model.h"

namespace dagamo {

class InventoryService;
template <typename T>
class LatestQuery;
class SearchField;

class ProductPicker : public QWidget {
  Q_OBJECT
 public:
  ProductPicker(const QString& label, const QString& hint = {}, QWidget* parent = nullptr);

  // Where the products come from; InventoryService::instance() unless set.
  void setService(InventoryService* service) { service_ = service; }
  // The rows' texts; purchaseTexts() unless set.
  void setTexts(SuggestionTexts texts) { texts_ = std::move(texts); }
  // "Indomie Goreng (IG001)" with "Stok: 200 bks • HPP: Rp 2.900" at its right.
  static SuggestionTexts purchaseTexts();

  SearchField* searchField() const { return field_; }
  SuggestionPopup* popup() const { return popup_; }

 signals:
  void productChosen(const dagamo::ProductModel& product);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Reads the matches off the UI thread. `chooseFirst`: Enter came before
  // the list; take the first match as soon as it is read.
  void search(const QString& text, bool chooseFirst = false);
  void _showFound(const QString& text, bool chooseFirst, std::vector<ProductModel> products);
  InventoryService& service() const;

  SearchField* field_;
  SuggestionPopup* popup_;
  LatestQuery<std::vector<ProductModel>>* load_;
  SuggestionTexts texts_;
  InventoryService* service_ = nullptr;
  bool chooseFirst_ = false;  // the next search answers an Enter
};

}  // namespace dagamo

/*
 * Builds the callbacks that turn a product into a suggestion row for the cashier, and an overload
 * that shows the popup with them. Title and detail read the product's first unit, so they need a
 * product that `offered` accepts: front() on an empty list is undefined.
 */
#include "features/pos/widgets/cashier_suggestion_texts.h"

#include <algorithm>
#include <cmath>

#include "core/utils/thousands_formatter.h"
#include "core/widgets/qt_text.h"
#include "shared/sale/cart_item.h"

namespace dagamo {

SuggestionTexts cashierSuggestionTexts(bool useMemberPrice) {
  SuggestionTexts texts;
  texts.title = [](const ProductModel& product) {
    return qs(product.name) + " (" + qs(product.units.front().unit_name).toUpper() + ")";
  };
  // The price flag is captured by value, so the callback stays valid after this function has
  // returned.
  texts.detail = [useMemberPrice](const ProductModel& product) {
    const double price = unitPrice(product.units.front(), useMemberPrice);
    // Cuts towards zero: 12.7 shows as 12.
    const auto stock = static_cast<long long>(std::trunc(product.stock_base));
    return "Harga: " + qs(formatRupiah(price)) + "  |  Stok: " + QString::number(stock) + " " + qs(product.base_unit) +
           "  |  Kode: " + qs(product.code);
  };
  // The cashier sells a product in one of its units: one without units cannot be offered.
  texts.offered = [](const ProductModel& product) { return !product.units.empty(); };
  return texts;
}

void SuggestionPopup::showSuggestions(std::vector<ProductModel> products, bool useMemberPrice,
                                      SuggestionSearch search) {
  showSuggestions(std::move(products), cashierSuggestionTexts(useMemberPrice), std::move(search));
}

}  // namespace dagamo

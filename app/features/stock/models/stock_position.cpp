/*
 * Holds the rules by which stock is judged and changed. The filter and the summary both go through
 * stockClassOf, so a filter's list and its count follow the same limits when these change.
 */
#include "features/stock/models/stock_position.h"

#include <algorithm>

#include "features/stock/models/stock_movement_model.h"

namespace dagamo {

// The order of the tests matters, as zero and negative stock would also pass the second one. So 0
// is Empty, 0.5 and 5 are Low, and 5.5 is Normal.
StockClass stockClassOf(double stockBase) {
  if (stockBase <= 0) return StockClass::Empty;
  if (stockBase <= kLowStockThreshold) return StockClass::Low;
  return StockClass::Normal;
}

bool passesFilter(const ProductModel& product, StockFilter filter) {
  switch (filter) {
    case StockFilter::Low:
      return stockClassOf(product.stock_base) == StockClass::Low;
    case StockFilter::Empty:
      return stockClassOf(product.stock_base) == StockClass::Empty;
    case StockFilter::All:
      break;
  }
  return true;
}

StockSummary StockSummary::of(const std::vector<ProductModel>& products) {
  StockSummary summary;
  summary.productCount = static_cast<int>(products.size());
  for (const ProductModel& product : products) {
    switch (stockClassOf(product.stock_base)) {
      case StockClass::Low:
        ++summary.lowCount;
        break;
      case StockClass::Empty:
        ++summary.emptyCount;
        break;
      case StockClass::Normal:
        break;
    }
    // A stock of 3 at cost 1000 adds 3000; a stock of -2 is skipped, as it would otherwise lower
    // the total by 2000.
    if (product.stock_base > 0) summary.assetValue += product.stock_base * product.cost_price;
  }
  return summary;
}

double stockAfterAdjustment(const std::string& movementType, double stockBase, double quantity) {
  if (movementType == kMovementOpname) return quantity;
  if (movementType == kMovementAdjustIn) return stockBase + quantity;
  // Taking 12 from a stock of 10 gives max(-2, 0) = 0. Only this branch has a floor: a rise of 2
  // on a stock of -3 stays at -1.
  if (movementType == kMovementAdjustOut) return std::max(stockBase - quantity, 0.0);
  return stockBase;
}

}  // namespace dagamo

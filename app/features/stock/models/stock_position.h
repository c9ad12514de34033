#pragma once
// The stock position of the catalogue as the stock screen judges it: the
// class of a product's stock, the figures over a list of products, the
// filters, and the stock that a count or an adjustment leads to.

#include <string>
#include <vector>

#include "shared/product/product_model.h"

namespace dagamo {

// Up to this many base units (inclusive) a product counts as running low.
inline constexpr double kLowStockThreshold = 5;

enum class StockClass {
  Normal,
  Low,    // 0 < stock <= 5
  Empty,  // stock <= 0: a negative stock counts as empty
};

StockClass stockClassOf(double stockBase);

// What the product list shows: every product, the low ones, the empty ones.
enum class StockFilter { All, Low, Empty };

bool passesFilter(const ProductModel& product, StockFilter filter);

// The figures of a list of products (the loaded list, after the search).
struct StockSummary {
  int productCount = 0;
  int lowCount = 0;
  int emptyCount = 0;
  // Sum of stock x cost price; products with zero or negative stock add nothing.
  double assetValue = 0;

  static StockSummary of(const std::vector<ProductModel>& products);
  bool operator==(const StockSummary&) const = default;
};

// The stock after a count ("OPNAME": the counted quantity), a rise
// ("ADJUST_IN": stock + quantity) or a fall ("ADJUST_OUT": stock - quantity,
// never below 0). An unknown type changes nothing.
double stockAfterAdjustment(const std::string& movementType, double stockBase, double quantity);

}  // namespace dagamo

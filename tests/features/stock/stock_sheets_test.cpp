// The stock export: the asset value as the stock screen counts it.

#include "features/stock/models/stock_sheets.h"

#include <gtest/gtest.h>

namespace dagamo {
namespace {

double numberAt(const ExportTable& table, size_t row, size_t column) {
  return std::get<double>(table.rows.at(row).at(column));
}

TEST(StockSheets, StockValueCountsOnlyPositiveStockAndEndsWithTheTotal) {
  ProductModel a, b;
  a.code = "A";
  a.stock_base = 10;
  a.cost_price = 2500.5;
  b.code = "B";
  b.stock_base = -3;  // oversold: counts as empty, adds nothing
  b.cost_price = 1000;
  const ExportTable table = stockSheet({a, b});
  ASSERT_EQ(table.rows.size(), 3u);
  EXPECT_EQ(numberAt(table, 0, 5), 25005);
  EXPECT_EQ(numberAt(table, 1, 5), 0);
  EXPECT_EQ(std::get<std::string>(table.rows[2][0]), "TOTAL NILAI ASET");
  EXPECT_EQ(numberAt(table, 2, 5), 25005);
}

}  // namespace
}  // namespace dagamo

/*
 * Checks how a preset code and a moment become a report period, and how a stored sale becomes the
 * data of a printed receipt. Both are plain computations on values passed in, so no clock or
 * database is set up.
 */
#include "features/reports/models/report_period.h"

#include <gtest/gtest.h>

#include "features/reports/models/report_models.h"

namespace dagamo {
namespace {

// Midnight by default, which is also the start expected for "this month".
LocalDateTime at(int year, int month, int day, int hour = 0, int minute = 0) {
  return LocalDateTime{year, month, day, hour, minute};
}

struct PresetCase {
  const char* code;
  LocalDateTime now;
  LocalDateTime start;
};

// The seven-day preset goes back six days and keeps the time of day, because today counts as one
// of the seven: 10 March 14:03 gives 4 March 14:03. The month preset goes to midnight on the
// first, and today starts and ends at the same moment.
TEST(ReportPeriodTest, PresetsEndNowAndStartWhereTheirPeriodBegins) {
  const PresetCase cases[] = {
      {kPresetToday, at(2025, 3, 10, 14, 3), at(2025, 3, 10, 14, 3)},
      {kPresetSevenDays, at(2025, 3, 10, 14, 3), at(2025, 3, 4, 14, 3)},
      {kPresetThisMonth, at(2025, 3, 10, 14, 3), at(2025, 3, 1)},
      // Across the month, the year and a leap day.
      {kPresetSevenDays, at(2025, 3, 2, 9), at(2025, 2, 24, 9)},
      {kPresetSevenDays, at(2024, 3, 3, 9), at(2024, 2, 26, 9)},
      {kPresetSevenDays, at(2026, 1, 3, 23, 59), at(2025, 12, 28, 23, 59)},
      // On the first of a month, "this month" is today.
      {kPresetThisMonth, at(2025, 4, 1, 8), at(2025, 4, 1)},
  };
  for (const PresetCase& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " at " + c.now.toIso());
    const auto period = presetPeriod(c.code, c.now);
    // Must stop the test on failure, since the next lines dereference the optional.
    ASSERT_TRUE(period.has_value());
    EXPECT_EQ(period->start, c.start);
    EXPECT_EQ(period->end, c.now);
  }
}

TEST(ReportPeriodTest, CustomAndUnknownCodesGiveNoPeriod) {
  EXPECT_FALSE(presetPeriod(kPresetCustom, at(2025, 3, 10)).has_value());
  EXPECT_FALSE(presetPeriod("KEMARIN", at(2025, 3, 10)).has_value());
}

// The discount is taken once from the line, not from each unit: 3 x 3500 - 500 = 10000. The values
// are given by position, so their order has to match the model's fields.
SaleItemDetailModel line(const std::string& name, const std::string& unit, double conversion, double qty, double price,
                         double discount = 0) {
  return {"P1", name, unit, conversion, qty, price, discount, qty * price - discount};
}

TEST(SaleReceiptTest, StoredSaleBecomesItsReceiptSnapshot) {
  SaleHistoryModel sale;
  sale.invoice_no = "TRX-250310140327";
  sale.created_at = at(2025, 3, 10, 14, 3);
  sale.customer_name = "Bu Sari";
  sale.subtotal = 170000;
  sale.discount_value = 5000;
  sale.grand_total = 165000;
  sale.pay_amount = 200000;
  sale.change_amount = 35000;
  sale.payment_method = "TUNAI";
  // The lines add up to the sale's subtotal: 160000 + 10000 = 170000. Less the discount of 5000
  // that is 165000, and 200000 paid leaves 35000 change.
  sale.items = {line("Indomie Goreng", "karton", 40, 2, 80000), line(kDeletedProductName, "pcs", 1, 3.0, 3500, 500)};

  const ReceiptData receipt = sale.toReceiptData();
  EXPECT_EQ(receipt.invoice_no, sale.invoice_no);
  EXPECT_EQ(receipt.created_at, sale.created_at);
  EXPECT_EQ(receipt.customer_name, "Bu Sari");
  EXPECT_EQ(receipt.subtotal, 170000);
  EXPECT_EQ(receipt.discount, 5000);
  EXPECT_EQ(receipt.grand_total, 165000);
  EXPECT_EQ(receipt.pay_amount, 200000);
  EXPECT_EQ(receipt.change_amount, 35000);
  EXPECT_FALSE(receipt.is_kasbon);
  ASSERT_EQ(receipt.items.size(), 2u);
  // The receipt must use the same conversion as toCartItem, so that the two cannot drift apart.
  EXPECT_EQ(receipt.items[0], sale.items[0].toCartItem());
  EXPECT_EQ(receipt.items[0].selected_unit.unit_name, "karton");
  EXPECT_EQ(receipt.items[0].qty, 2);
  EXPECT_EQ(receipt.items[1].product_name, kDeletedProductName);
  EXPECT_EQ(receipt.items[1].discount, 500);

  // The on-account flag follows from the payment method alone; nothing else in the sale has
  // changed.
  sale.payment_method = "KASBON";
  EXPECT_TRUE(sale.toReceiptData().is_kasbon);
}

}  // namespace
}  // namespace dagamo

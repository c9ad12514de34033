#pragma once
// The records of the sales reports: a stored sale with its lines, one stored
// line (which can be turned back into a cart line for a reprint), and the
// totals of a period.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/database/row.h"
#include "core/utils/date_time.h"
#include "shared/sale/cart_item.h"

namespace dagamo {

inline constexpr const char* kWalkInCustomerName = "Umum / Cash";
inline constexpr const char* kDeletedProductName = "Produk Terhapus";
inline constexpr const char* kDeletedProductCode = "-";

// One stored sale line. Code and name are the product's current ones (looked
// up when the report is read); unit, quantity and prices are those of the sale.
struct SaleItemDetailModel {
  std::string product_code;
  std::string product_name;
  std::string unit_name;
  double conversion_qty = 1;
  double qty = 0;
  double unit_price = 0;
  double discount = 0;
  double subtotal = 0;

  // From a sale_items row joined with product_code and product_name. Throws
  // std::invalid_argument when a required column is null or of the wrong kind.
  static SaleItemDetailModel fromMap(const Row& row);

  // A cart line for the receipt of a past sale: no product id, one unit (the
  // line's, priced at unit_price for everyone), qty truncated to whole units.
  CartItem toCartItem() const;

  bool operator==(const SaleItemDetailModel&) const = default;
};

// One sale of a period with its lines.
struct SaleHistoryModel {
  std::string invoice_no;
  LocalDateTime created_at;
  std::string customer_name;
  double subtotal = 0;
  double discount_value = 0;
  double grand_total = 0;
  double pay_amount = 0;
  double change_amount = 0;
  std::string payment_method;
  std::optional<int64_t> points_earned;
  std::vector<SaleItemDetailModel> items;
  bool is_voided = false;              // voided ("BATAL"): shown, counted in no figure
  double returned_amount = 0;          // what returns on this sale gave back
  std::optional<SaleCashier> cashier;  // who sold it, where cashiers sign in

  // From a sales row joined with customer_name. Throws std::invalid_argument
  // when created_at is not a valid date-time or a required column is null:
  // the app never writes such a sale, so it is reported, not papered over.
  static SaleHistoryModel fromMap(const Row& row, std::vector<SaleItemDetailModel> items);

  // The stored created_at, strictly: throws std::invalid_argument when it is
  // not a valid date-time (no fallback to the current time here).
  static LocalDateTime parseCreatedAt(const std::string& text);

  bool isKasbon() const { return payment_method == "KASBON"; }

  // The receipt snapshot of this sale, for its preview and reprint: its
  // number, time, customer and totals, each line as a cart line (toCartItem).
  ReceiptData toReceiptData() const;

  bool operator==(const SaleHistoryModel&) const = default;
};

// Where a page of a period's sales ends: the next page starts after this sale.
struct SalesPageCursor {
  std::string created_at;  // as stored
  int64_t id = 0;

  bool operator==(const SalesPageCursor&) const = default;
};

// One page of a period's sales, and the cursor of the next page if there may be one.
struct SalesPage {
  std::vector<SaleHistoryModel> sales;
  std::optional<SalesPageCursor> next;
};

// The totals of one period; all zero before the first load.
struct ReportSummary {
  double total_omzet = 0;
  double total_tunai = 0;
  double total_kasbon = 0;
  double gross_profit = 0;
  double total_cicilan = 0;
  int64_t trx_count = 0;

  bool operator==(const ReportSummary&) const = default;
};

}  // namespace dagamo

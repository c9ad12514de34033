#pragma once
// The records of sale corrections: a stored sale as seen by a void or a
// return (its lines with what is still returnable), a return made on it, and
// the totals of voids and returns over a period.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/utils/date_time.h"

namespace dagamo {

// One stored sale line with the quantity already returned.
struct CorrectableLine {
  int64_t sale_item_id = 0;
  int64_t product_id = 0;  // 0 for a line without a product
  std::string product_name;
  std::string unit_name;
  double conversion_qty = 1;
  int64_t qty = 0;
  double unit_price = 0;
  double discount = 0;
  double subtotal = 0;
  int64_t returned_qty = 0;

  int64_t returnableQty() const { return qty > returned_qty ? qty - returned_qty : 0; }

  bool operator==(const CorrectableLine&) const = default;
};

// One line given back in a return.
struct ReturnedLine {
  int64_t sale_item_id = 0;
  std::string product_name;
  std::string unit_name;
  int64_t qty = 0;
  double refund_amount = 0;

  bool operator==(const ReturnedLine&) const = default;
};

// One return made on a sale.
struct SaleReturnRecord {
  int64_t id = 0;
  LocalDateTime created_at;
  std::string reason;
  double refund_amount = 0;
  std::vector<ReturnedLine> lines;

  bool operator==(const SaleReturnRecord&) const = default;
};

// A stored sale with everything a void or a return needs to know.
struct SaleCorrectionState {
  int64_t sale_id = 0;
  std::string invoice_no;
  std::string payment_method;
  double subtotal = 0;
  double grand_total = 0;
  std::optional<int64_t> customer_id;
  int64_t points_earned = 0;
  bool voided = false;
  std::string void_reason;
  std::optional<LocalDateTime> voided_at;
  std::vector<CorrectableLine> lines;
  std::vector<SaleReturnRecord> returns;

  bool isKasbon() const { return payment_method == "KASBON"; }
  double returnedAmount() const;
  // The part of the grand total not yet given back by returns, never below 0.
  double remainingAmount() const;
  // What giving back `qty` of the line refunds: its share of the line's
  // subtotal, lowered in the same proportion as the sale's own discount
  // lowered the whole sale, so returning everything refunds the grand total.
  double refundFor(const CorrectableLine& line, int64_t qty) const;
};

// Which line and how many of it a return gives back.
struct ReturnLineRequest {
  int64_t sale_item_id = 0;
  int64_t qty = 0;
};

// What a finished return did.
struct ReturnResult {
  int64_t return_id = 0;
  double refund_amount = 0;  // cash handed back, or taken off the debt on account
  bool on_account = false;
  double debt_reduced = 0;
  int64_t points_taken = 0;
};

// What a finished void did.
struct VoidResult {
  int64_t void_id = 0;
  double amount = 0;  // the grand total less what returns had already given back
  double debt_reduced = 0;
  int64_t points_taken = 0;
};

// Voids and returns made within a period, by the time they were made.
struct CorrectionTotals {
  int64_t void_count = 0;
  double void_amount = 0;
  double void_cash = 0;    // voids of cash sales: the money handed back out of the drawer
  double void_kasbon = 0;  // voids of on-account sales
  int64_t return_count = 0;
  double return_amount = 0;
  double return_cash = 0;    // refunds of cash sales, handed out of the drawer
  double return_kasbon = 0;  // refunds taken off customers' debts

  bool operator==(const CorrectionTotals&) const = default;
};

}  // namespace dagamo

#pragma once
// StockMovementModel: one line of the stock card (stock_movements), as read.

#include <cstdint>
#include <optional>
#include <string>

#include "core/database/row.h"
#include "core/utils/date_time.h"

namespace dagamo {

// Movement type codes of the stock card.
inline constexpr const char* kMovementOpname = "OPNAME";
inline constexpr const char* kMovementAdjustIn = "ADJUST_IN";
inline constexpr const char* kMovementAdjustOut = "ADJUST_OUT";
inline constexpr const char* kMovementPurchase = "PURCHASE";
// Goods back on the shelf from a voided sale or a return; the note names the invoice.
inline constexpr const char* kMovementSaleVoid = "SALE_VOID";
inline constexpr const char* kMovementSaleReturn = "SALE_RETURN";
inline constexpr const char* kMovementImport = "IMPORT";  // stock set by a products import

struct StockMovementModel {
  std::optional<int64_t> id;
  std::optional<int64_t> product_id;
  std::optional<std::string> product_code;
  std::string product_name;
  std::string movement_type = kMovementOpname;
  double qty_change = 0;
  double stock_before = 0;
  double stock_after = 0;
  std::string unit_name = "pcs";
  std::string note;
  LocalDateTime created_at;

  // Never fails: missing or null columns take the defaults above, and a
  // created_at that does not parse becomes the current time, so one damaged
  // row cannot make the whole stock card unreadable.
  static StockMovementModel fromMap(const Row& row);

  bool operator==(const StockMovementModel&) const = default;
};

}  // namespace dagamo

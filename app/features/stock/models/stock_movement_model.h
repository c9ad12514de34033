#pragma once
// StockMovementModel: one line of the stock card (stock_movements), as read.

#include <cstdint>
#include <optional>
#include <string>

#include "core/database/row.h"
#include "core/utils/date_time.h"
#include "shared/stock/stock_ledger.h"  // the movement type codes

namespace dagamo {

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

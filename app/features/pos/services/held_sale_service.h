#pragma once
// HeldSaleService: keeps the sales the cashier put aside (F10 "Tahan") in the
// database, so they survive a restart, at most kMaxHeldSales of them, and
// hands one back re-priced from the current catalogue.

#include <cstdint>
#include <vector>

#include "core/database/app_database.h"
#include "features/pos/models/held_sale.h"

namespace dagamo {

class HeldSaleService {
 public:
  explicit HeldSaleService(AppDatabase& database) : database_(database) {}

  static HeldSaleService& instance();

  // Stores the sale and returns its id. AppError when it has no line, or
  // when kMaxHeldSales are already held.
  int64_t hold(const HeldSale& sale);
  // Every held sale with its lines, oldest first.
  std::vector<HeldSale> list();
  // Takes the held sale out of storage and rebuilds its cart over the
  // catalogue as it is now (rebuildHeldSale). AppError when it is gone.
  RecalledSale recall(int64_t id);
  // Throws it away.
  void discard(int64_t id);

 private:
  void ensureTables();

  AppDatabase& database_;
};

}  // namespace dagamo

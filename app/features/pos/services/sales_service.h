#pragma once
// SalesService: stores a paid sale — header, lines, stock and the customer's
// points and debt in one transaction — after refusing an on-account sale
// without a customer or beyond the customer's credit limit.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/database/app_database.h"
#include "core/utils/date_time.h"
#include "features/customers/models/customer_model.h"
#include "shared/sale/cart_item.h"
#include "shared/sale/sale_cashier.h"

namespace dagamo {

inline constexpr const char* kPaymentCash = "TUNAI";
inline constexpr const char* kPaymentKasbon = "KASBON";

// Everything checkout hands over for one sale.
struct SaleRequest {
  std::string invoice_no;
  LocalDateTime created_at;
  std::optional<CustomerModel> customer;
  bool is_kasbon = false;
  std::vector<CartItem> items;
  double pay_amount = 0;
  double change_amount = 0;
  double discount_value = 0;
  double grand_total = 0;
  double subtotal = 0;
  // Who sold it, when cashiers are in use; stored in sale_cashiers.
  std::optional<SaleCashier> cashier;

  // The request for a snapshot taken by checkout: its number, time, lines,
  // totals and KASBON flag, with the chosen customer.
  static SaleRequest fromSnapshot(const ReceiptData& snapshot, const std::optional<CustomerModel>& customer);
};

class SalesService {
 public:
  explicit SalesService(AppDatabase& database) : database_(database) {}

  // The process-wide service over AppDatabase::instance().
  static SalesService& instance();

  // The points rule: one point per full 10000 of the grand total, for a
  // member customer paying cash; 0 otherwise.
  static int64_t pointsEarned(double grandTotal, const std::optional<CustomerModel>& customer, bool isKasbon);

  // Stores the sale and returns its row id. Throws AppError, before touching
  // the database, for an amount that is not a number, a line quantity below 1
  // or above kMaxLineQty, a negative price, discount, conversion, payment or
  // grand total, a total past kMaxSaleAmount, KASBON without a stored
  // customer ("Pilih pelanggan ...") or beyond the credit limit ("Melebihi
  // plafon kasbon! ...", reaching it within half a sen is allowed); a database
  // error (e.g. a duplicate invoice number) rolls everything back and passes on.
  int64_t saveSaleTransaction(const SaleRequest& request);

  // Stores a sale numbered from the clock (checkout's "TRX-" + yyMMddHHmmss
  // of its time) like saveSaleTransaction. When that number is already
  // stored (two sales in one second, or a second till writing to the same
  // file), waits for the clock's next second and stores the sale under that
  // second's number and time instead, trying a few times; `request` then
  // carries the number and time stored. A number not made from the clock is
  // never changed: its clash is refused as before.
  int64_t saveSaleWithUniqueNumber(SaleRequest& request);

 private:
  AppDatabase& database_;
};

}  // namespace dagamo

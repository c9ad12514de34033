#include "features/pos/services/sales_service.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <thread>

#include "core/utils/app_error.h"
#include "core/utils/money.h"
#include "core/utils/thousands_formatter.h"
#include "features/pos/models/pos_state.h"

namespace dagamo {
namespace {

constexpr double kRupiahPerPoint = 10000;

// A whole number toward zero as plain digits ("350000", "-25000"), after
// rounding to the sen so that 183552.99999999997 reads 183553.
std::string wholeDigits(double value) {
  const double whole = std::trunc(moneyRound(value));
  if (std::fabs(whole) < 9.0e18) return std::to_string(static_cast<int64_t>(whole));
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.0f", whole);
  return buf;
}

bool withinSaleAmount(double amount) { return std::isfinite(amount) && std::fabs(amount) <= kMaxSaleAmount; }

[[noreturn]] void refuse(const std::string& message) { throw AppError(message); }

// Numbers no counter can produce: the screen refuses them as they are typed,
// and a sale carrying one anyway (a new caller, a broken catalogue row) must
// not reach the books, where a negative quantity would raise the stock.
void checkNumbers(const SaleRequest& request) {
  const std::string invalid = "Angka pada transaksi tidak valid. Periksa kembali keranjang dan pembayaran.";
  const std::string tooLarge = "Total transaksi terlalu besar untuk dicatat. Periksa Qty dan harga barang.";
  for (double amount :
       {request.subtotal, request.discount_value, request.grand_total, request.pay_amount, request.change_amount})
    if (!std::isfinite(amount)) refuse(invalid);
  for (const CartItem& item : request.items) {
    const std::string name = "\"" + item.product_name + "\"";
    if (!std::isfinite(item.price) || !std::isfinite(item.discount) ||
        !std::isfinite(item.selected_unit.conversion_qty))
      refuse(invalid);
    if (item.qty < 1) refuse("Qty barang " + name + " harus minimal 1.");
    if (item.qty > kMaxLineQty)
      refuse("Qty barang " + name + " melebihi batas " + ThousandsFormatter::format(kMaxLineQty) + " per baris.");
    if (moneyLess(item.price, 0)) refuse("Harga barang " + name + " tidak boleh negatif.");
    if (moneyLess(item.discount, 0)) refuse("Diskon barang " + name + " tidak boleh negatif.");
    if (item.selected_unit.conversion_qty < 0) refuse("Isi satuan barang " + name + " tidak boleh negatif.");
    if (!withinSaleAmount(item.subtotal())) refuse(tooLarge);
  }
  if (moneyLess(request.discount_value, 0)) refuse("Diskon tidak boleh negatif.");
  if (moneyLess(request.grand_total, 0)) refuse("Total bayar tidak boleh negatif.");
  if (moneyLess(request.pay_amount, 0)) refuse("Nominal bayar tidak boleh negatif.");
  if (!withinSaleAmount(request.subtotal) || !withinSaleAmount(request.grand_total)) refuse(tooLarge);
  if (!withinSaleAmount(request.pay_amount)) refuse("Nominal bayar terlalu besar. Periksa isian pembayaran.");
}

// The refusals come before any write, so a refused sale leaves the database untouched.
void checkKasbonAllowed(const SaleRequest& request) {
  if (!request.is_kasbon) return;
  if (!request.customer || !request.customer->id)
    throw AppError("Pilih pelanggan terlebih dahulu untuk transaksi Kasbon.");
  const CustomerModel& customer = *request.customer;
  // The balances of the record as it was picked; reaching the limit exactly is allowed.
  if (moneyGreater(request.grand_total + customer.debt_balance, customer.debt_limit))
    throw AppError("Melebihi plafon kasbon! Sisa limit: Rp " +
                   wholeDigits(customer.debt_limit - customer.debt_balance));
}

// "TRX-" and twelve digits, as checkout numbers a sale from the clock.
bool madeFromTheClock(const std::string& invoice) {
  const std::string sample = PosState::invoiceNumber(LocalDateTime{});
  if (invoice.size() != sample.size() || invoice.compare(0, 4, sample, 0, 4) != 0) return false;
  return std::all_of(invoice.begin() + 4, invoice.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

bool invoiceNumberTaken(const SQLite::Exception& error) {
  return error.getExtendedErrorCode() == SQLITE_CONSTRAINT_UNIQUE &&
         std::string(error.what()).find("sales.invoice_no") != std::string::npos;
}

// The clock's first reading whose invoice number differs from `taken`: at
// most about a second away. Gives up (empty) if the clock seems to stand still.
std::optional<LocalDateTime> nextSecondAfter(const std::string& taken) {
  for (int i = 0; i < 60; ++i) {
    const LocalDateTime now = LocalDateTime::now();
    if (PosState::invoiceNumber(now) != taken) return now;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return std::nullopt;
}

}  // namespace

SaleRequest SaleRequest::fromSnapshot(const ReceiptData& snapshot, const std::optional<CustomerModel>& customer) {
  SaleRequest request;
  request.invoice_no = snapshot.invoice_no;
  request.created_at = snapshot.created_at;
  request.customer = customer;
  request.is_kasbon = snapshot.is_kasbon;
  request.items = snapshot.items;
  request.pay_amount = snapshot.pay_amount;
  request.change_amount = snapshot.change_amount;
  request.discount_value = snapshot.discount;
  request.grand_total = snapshot.grand_total;
  request.subtotal = snapshot.subtotal;
  request.cashier = snapshot.cashier;
  return request;
}

SalesService& SalesService::instance() {
  static SalesService service(AppDatabase::instance());
  return service;
}

int64_t SalesService::pointsEarned(double grandTotal, const std::optional<CustomerModel>& customer, bool isKasbon) {
  if (!customer || !customer->is_member || isKasbon) return 0;
  // Counted on the total to the sen (29999.999999999996 is the 30000 the
  // cashier saw), and kept within what a sale may reach so the cast is defined.
  const double total = moneyRound(grandTotal);
  if (!(total > 0)) return 0;  // also not a number
  return static_cast<int64_t>(std::trunc(std::min(total, kMaxSaleAmount) / kRupiahPerPoint));
}

int64_t SalesService::saveSaleWithUniqueNumber(SaleRequest& request) {
  constexpr int kAttempts = 4;
  for (int attempt = 1;; ++attempt) {
    try {
      return saveSaleTransaction(request);
    } catch (const SQLite::Exception& error) {
      // Only a number checkout made from the clock may move to the next second;
      // the transaction was rolled back, so trying again stores the sale once.
      if (!invoiceNumberTaken(error) || attempt == kAttempts || !madeFromTheClock(request.invoice_no)) throw;
      const auto next = nextSecondAfter(request.invoice_no);
      if (!next) throw;
      request.created_at = *next;
      request.invoice_no = PosState::invoiceNumber(*next);
    }
  }
}

int64_t SalesService::saveSaleTransaction(const SaleRequest& request) {
  SQLite::Database& db = database_.database();
  checkNumbers(request);
  checkKasbonAllowed(request);
  const int64_t points = pointsEarned(request.grand_total, request.customer, request.is_kasbon);
  if (request.cashier) database_.ensureTable(Table::SaleCashiers);

  return inTransaction(db, [&] {
    SQLite::Statement sale(db,
                           "INSERT INTO sales (invoice_no, created_at, customer_id, subtotal, discount_value, "
                           "grand_total, pay_amount, change_amount, payment_method, points_earned, note) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '')");
    sale.bind(1, request.invoice_no);
    sale.bind(2, request.created_at.toIso());
    if (request.customer && request.customer->id)
      sale.bind(3, *request.customer->id);
    else
      sale.bind(3);
    sale.bind(4, request.subtotal);
    sale.bind(5, request.discount_value);
    sale.bind(6, request.grand_total);
    // On account nothing is paid now; a short cash sale stores no negative change.
    sale.bind(7, request.is_kasbon ? 0.0 : request.pay_amount);
    sale.bind(8, request.is_kasbon ? 0.0 : std::max(0.0, request.change_amount));
    sale.bind(9, request.is_kasbon ? kPaymentKasbon : kPaymentCash);
    sale.bind(10, points);
    sale.exec();
    const int64_t saleId = db.getLastInsertRowid();

    // Prepared once per sale and reused for every line.
    SQLite::Statement line(db,
                           "INSERT INTO sale_items (sale_id, product_id, unit_name, conversion_qty, qty, unit_price, "
                           "discount, subtotal) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    SQLite::Statement stock(db, "UPDATE products SET stock_base = MAX(0, stock_base - ?) WHERE id = ?");
    for (const CartItem& item : request.items) {
      line.reset();
      line.bind(1, saleId);
      line.bind(2, item.product_id.value_or(0));
      line.bind(3, item.selected_unit.unit_name);
      line.bind(4, item.selected_unit.conversion_qty);
      line.bind(5, item.qty);
      line.bind(6, item.price);
      line.bind(7, item.discount);
      line.bind(8, item.subtotal());
      line.exec();
      if (item.product_id) {
        // Lowered on the stored stock; a shortfall stops at 0 and is not recorded.
        stock.reset();
        stock.bind(1, item.baseQty());
        stock.bind(2, *item.product_id);
        stock.exec();
      }
    }

    if (request.customer && request.customer->id) {
      // Raised on the stored balances, so a payment or sale made since the
      // customer was picked is kept. NULL balances count as 0, as the record reads them.
      SQLite::Statement customer(db, request.is_kasbon
                                         ? "UPDATE customers SET points_balance = COALESCE(points_balance, 0) + ?, "
                                           "debt_balance = COALESCE(debt_balance, 0) + ? WHERE id = ?"
                                         : "UPDATE customers SET points_balance = COALESCE(points_balance, 0) + ? "
                                           "WHERE id = ?");
      int index = 1;
      customer.bind(index++, points);
      if (request.is_kasbon) customer.bind(index++, request.grand_total);
      customer.bind(index, *request.customer->id);
      customer.exec();
    }
    if (request.cashier) {
      SQLite::Statement cashier(db, "INSERT INTO sale_cashiers (sale_id, cashier_id, cashier_name) VALUES (?, ?, ?)");
      cashier.bind(1, saleId);
      if (request.cashier->id)
        cashier.bind(2, *request.cashier->id);
      else
        cashier.bind(2);
      cashier.bind(3, request.cashier->name);
      cashier.exec();
    }
    return saleId;
  });
}

}  // namespace dagamo

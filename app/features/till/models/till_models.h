#pragma once
// The till's records: an open till session, the figures of a period (what
// the X and Z reports show), the counted cash of a close and a stored close.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/utils/date_time.h"
#include "core/utils/number_entry.h"

namespace dagamo {

// Upper bounds of what the till accepts; refused in Indonesian before
// anything is stored.
inline constexpr double kMaxTillAmount = NumberLimits::kAmount;
inline constexpr int64_t kMaxDenominationPieces = NumberLimits::kLineQty;

inline constexpr const char* kCountMethodTotal = "TOTAL";
inline constexpr const char* kCountMethodDenominations = "PECAHAN";

// One kind of note or coin in the drawer.
struct CashDenomination {
  const char* label;  // "Rp 100.000", "Koin Rp 1.000"
  double value;
  bool coin;
};

// The notes, then the coins, largest first (a note and a coin of 1.000 both exist).
inline constexpr std::array<CashDenomination, 11> kCashDenominations{{
    {"Rp 100.000", 100000, false},
    {"Rp 50.000", 50000, false},
    {"Rp 20.000", 20000, false},
    {"Rp 10.000", 10000, false},
    {"Rp 5.000", 5000, false},
    {"Rp 2.000", 2000, false},
    {"Rp 1.000", 1000, false},
    {"Koin Rp 1.000", 1000, true},
    {"Koin Rp 500", 500, true},
    {"Koin Rp 200", 200, true},
    {"Koin Rp 100", 100, true},
}};

// Throw AppError with the Indonesian message when the value is refused; the
// field's name starts the message ("Modal Awal tidak boleh negatif.").
void checkTillAmount(const std::string& field, double amount);
void checkDenominationPieces(const std::string& field, int64_t pieces);

// An open (or, once closed_at is set, a closed) till session.
struct TillSession {
  int64_t id = 0;
  LocalDateTime opened_at;
  double opening_cash = 0;
  std::string note;
  std::optional<LocalDateTime> closed_at;
};

// One best seller of a period: its quantity in the product's base unit.
struct TillProductSale {
  int64_t product_id = 0;
  std::string product_name;
  std::string unit_name;
  double qty = 0;
};

// Everything the X and the Z report show for one period [period_start, period_end).
struct TillFigures {
  std::optional<LocalDateTime> period_start;  // none: every sale up to the end
  LocalDateTime period_end;
  std::optional<LocalDateTime> opened_at;  // of the open till, if any
  std::string cashier_name;                // one cashier's share (sales only); empty: the whole till
  double opening_cash = 0;
  int64_t sale_count = 0;
  double gross_sales = 0;     // before the sale discounts (sum of the sales' subtotals)
  double discount_total = 0;  // sale discounts given
  double net_sales = 0;       // sum of the grand totals
  int64_t cash_sale_count = 0;
  double cash_sales = 0;  // grand totals of cash sales, not the tendered amounts
  int64_t kasbon_sale_count = 0;
  double kasbon_sales = 0;
  int64_t repayment_count = 0;
  double repayments = 0;  // on-account repayments received in cash
  // Voids and returns made in the period, whenever their sale was made: the
  // money left the drawer (or the debt fell) now, and an earlier close keeps
  // the figures it had. The sales above still count what was rung.
  int64_t void_count = 0;
  double void_cash = 0;
  double void_kasbon = 0;
  int64_t return_count = 0;
  double return_cash = 0;
  double return_kasbon = 0;
  std::vector<TillProductSale> top_products;

  bool hasCorrections() const { return void_count > 0 || return_count > 0; }
  // Net sales less the voids and returns of the period.
  double salesAfterCorrections() const { return net_sales - void_cash - void_kasbon - return_cash - return_kasbon; }
  // Opening cash + cash sales + repayments - cash handed back by voids and returns.
  double expectedCash() const { return opening_cash + cash_sales + repayments - void_cash - return_cash; }
};

// The cash counted at a close: one amount, or pieces per denomination.
struct CountedCash {
  std::string method = kCountMethodTotal;
  double total = 0;                                         // for the TOTAL method
  std::array<int64_t, kCashDenominations.size()> pieces{};  // for the PECAHAN method

  static CountedCash ofTotal(double amount);
  static CountedCash ofPieces(const std::array<int64_t, kCashDenominations.size()>& pieces);
  bool byDenomination() const { return method == kCountMethodDenominations; }
  // The amount counted: the total, or the sum of pieces x value.
  double amount() const;
};

// How a difference between counted and expected cash reads: "Lebih", "Kurang" or "Pas".
std::string differenceWord(double difference);

// One denomination line of a stored close.
struct TillCloseCount {
  std::string label;
  double denomination = 0;
  int64_t pieces = 0;
  double amount = 0;
};

// A stored close: its figures as they were copied at the close.
struct TillClose {
  int64_t id = 0;
  std::optional<int64_t> session_id;
  TillFigures figures;
  LocalDateTime closed_at;
  double expected_cash = 0;
  double counted_cash = 0;
  double difference = 0;  // counted - expected
  std::string count_method = kCountMethodTotal;
  std::vector<TillCloseCount> counts;  // only for PECAHAN
  std::string note;
};

}  // namespace dagamo

#pragma once
// CustomerModel (a customer with member type, points and on-account debt) and
// DebtPaymentRecord (one repayment as listed).

#include <cstdint>
#include <optional>
#include <string>

#include "core/database/row.h"
#include "core/utils/date_time.h"

namespace dagamo {

struct CustomerModel {
  std::optional<int64_t> id;
  std::string name;
  std::string phone;
  bool is_member = false;
  std::string member_type = "ECER";  // "ECER" or "GROSIR"
  int64_t points_balance = 0;
  double debt_balance = 0;
  double debt_limit = 500000;

  // is_member is true only for the integer 1 exactly.
  static CustomerModel fromMap(const Row& row);
  Row toMap() const;
  // A member of type "GROSIR": pays the wholesale price.
  bool isWholesale() const { return is_member && member_type == "GROSIR"; }
  // Owes something on account (what lists a debtor and offers "Bayar").
  bool hasDebt() const { return debt_balance > 0; }

  bool operator==(const CustomerModel&) const = default;
};

struct DebtPaymentRecord {
  std::optional<int64_t> id;
  std::optional<int64_t> customer_id;
  std::string customer_name = "Pelanggan";
  LocalDateTime paid_at;
  double amount = 0;
  std::string note;

  static DebtPaymentRecord fromMap(const Row& row);
};

}  // namespace dagamo

/*
 * Converts database rows to customer and repayment records, and customers back to rows. Text and
 * number columns are read with a fallback, while ids stay optional.
 */
#include "features/customers/models/customer_model.h"

namespace dagamo {

CustomerModel CustomerModel::fromMap(const Row& row) {
  CustomerModel c;
  c.id = optionalInt(row, "id");
  c.name = textOr(row, "name", "");
  c.phone = textOr(row, "phone", "");
  auto member = row.find("is_member");
  // The type is tested before std::get, which would throw on a value of another type.
  c.is_member =
      member != row.end() && std::holds_alternative<int64_t>(member->second) && std::get<int64_t>(member->second) == 1;
  c.member_type = textOr(row, "member_type", "ECER");
  c.points_balance = intOr(row, "points_balance", 0);
  c.debt_balance = numberOr(row, "debt_balance", 0);
  // The fallback equals the limit a new CustomerModel starts with.
  c.debt_limit = numberOr(row, "debt_limit", 500000);
  return c;
}

Row CustomerModel::toMap() const {
  Row row{{"name", name},
          {"phone", phone},
          {"is_member", int64_t{is_member ? 1 : 0}},
          {"member_type", member_type},
          {"points_balance", points_balance},
          {"debt_balance", debt_balance},
          {"debt_limit", debt_limit}};
  // A new customer has no id yet, so the key is left out of the row.
  if (id) row["id"] = *id;
  return row;
}

DebtPaymentRecord DebtPaymentRecord::fromMap(const Row& row) {
  DebtPaymentRecord r;
  r.id = optionalInt(row, "id");
  r.customer_id = optionalInt(row, "customer_id");
  r.customer_name = textOr(row, "customer_name", "Pelanggan");
  r.paid_at = LocalDateTime::parseIsoOrNow(textOr(row, "paid_at", ""));
  r.amount = numberOr(row, "amount", 0);
  r.note = textOr(row, "note", "");
  return r;
}

}  // namespace dagamo

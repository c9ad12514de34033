#pragma once
// Who is selling at the till: the cashier on duty, recorded with each sale
// and printed on its receipt. Set by the security feature when a cashier
// signs in; read by the cashier screen at checkout. Both sit above this
// record, so neither imports the other.

#include <cstdint>
#include <optional>
#include <string>

namespace dagamo {

struct SaleCashier {
  std::optional<int64_t> id;  // absent for the owner, who sells under no cashier's row
  std::string name;

  bool operator==(const SaleCashier&) const = default;
};

// The cashier on duty at this till, if cashiers are in use.
const std::optional<SaleCashier>& dutyCashier();
void setDutyCashier(std::optional<SaleCashier> cashier);

}  // namespace dagamo

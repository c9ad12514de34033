/*
 * Keeps one optional cashier for the whole process, shared by getter and setter.
 */
#include "shared/sale/sale_cashier.h"

namespace dagamo {
namespace {

std::optional<SaleCashier>& duty() {
  static std::optional<SaleCashier> cashier;
  return cashier;
}

}  // namespace

// The reference shows later changes; copy it to keep a value.
const std::optional<SaleCashier>& dutyCashier() { return duty(); }

void setDutyCashier(std::optional<SaleCashier> cashier) { duty() = std::move(cashier); }

}  // namespace dagamo

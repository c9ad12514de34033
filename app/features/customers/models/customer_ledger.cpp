/*
 * Pure calculations over customer records, with no database or screen access: customerFromForm()
 * turns typed text into a record to save, the others work on records already loaded.
 */
#include "features/customers/models/customer_ledger.h"

#include <algorithm>

#include "core/utils/app_error.h"
#include "core/utils/number_entry.h"
#include "core/utils/text.h"

namespace dagamo {

ReceivableSummary summarizeReceivables(const std::vector<CustomerModel>& customers) {
  ReceivableSummary summary;
  // Balances 0, 50000 and 20000 give a total of 70000 and 2 debtors.
  for (const CustomerModel& customer : customers) {
    summary.totalReceivable += customer.debt_balance;
    if (customer.hasDebt()) ++summary.debtorCount;
  }
  return summary;
}

std::vector<CustomerModel> debtorsOnly(const std::vector<CustomerModel>& customers) {
  std::vector<CustomerModel> debtors;
  std::copy_if(customers.begin(), customers.end(), std::back_inserter(debtors),
               [](const CustomerModel& customer) { return customer.hasDebt(); });
  return debtors;
}

// With a balance of 50000, 80000 typed books 50000 and 30000 stays 30000.
double debtPaymentAmount(const CustomerModel& customer, double typedAmount) {
  return typedAmount > customer.debt_balance ? customer.debt_balance : typedAmount;
}

std::optional<CustomerModel> customerFromForm(const std::optional<CustomerModel>& existing,
                                              const CustomerFormInput& input) {
  const std::string name = trim(input.name);
  // Tested before the numbers are read, so a blank name gives nothing even when points or limit
  // are invalid.
  if (name.empty()) return std::nullopt;
  CustomerModel customer;
  if (existing) {
    customer.id = existing->id;
    customer.debt_balance = existing->debt_balance;
  }
  customer.name = name;
  customer.phone = trim(input.phone);
  customer.is_member = input.is_member;
  // Switching membership off drops the stored type, so a "GROSIR" customer becomes "ECER".
  customer.member_type = input.is_member ? input.member_type : "ECER";
  // The stored figures come back exactly when their fields were left alone.
  const NumberReading points =
      readNumberField(input.pointsText, NumberKind::Points, "Saldo Poin",
                      existing ? std::optional<double>(static_cast<double>(existing->points_balance)) : std::nullopt);
  // Points are checked first: when both fields are wrong, only the points error is reported.
  if (!points.ok()) throw AppError(points.error);
  const NumberReading limit = readNumberField(input.limitText, NumberKind::Amount, "Batas Maks. Kasbon",
                                              existing ? std::optional<double>(existing->debt_limit) : std::nullopt);
  if (!limit.ok()) throw AppError(limit.error);
  customer.points_balance = static_cast<int64_t>(points.value);
  customer.debt_limit = limit.value;
  return customer;
}

}  // namespace dagamo

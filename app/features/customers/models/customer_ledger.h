#pragma once
// What the customers screen derives from the customer records: the receivable
// figures of a list, the debtors among them, the amount a repayment books, and
// the record the customer form saves.

#include <optional>
#include <string>
#include <vector>

#include "features/customers/models/customer_model.h"

namespace dagamo {

struct ReceivableSummary {
  double totalReceivable = 0;  // sum of the debt balances
  int debtorCount = 0;         // customers with debt
};

ReceivableSummary summarizeReceivables(const std::vector<CustomerModel>& customers);

// The customers with debt, in their order.
std::vector<CustomerModel> debtorsOnly(const std::vector<CustomerModel>& customers);

// A repayment never books more than the balance the customer has: the typed
// amount, lowered to the balance.
double debtPaymentAmount(const CustomerModel& customer, double typedAmount);

// What the customer form holds when "Simpan" is pressed.
struct CustomerFormInput {
  std::string name;
  std::string phone;
  bool is_member = true;
  std::string member_type = "ECER";  // the choice shown while the switch is on
  std::string pointsText = "0";
  std::string limitText;
};

// The record the form saves over `existing` (nothing for a new customer), or
// nothing when the name is blank. Name and phone are trimmed; a non-member is
// stored as "ECER"; empty points or limit are 0; points or a limit that are
// not a number, or pass the limits every screen holds, throw AppError with
// the reason; a field left as it was shown keeps the stored figure exactly.
// The balances are those of `existing` (0 for a new customer): the form never
// changes a debt.
std::optional<CustomerModel> customerFromForm(const std::optional<CustomerModel>& existing,
                                              const CustomerFormInput& input);

}  // namespace dagamo

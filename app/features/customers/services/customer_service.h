#pragma once
// CustomerService: customers, their on-account debt and the log of debt
// repayments (the only writer of customers and debt_payments besides the sale).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/database/app_database.h"
#include "features/customers/models/customer_model.h"

namespace dagamo {

inline constexpr const char* kDefaultDebtPaymentNote = "Cicilan Kasbon";
inline constexpr int kDebtPaymentListLimit = 60;

class CustomerService {
 public:
  explicit CustomerService(AppDatabase& database) : database_(database) {}

  // The process-wide service over AppDatabase::instance().
  static CustomerService& instance();

  // Customers whose name or phone contains the trimmed query (SQLite LIKE),
  // ordered by name; a blank query lists all.
  std::vector<CustomerModel> getAllCustomers(const std::string& query = "");

  // Inserts a customer without id; otherwise rewrites every column of the row
  // with that id (balances included). A missing row is silently not updated.
  void saveCustomer(const CustomerModel& customer);

  // Deletes the customer row only; its payments and sales keep their id.
  // Refused (AppError saying what to do) while the stored row still owes
  // money: the receivable would lose its debtor. An unknown id is no error.
  void deleteCustomer(int64_t id);

  // Lowers the stored debt by `amount` (not below 0; a balance left within
  // half a sen of 0 becomes exactly 0) and logs the full amount, in one
  // transaction. Does nothing for a customer without id or an amount
  // of zero or less. A blank note is logged as "Cicilan Kasbon".
  void payDebt(const CustomerModel& customer, double amount, const std::string& note);

  // The newest 60 payments by row id (all of them without a limit, for an
  // export), of one customer or (nullopt) of all.
  std::vector<DebtPaymentRecord> getDebtPayments(std::optional<int64_t> customerId,
                                                 std::optional<int64_t> limit = kDebtPaymentListLimit);

  // Opens the file and makes the tables the two reads above use, so that
  // those reads, made on another thread afterwards, write nothing.
  void prepareReads();

  // Stores the two sample customers when there is none.
  void seedInitialCustomerIfEmpty();

 private:
  AppDatabase& database_;
};

}  // namespace dagamo

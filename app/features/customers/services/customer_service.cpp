/*
 * Reads and writes customers and their debt payments as SQL on the connection taken from
 * database_. No customer or balance is kept in memory between calls, so every read shows what is
 * stored at that moment. A repayment lowers the customer's balance and adds its log row inside one
 * inTransaction call, and a deletion checks the debt and removes the row in the same way. Methods
 * that use debt_payments call ensureTable before their first statement on it.
 */
#include "features/customers/services/customer_service.h"

#include "core/database/row.h"
#include "core/utils/app_error.h"
#include "core/utils/date_time.h"
#include "core/utils/money.h"
#include "core/utils/text.h"
#include "core/utils/thousands_formatter.h"

namespace dagamo {
namespace {

// Sets no id, so saveCustomer takes its insert branch for the result.
CustomerModel sampleCustomer(const char* name, const char* phone, const char* memberType, int64_t points, double debt,
                             double limit) {
  CustomerModel c;
  c.name = name;
  c.phone = phone;
  c.is_member = true;
  c.member_type = memberType;
  c.points_balance = points;
  c.debt_balance = debt;
  c.debt_limit = limit;
  return c;
}

}  // namespace

CustomerService& CustomerService::instance() {
  // Built on the first call and kept until the program ends. It holds only a reference to the
  // AppDatabase, which must therefore outlive it.
  static CustomerService service(AppDatabase::instance());
  return service;
}

std::vector<CustomerModel> CustomerService::getAllCustomers(const std::string& query) {
  SQLite::Database& db = database_.database();
  const std::string text = trim(query);
  // The text is bound, not pasted into the SQL, so a quote in a name cannot break the statement.
  // It is passed twice because each placeholder takes its own value: "0812" becomes "%0812%" for
  // the name and again for the phone.
  const std::vector<Row> rows =
      text.empty() ? queryRows(db, "SELECT * FROM customers ORDER BY name ASC")
                   : queryRows(db, "SELECT * FROM customers WHERE name LIKE ? OR phone LIKE ? ORDER BY name ASC",
                               {"%" + text + "%", "%" + text + "%"});
  std::vector<CustomerModel> customers;
  customers.reserve(rows.size());
  for (const auto& row : rows) customers.push_back(CustomerModel::fromMap(row));
  return customers;
}

void CustomerService::saveCustomer(const CustomerModel& customer) {
  SQLite::Database& db = database_.database();
  // An update stores the debt_balance the model carries, whereas payDebt subtracts from the stored
  // one. A caller that edits a customer must pass the current balances along.
  if (!customer.id)
    insertRow(db, "customers", customer.toMap());
  else
    updateRow(db, "customers", customer.toMap(), "id = ?", {*customer.id});
}

void CustomerService::deleteCustomer(int64_t id) {
  SQLite::Database& db = database_.database();
  inTransaction(db, [&] {
    // The stored balance decides, not the one the screen loaded: a sale on
    // account may have been booked since.
    SQLite::Statement owed(db, "SELECT name, COALESCE(debt_balance, 0) FROM customers WHERE id = ?");
    owed.bind(1, id);
    // With no such row the check is skipped and the DELETE below matches nothing. When money is
    // owed, the throw leaves the lambda before the DELETE is prepared.
    if (owed.executeStep()) {
      const double debt = owed.getColumn(1).getDouble();
      if (isPositiveMoney(debt))
        throw AppError(owed.getColumn(0).getString() + " masih punya kasbon " + formatRupiah(debt) +
                       ". Lunasi dulu lewat tombol \"Bayar\", baru pelanggan ini dapat dihapus.");
    }
    SQLite::Statement remove(db, "DELETE FROM customers WHERE id = ?");
    remove.bind(1, id);
    remove.exec();
  });
}

void CustomerService::payDebt(const CustomerModel& customer, double amount, const std::string& note) {
  // Written as !(amount > 0) so that NaN is turned away too; amount <= 0 would let it through.
  if (!customer.id || !(amount > 0)) return;
  database_.ensureTable(Table::DebtPayments);
  SQLite::Database& db = database_.database();
  const std::string trimmedNote = trim(note);
  // From a stored debt of 50000, a payment of 20000 leaves 30000. A payment of 60000 gives MAX(0,
  // -10000), so 0, while the log row keeps 60000.
  inTransaction(db, [&] {
    // Lowered on the stored value, not on the balance the caller holds, so
    // that a sale or another payment made meanwhile is not overwritten. A
    // NULL balance reads as 0, as CustomerModel reads it.
    SQLite::Statement update(db,
                             "UPDATE customers SET debt_balance = MAX(0, COALESCE(debt_balance, 0) - ?) WHERE id = ?");
    update.bind(1, amount);
    update.bind(2, *customer.id);
    update.exec();
    // A balance paid off in parts can end a hair above zero (5.6e-17): that
    // is no debt, so it is stored as exactly 0.
    SQLite::Statement settle(db, "UPDATE customers SET debt_balance = 0 WHERE id = ? AND debt_balance < ?");
    settle.bind(1, *customer.id);
    settle.bind(2, kMoneyTolerance);
    settle.exec();
    insertRow(db, "debt_payments",
              {{"customer_id", *customer.id},
               {"paid_at", LocalDateTime::now().toIso()},
               {"amount", amount},  // the full amount, also when the balance was smaller
               {"note", trimmedNote.empty() ? std::string(kDefaultDebtPaymentNote) : trimmedNote}});
  });
}

void CustomerService::prepareReads() { database_.ensureTable(Table::DebtPayments); }

std::vector<DebtPaymentRecord> CustomerService::getDebtPayments(std::optional<int64_t> customerId,
                                                                std::optional<int64_t> limit) {
  database_.ensureTable(Table::DebtPayments);
  // The LEFT JOIN keeps payments whose customer has been deleted and shows them under the name
  // "Pelanggan"; an inner join would drop them from the history.
  std::string sql =
      "SELECT dp.id, dp.customer_id, COALESCE(c.name, 'Pelanggan') AS customer_name, dp.paid_at, dp.amount, dp.note "
      "FROM debt_payments dp LEFT JOIN customers c ON c.id = dp.customer_id";
  // Filled in the order in which the placeholders are appended to the SQL: customer 7 with limit
  // 60 gives {7, 60}. A new condition must add its text and its value at the same point.
  std::vector<Value> args;
  if (customerId) {
    sql += " WHERE dp.customer_id = ?";
    args.emplace_back(*customerId);
  }
  // Sorted by row id, not paid_at, so a changed clock does not reorder the list.
  sql += " ORDER BY dp.id DESC";
  if (limit) {
    sql += " LIMIT ?";
    args.emplace_back(*limit);
  }
  std::vector<DebtPaymentRecord> payments;
  for (const auto& row : queryRows(database_.database(), sql, args))
    payments.push_back(DebtPaymentRecord::fromMap(row));
  return payments;
}

void CustomerService::seedInitialCustomerIfEmpty() {
  const auto rows = queryRows(database_.database(), "SELECT COUNT(*) as total FROM customers");
  const int64_t total = rows.empty() ? 0 : intOr(rows.front(), "total", 0);
  // A single stored customer is enough to stop the seeding. Once the table is empty again, the
  // next call inserts both samples anew.
  if (total >= 1) return;
  saveCustomer(sampleCustomer("Bu Siti (Warung)", "081234567890", "GROSIR", 120, 50000, 1000000));
  saveCustomer(sampleCustomer("Pak Budi", "085711223344", "ECER", 45, 0, 500000));
}

}  // namespace dagamo

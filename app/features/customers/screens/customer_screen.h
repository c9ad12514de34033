#pragma once
// CustomerScreen: the customers with their member status, points and open
// on-account debt ("Kasbon"); the receivable of the listed customers and the
// number of debtors; adding, editing and deleting customers; taking debt
// repayments; and the repayment history of all customers or of the one
// selected. Built afresh on every visit: empty search, debtor filter off,
// nobody selected, a fresh load.

#include <QWidget>
#include <exception>
#include <optional>
#include <vector>

#include "features/customers/models/customer_ledger.h"
#include "features/customers/models/customer_model.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace dagamo {

class ExportButton;

class CustomerService;
template <typename T>
class LatestQuery;
class RecordTableView;
class SearchField;
template <typename T>
class RecordTableModel;

class CustomerScreen : public QWidget {
  Q_OBJECT
 public:
  // `service` is CustomerService::instance() unless given (tests).
  explicit CustomerScreen(QWidget* parent = nullptr, CustomerService* service = nullptr);
  ~CustomerScreen() override;

  const std::vector<CustomerModel>& customers() const { return customers_; }
  const std::vector<DebtPaymentRecord>& payments() const { return payments_; }
  std::optional<int64_t> selectedCustomerId() const { return selectedId_; }
  bool debtorsOnly() const { return debtorsOnly_; }

  QPushButton* debtorChip() const { return debtorChip_; }
  QPushButton* addButton() const { return addButton_; }
  QPushButton* allPaymentsButton() const { return allButton_; }
  SearchField* searchField() const { return search_; }
  QLabel* receivableLabel() const { return receivable_; }
  RecordTableView* customerTable() const { return customerView_; }
  RecordTableView* paymentTable() const { return paymentView_; }

  // ---- Operations --------------------------------------------------------
  // Reloads customers and payments for `query`, or the search field's text,
  // off the UI thread: a newer load supersedes one still running.
  void _loadData(const std::optional<QString>& query = std::nullopt);
  void _openCustomerForm(const std::optional<CustomerModel>& existing = std::nullopt);
  void _openPayDebtDialog(const CustomerModel& customer);
  // The bin: deletes at once (a customer who owes money is refused, and the
  // red notification says why and what to do).
  void _deleteCustomer(const CustomerModel& customer);
  // The Delete key: asks first, then deletes as the bin does.
  void _confirmDeleteCustomer(const CustomerModel& customer);
  // Selects the customer for the history, or clears the selection when it is the selected one.
  void _toggleSelection(const CustomerModel& customer);

 private:
  CustomerService& service() const;
  QWidget* buildCustomerPanel();
  QWidget* buildHistoryPanel();
  // Shows the loaded list through the debtor filter (no reload).
  void showCustomers();

  // One load: the customers as searched and the payments shown beside them.
  struct Loaded {
    std::vector<CustomerModel> customers;
    std::vector<DebtPaymentRecord> payments;
    std::exception_ptr paymentsFailure;  // the customers came, the payments did not
  };

  CustomerService* service_;
  LatestQuery<Loaded>* load_ = nullptr;
  ExportButton* exportButton_ = nullptr;
  std::vector<CustomerModel> customers_;
  std::vector<DebtPaymentRecord> payments_;
  ReceivableSummary summary_;
  bool debtorsOnly_ = false;
  std::optional<int64_t> selectedId_;

  QPushButton* debtorChip_ = nullptr;
  QPushButton* addButton_ = nullptr;
  SearchField* search_ = nullptr;
  QLabel* receivable_ = nullptr;
  RecordTableModel<CustomerModel>* customerModel_ = nullptr;
  RecordTableView* customerView_ = nullptr;
  QPushButton* allButton_ = nullptr;
  RecordTableModel<DebtPaymentRecord>* paymentModel_ = nullptr;
  RecordTableView* paymentView_ = nullptr;
};

}  // namespace dagamo

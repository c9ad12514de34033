/*
 * Shows the customer list beside the history of debt repayments and runs the actions on a
 * customer: add, edit, pay and delete. _loadData() brings the data to both tables: it reads the
 * customers for the search text and the payments for selectedId_, stores them in customers_,
 * payments_ and summary_, and showCustomers() draws the customer side from those. Searching,
 * selecting a row and an accepted dialog go through it again, while the debtor chip only filters
 * what is already loaded. The panels must be built before the first load, since its callbacks
 * write to their widgets.
 */
#include "features/customers/screens/customer_screen.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/theme/style.h"
#include "core/utils/thousands_formatter.h"
#include "core/widgets/app_icon.h"
#include "core/widgets/card_page.h"
#include "core/widgets/confirm_dialog.h"
#include "core/widgets/export_button.h"
#include "core/widgets/failure_boundary.h"
#include "core/widgets/initial_focus.h"
#include "core/widgets/latest_query.h"
#include "core/widgets/notification.h"
#include "core/widgets/qt_text.h"
#include "core/widgets/record_table_view.h"
#include "core/widgets/search_field.h"
#include "features/customers/models/customer_sheet.h"
#include "features/customers/services/customer_service.h"
#include "features/customers/widgets/customer_form_dialog.h"
#include "features/customers/widgets/debt_payment_dialog.h"

namespace dagamo {

namespace {

// Room for a note and date that wrap in a narrow panel.
constexpr int kPaymentRowHeight = 74;
// Taller than kPaymentRowHeight because a folded row carries the amount as a line of its own.
constexpr int kFoldedPaymentRowHeight = 84;
// "Cicilan Kasbon • 16/12/25 12:48" whole.
constexpr int kPaymentLineRoom = 225;
// Name, phone and limit: three lines.
constexpr int kCustomerRowHeight = 70;

QString rupiah(double amount) { return qs(formatRupiah(amount)); }

// "Grosir" for a wholesale member, "Member" for any other member, "Reguler" otherwise.
QString statusText(const CustomerModel& c) {
  // Membership is tested first, so a stored "GROSIR" on a non-member still shows "Reguler".
  if (!c.is_member) return "Reguler";
  return c.member_type == "GROSIR" ? "Grosir" : "Member";
}

// "Cicilan Kasbon • 16/12/25 12:48": a two-digit year, as in the other
// histories, so that the line stays whole in the narrow panel.
QString paymentLine(const DebtPaymentRecord& p) {
  return qs(p.note) + " \u2022 " + qs(p.paid_at.format("dd/MM/yy HH:mm"));
}

std::optional<ColorRole> debtInk(const CustomerModel& c) { return c.hasDebt() ? ColorRole::Danger : ColorRole::Muted; }

// The name the Delete key reports, so that it asks first.
const QString kAskDelete = QStringLiteral("askDelete");

}  // namespace

// A null service means the process-wide one, looked up by service() at each use. The order below
// matters: the panels create the widgets that the tab chain and the focus refer to, and both
// tables are tied to load_ before the first _loadData().
CustomerScreen::CustomerScreen(QWidget* parent, CustomerService* service) : QWidget(parent), service_(service) {
  setObjectName("customerScreen");
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 16, 16, 16);
  row->setSpacing(16);
  row->addWidget(buildCustomerPanel(), 7);
  row->addWidget(buildHistoryPanel(), 3);

  setTabChain({debtorChip_, addButton_, exportButton_, search_->lineEdit(), customerView_, allButton_, paymentView_});
  // The keyboard starts in the search field when the screen opens.
  setScreenFocusField(this, search_->lineEdit());

  load_ = new LatestQuery<Loaded>(this);
  customerView_->showLoadsOf(load_);
  paymentView_->showLoadsOf(load_);
  _loadData();
}

CustomerScreen::~CustomerScreen() = default;

CustomerService& CustomerScreen::service() const { return service_ ? *service_ : CustomerService::instance(); }

QWidget* CustomerScreen::buildCustomerPanel() {
  auto* card = new CardPage("people", "Data Pelanggan, Member & Kasbon", this);
  card->setObjectName("customerCard");

  debtorChip_ = new QPushButton(card);
  debtorChip_->setObjectName("debtorChip");
  debtorChip_->setProperty("chip", true);
  debtorChip_->setCheckable(true);
  debtorChip_->setCursor(Qt::PointingHandCursor);
  debtorChip_->setAutoDefault(true);  // Enter presses it when it has the keyboard
  // Filters the loaded customers_ again without a query, so the selection and the payment history
  // stay as they are.
  connect(debtorChip_, &QPushButton::toggled, this, [this](bool on) {
    debtorsOnly_ = on;
    showCustomers();
  });
  card->addAction(debtorChip_);

  addButton_ = new QPushButton("Tambah Pelanggan", card);
  addButton_->setObjectName("addCustomerButton");
  addButton_->setProperty("filled", true);
  addButton_->setIcon(appIcon("person_add", themeColor(ColorRole::Surface)));
  addButton_->setIconSize(QSize(18, 18));
  addButton_->setCursor(Qt::PointingHandCursor);
  addButton_->setAutoDefault(true);  // Enter presses it when it has the keyboard
  connect(addButton_, &QPushButton::clicked, this, [this] { _openCustomerForm(); });
  card->addAction(addButton_);

  // The list as searched, with each customer's debt and limit.
  exportButton_ = new ExportButton(
      [this] {
        // The search text and the service are captured when the job is made, so the reading step
        // needs no widget and later typing does not change it. It queries again with that text and
        // leaves the debtor chip out of account.
        return ExportJob{"Pelanggan", std::nullopt, [query = ss(search_->text()), service = &service()] {
                           ExportDocument document;
                           document.tables.push_back(customerSheet(service->getAllCustomers(query)));
                           return document;
                         }};
      },
      card);
  card->addAction(exportButton_);

  auto* searchRow = new QHBoxLayout();
  searchRow->setSpacing(12);
  search_ = new SearchField("Cari Nama / No. HP...", QString(), card);
  search_->lineEdit()->setObjectName("customerSearchField");
  connect(search_, &SearchField::searchRequested, this, [this](const QString& text) { _loadData(text); });
  searchRow->addWidget(search_, 1);
  auto* box = new QFrame(card);
  box->setObjectName("receivableBox");
  box->setAttribute(Qt::WA_StyledBackground);
  auto* boxColumn = new QVBoxLayout(box);
  boxColumn->setContentsMargins(14, 6, 14, 6);
  boxColumn->setSpacing(0);
  auto* caption = new QLabel("Total Piutang Beredar", box);
  caption->setObjectName("receivableCaption");
  receivable_ = new QLabel(box);
  receivable_->setObjectName("receivableAmount");
  boxColumn->addWidget(caption);
  boxColumn->addWidget(receivable_);
  searchRow->addWidget(box);
  card->body()->addLayout(searchRow);

  customerModel_ = new RecordTableModel<CustomerModel>(
      // The phone number under the name rather than in a column of its own:
      // six columns leave a name no room at 1024 pixels, and the name with
      // its limit is what the owner looks for.
      {{.title = "Nama Pelanggan",
        .style = CellStyle::TwoLine,
        .text = [](const CustomerModel& c) { return qs(c.name); },
        .secondLine =
            [](const CustomerModel& c) {
              // An empty phone shows a dash rather than an empty line, so the limit stays on the
              // third line either way.
              return (c.phone.empty() ? QStringLiteral("No. HP: -") : qs(c.phone)) +
                     "\nPlafon: " + rupiah(c.debt_limit);
            },
        .tooltip = [](const CustomerModel& c) { return qs(c.name); }},
       {.title = "Status",
        .width = 90,
        .style = CellStyle::Badge,
        .text = statusText,
        .badge = [](const CustomerModel& c) { return c.is_member ? BadgeTone::primary() : BadgeTone::neutral(); }},
       {.title = "Poin",
        .width = 72,
        .fits = "999999 pts",
        .style = CellStyle::Text,
        .text = [](const CustomerModel& c) { return QString::number(c.points_balance) + " pts"; }},
       {.title = "Sisa Kasbon",
        .width = 112,
        .fits = kWidestAmount,
        .style = CellStyle::Money,
        .amount = [](const CustomerModel& c) { return c.debt_balance; },
        .ink = debtInk},
       {.title = "Aksi",
        .width = 150,
        .style = CellStyle::Actions,
        .actions =
            {{.name = "pay", .tooltip = "Bayar Kasbon", .text = "Bayar", .tone = ColorRole::Success, .filled = true},
             RecordAction::edit("Ubah Pelanggan"),
             RecordAction::remove("Hapus Pelanggan")},
        .showAction = [](const CustomerModel& c, const QString& action) { return action != "pay" || c.hasDebt(); },
        .alignment = Qt::AlignRight | Qt::AlignVCenter}},
      this);
  customerView_ = new RecordTableView(card);
  customerView_->setObjectName("customerTable");
  customerView_->setRecordModel(customerModel_);
  customerView_->setRowHeight(kCustomerRowHeight);
  customerView_->setEmptyText("Belum ada data pelanggan.");
  customerView_->setDeleteKeyAction(kAskDelete);
  connect(customerView_, &RecordTableView::rowActivated, this,
          [this](int row) { _toggleSelection(customerModel_->row(row)); });
  connect(customerView_, &RecordTableView::actionTriggered, this, [this](int row, const QString& action) {
    // A copy, because the actions below may reload the list and replace the model's rows while the
    // customer is still in use.
    const CustomerModel customer = customerModel_->row(row);
    if (action == "pay") _openPayDebtDialog(customer);
    if (action == "edit") _openCustomerForm(customer);
    if (action == "delete") _deleteCustomer(customer);
    if (action == kAskDelete) _confirmDeleteCustomer(customer);
  });
  card->addBodyWidget(customerView_, 1);
  return card;
}

QWidget* CustomerScreen::buildHistoryPanel() {
  auto* card = new CardPage("payments", "Riwayat Cicilan Kasbon", this);
  card->setObjectName("debtHistoryCard");
  allButton_ = new QPushButton("Semua", card);
  allButton_->setObjectName("allPaymentsButton");
  allButton_->setProperty("outlined", true);
  allButton_->setCursor(Qt::PointingHandCursor);
  allButton_->setAutoDefault(true);  // Enter presses it when it has the keyboard
  // Visible only while a customer is selected; _loadData() and showCustomers() switch it.
  allButton_->hide();
  connect(allButton_, &QPushButton::clicked, this, [this] {
    selectedId_.reset();
    _loadData();
  });
  card->addAction(allButton_);

  auto* hint = new QLabel("Klik nama pelanggan di kiri untuk filter riwayat cicilannya.", card);
  hint->setObjectName("cardHint");
  hint->setWordWrap(true);
  card->addBodyWidget(hint);

  // foldWhenNarrow() below names the check mark and the amount by position, 0 and 2, so reordering
  // these columns means changing that call too.
  paymentModel_ = new RecordTableModel<DebtPaymentRecord>(
      {{.title = "",
        .width = 34,
        .style = CellStyle::Bold,
        .text = [](const DebtPaymentRecord&) { return QStringLiteral("\u2713"); },
        .ink = [](const DebtPaymentRecord&) -> std::optional<ColorRole> { return ColorRole::Success; },
        .alignment = Qt::AlignCenter,
        .accessibleTitle = "Tercatat"},
       {.title = "Pelanggan",
        .style = CellStyle::TwoLine,
        .text = [](const DebtPaymentRecord& p) { return qs(p.customer_name); },
        .secondLine =
            [this](const DebtPaymentRecord& p) {
              // The model is built before paymentView_ is created, hence the pointer test. When
              // folded, this cell takes over the amount and puts it on a line above the payment
              // line.
              return paymentView_ && paymentView_->isFolded() ? "+" + rupiah(p.amount) + "\n" + paymentLine(p)
                                                              : paymentLine(p);
            },
        .secondInk = [this](const DebtPaymentRecord&) -> std::optional<ColorRole> {
          // The success colour belongs to the amount, so it is given only while the row is folded.
          if (paymentView_ && paymentView_->isFolded()) return ColorRole::Success;
          return std::nullopt;
        },
        .tooltip =
            [](const DebtPaymentRecord& p) {
              return qs(p.customer_name) + "\n+" + rupiah(p.amount) + "\n" + paymentLine(p);
            }},
       {.title = "Jumlah",
        .width = 118,
        .fits = "+" + kWidestAmount,
        .style = CellStyle::Bold,
        .text = [](const DebtPaymentRecord& p) { return "+" + rupiah(p.amount); },
        .ink = [](const DebtPaymentRecord&) -> std::optional<ColorRole> { return ColorRole::Success; },
        .alignment = Qt::AlignRight | Qt::AlignVCenter}},
      this);
  paymentView_ = new RecordTableView(card);
  paymentView_->setObjectName("debtPaymentTable");
  paymentView_->setRecordModel(paymentModel_);
  paymentView_->setRowHeight(kPaymentRowHeight);
  // In a narrow panel the check mark and the amount move under the name, so
  // that the name and the line of what was paid when stay whole.
  paymentView_->foldWhenNarrow({0, 2}, kPaymentLineRoom, kFoldedPaymentRowHeight);
  paymentView_->horizontalHeader()->hide();
  paymentView_->setEmptyText("Belum ada riwayat pembayaran kasbon.");
  card->addBodyWidget(paymentView_, 1);
  return card;
}

// Redraws the customer side from the members and makes no query. The chip count and the total come
// from summary_, which covers all customers the search found, so turning the chip on leaves both
// figures unchanged: with 10 found and 3 owing, the chip says 3 while the table goes from 10 rows
// to 3.
void CustomerScreen::showCustomers() {
  debtorChip_->setText("Punya Kasbon (" + QString::number(summary_.debtorCount) + ")");
  receivable_->setText(rupiah(summary_.totalReceivable));
  customerModel_->setRows(debtorsOnly_ ? dagamo::debtorsOnly(customers_) : customers_);
  // Row numbers change with the filter and with new data, so the selected customer is looked up
  // again by id; -1 is passed when nobody is selected.
  customerView_->setSelectedRow(
      selectedId_ ? customerModel_->findRow([this](const CustomerModel& c) { return c.id == selectedId_; }) : -1);
  allButton_->setVisible(selectedId_.has_value());
}

// ---- Operations -------------------------------------------------------------

void CustomerScreen::_loadData(const std::optional<QString>& query) {
  // At once, not with the answer: the keyboard may Tab to it right after choosing a row.
  allButton_->setVisible(selectedId_.has_value());
  // The reason is in the red notification; the lists say that nothing could be loaded.
  const auto showFailure = [this](const QString& prefix, const std::exception_ptr& error) {
    // The lambda is copied into both handlers below, so it remains valid after _loadData() has
    // returned.
    showNotification(this, prefix + failureMessage(error), NotificationKind::Error);
    const QString failed = "Data tidak dapat dimuat. Coba lagi.";
    customerView_->setStatusText(failed);
    paymentView_->setStatusText(failed);
  };
  CustomerService& service = this->service();
  // Handed over are a preparation, the read, the handler of the result and the handler of a
  // failure. The read works on copies of the text and the selected id, so typing or clicking
  // meanwhile does not alter a load already asked for. Without a query argument, the search
  // field's present text is used.
  load_->request([&service] { service.prepareReads(); },
                 [&service, text = ss(query.value_or(search_->text())), selected = selectedId_] {
                   Loaded loaded;
                   loaded.customers = service.getAllCustomers(text);
                   // A failure here is carried in the result instead of thrown, so the handler can
                   // say that it was the payments that failed. An exception from getAllCustomers()
                   // leaves the lambda and is worded by the last handler.
                   try {
                     loaded.payments = service.getDebtPayments(selected);
                   } catch (...) {
                     loaded.paymentsFailure = std::current_exception();
                   }
                   return loaded;
                 },
                 [this, showFailure](Loaded loaded) {
                   // Returning before the assignments keeps customers_, payments_ and summary_
                   // from the last good load, even though the customers of this load were read.
                   if (loaded.paymentsFailure) {
                     showFailure("Gagal memuat riwayat cicilan: ", loaded.paymentsFailure);
                     return;
                   }
                   customers_ = std::move(loaded.customers);
                   payments_ = std::move(loaded.payments);
                   summary_ = summarizeReceivables(customers_);
                   // Takes away the failure text an earlier load may have left.
                   customerView_->setStatusText({});
                   paymentView_->setStatusText({});
                   paymentModel_->setRows(payments_);
                   showCustomers();
                 },
                 [showFailure](const std::exception_ptr& error) { showFailure("Gagal memuat pelanggan: ", error); });
}

// Selecting is a toggle: with id 7 selected, activating 7 again clears the filter and activating 9
// moves it to 9. The reload then fetches the payments for the new choice.
void CustomerScreen::_toggleSelection(const CustomerModel& customer) {
  if (selectedId_ && selectedId_ == customer.id)
    selectedId_.reset();
  else
    selectedId_ = customer.id;
  // Marked at once; the reload that follows marks it again in its new rows.
  customerView_->setSelectedRow(
      selectedId_ ? customerModel_->findRow([this](const CustomerModel& c) { return c.id == selectedId_; }) : -1);
  _loadData();
}

// Serves both adding and editing; without an existing customer the record saved has no id. The
// action may capture locals by reference because exec() returns before they go out of scope.
void CustomerScreen::_openCustomerForm(const std::optional<CustomerModel>& existing) {
  CustomerFormDialog dialog(existing, this);
  dialog.setSaveAction([&] {
    // Throws AppError for unusable points or limit before anything is saved. A blank name gives
    // nothing, and the service is not called.
    const std::optional<CustomerModel> customer = customerFromForm(existing, dialog.input());
    if (customer) service().saveCustomer(*customer);
  });
  if (dialog.exec() == QDialog::Accepted) _loadData();
}

void CustomerScreen::_openPayDebtDialog(const CustomerModel& customer) {
  DebtPaymentDialog dialog(customer, this);
  // Lives outside the action because the notification needs it after the dialog. It is the booked
  // amount, not the typed one: with 50000 owed and 80000 typed, payDebt() gets 50000 and the
  // message names 50000.
  double paid = 0;
  dialog.setSaveAction([&] {
    paid = debtPaymentAmount(customer, dialog.typedAmount());
    service().payDebt(customer, paid, ss(dialog.noteInput()->text().trimmed()));
  });
  if (dialog.exec() != QDialog::Accepted) return;
  _loadData();
  showNotification(this, "Pembayaran kasbon " + rupiah(paid) + " dari " + qs(customer.name) + " tercatat.",
                   NotificationKind::Success);
}

void CustomerScreen::_deleteCustomer(const CustomerModel& customer) {
  // Without an id there is no stored customer to name to the service, and *customer.id below needs
  // a value.
  if (!customer.id) return;
  if (runAction(
          this, [&] { service().deleteCustomer(*customer.id); }, "Gagal menghapus pelanggan: "))
    _loadData();
}

void CustomerScreen::_confirmDeleteCustomer(const CustomerModel& customer) {
  if (!customer.id) return;
  // The deletion runs as the dialog's save action, not after it closes, which is what lets a
  // refusal be shown there. Only an accepted dialog reloads the list.
  ConfirmDialog ask(QStringLiteral("Hapus Pelanggan"),
                    QStringLiteral("Hapus pelanggan \"%1\" dari data pelanggan?").arg(qs(customer.name)),
                    QStringLiteral("Hapus"), this);
  // A customer who still owes is refused by the service; the reason shows in the dialog.
  ask.setSaveAction([&] { service().deleteCustomer(*customer.id); });
  if (ask.exec() == QDialog::Accepted) _loadData();
}

}  // namespace dagamo

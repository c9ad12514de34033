// The customers screen in the shell: the list with its receivable and debtor
// figures following the search and the debtor chip, selecting a customer for
// the repayment history, the repayment dialog (clamped to the balance, its
// notification, a failed payment, no amount), the customer form (new-customer
// defaults, a blank name, the member switch keeping the type, balances
// untouched), deleting (at once by the bin, after a question by the Delete
// key, never while the customer owes), and a list that cannot be read.

#include <QPushButton>
#include <QTest>

#include "core/database/app_database.h"
#include "core/widgets/confirm_dialog.h"
#include "core/widgets/record_table_view.h"
#include "core/widgets/search_field.h"
#include "core/widgets/segmented_choice.h"
#include "core/widgets/toggle_row.h"
#include "features/customers/screens/customer_screen.h"
#include "features/customers/services/customer_service.h"
#include "features/customers/widgets/customer_form_dialog.h"
#include "features/customers/widgets/debt_payment_dialog.h"
#include "features/pos/pos_ui_helpers.h"
#include "support/accessibility_check.h"
#include "support/temp_dir.h"
#include "support/ui_support.h"

using namespace dagamo;
using namespace dagamo::test;

namespace {

// Column positions in the customer table. The order has to match the table's model, since the
// values are passed on as column indexes.
enum CustomerColumn { Name, Status, Points, Debt, Actions };

void exec(const std::string& sql) { AppDatabase::instance().database().exec(sql); }

QString text(const QAbstractItemModel* model, int row, int column, int role = Qt::DisplayRole) {
  return model->data(model->index(row, column), role).toString();
}

// Carries no id, so saving it adds a new customer.
CustomerModel customer(const std::string& name, const std::string& phone, bool member, const std::string& type,
                       int64_t points, double debt, double limit) {
  CustomerModel c;
  c.name = name;
  c.phone = phone;
  c.is_member = member;
  c.member_type = type;
  c.points_balance = points;
  c.debt_balance = debt;
  c.debt_limit = limit;
  return c;
}

// Returns -1 when there is no such customer. The name has to match exactly.
int64_t idOf(const std::string& name) {
  SQLite::Statement query(AppDatabase::instance().database(), "SELECT id FROM customers WHERE name = ?");
  query.bind(1, name);
  return query.executeStep() ? query.getColumn(0).getInt64() : -1;
}

// Books a repayment the way the screen does, behind its back.
void pay(const std::string& name, double amount, const std::string& note) {
  // The name is used as a search text, which can find more than one customer, so the exact name is
  // checked before paying. The record comes fresh from the service and carries the current
  // balance. The screen does not learn of the payment until it loads again.
  for (const CustomerModel& c : CustomerService::instance().getAllCustomers(name))
    if (c.name == name) CustomerService::instance().payDebt(c, amount, note);
}

}  // namespace

// The shell and the screen are made anew for each test by init(), while the temporary home and the
// database in it last for the whole run.
class CustomerScreenTest : public QObject {
  Q_OBJECT
  TempDir home_;
  std::unique_ptr<PosShellScreen> shell_;
  // Points into the shell and does not own the screen, so it is valid as long as shell_ is.
  CustomerScreen* screen_ = nullptr;

  // The lists are read in the background: what the tests look at waits for
  // the answer to the last load.
  void loaded() const { QVERIFY(test::waitForLoads(screen_)); }
  // Waits for the load first, so the helpers that go through here see the rows of the latest one.
  const RecordTableModelBase* rows() const {
    loaded();
    return screen_->customerTable()->recordModel();
  }
  // Gives -1 when the name is not shown. A row number is good until the next load, search or
  // filter, so tests ask again after a change.
  int rowOf(const QString& name) const {
    for (int r = 0; r < rows()->rowCount(); ++r)
      if (text(rows(), r, Name) == name) return r;
    return -1;
  }
  QStringList names() const {
    QStringList list;
    for (int r = 0; r < rows()->rowCount(); ++r) list << text(rows(), r, Name);
    return list;
  }
  QStringList historyNames() const {
    loaded();
    const QAbstractItemModel* model = screen_->paymentTable()->model();
    QStringList list;
    // Column 1 of the payment table holds the customer's name.
    for (int r = 0; r < model->rowCount(); ++r) list << text(model, r, 1);
    return list;
  }

  // Types the way a user would. The old text is selected first so that the new text replaces it;
  // for an empty query there is no key to type, so Backspace removes the selection.
  void searchFor(const QString& query) {
    screen_->searchField()->lineEdit()->setFocus();
    screen_->searchField()->lineEdit()->selectAll();
    if (query.isEmpty())
      QTest::keyClick(screen_->searchField()->lineEdit(), Qt::Key_Backspace);
    else
      QTest::keyClicks(screen_->searchField()->lineEdit(), query);
    // The field waits for a pause in typing before it searches. The extra 100 ms lets that timer
    // fire, and loaded() then waits for the answer.
    QTest::qWait(SearchField::kPauseMs + 100);
    loaded();
  }

  void clickRow(const QString& name) {
    RecordTableView* table = screen_->customerTable();
    const int row = rowOf(name);
    // A failed QVERIFY in a helper leaves the helper and not the test that called it, so the test
    // goes on after the failure is recorded.
    QVERIFY(row >= 0);
    // The Points cell is used because it is clear of the buttons in the Actions column.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                      table->visualRect(table->model()->index(row, Points)).center());
  }

  // Clicks a row button and runs `handle` on the dialog it opens (if any).
  void clickAction(const QString& name, const QString& action, const QString& dialogName = {},
                   const std::function<void(QWidget*)>& handle = {}) {
    RecordTableView* table = screen_->customerTable();
    const int row = rowOf(name);
    QVERIFY(row >= 0);
    // The table gives an empty rectangle for an action that the row does not offer.
    const QRect rect = table->actionRect(row, action);
    QVERIFY2(!rect.isEmpty(), qPrintable(name + " has no " + action));
    bool opened = false;
    // The handler has to be in place before the click, because it runs while the click is still
    // being handled. That is also why `opened` can be checked right after it and why the handler
    // may capture locals by reference.
    if (handle)
      onModal(dialogName, [&](QWidget* modal) {
        opened = true;
        handle(modal);
      });
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rect.center());
    if (handle) QVERIFY(opened);
  }

  // Reads a column straight from the database as a double, so flags compare with 1.0 or 0.0. It
  // shows what was saved, independent of what the screen displays.
  double stored(const std::string& name, const std::string& column) {
    return queryDouble("SELECT " + column + " FROM customers WHERE id = " + std::to_string(idOf(name)));
  }

 private slots:
  void initTestCase() {
    // The home is redirected before anything opens the shared database.
    home_.useAsHome();
    initUiTestEnvironment();
  }

  void init() {
    shell_ = openShell();
    CustomerService& service = CustomerService::instance();
    // The table may not exist yet, and the DELETE below would then fail.
    AppDatabase::instance().ensureTable(Table::DebtPayments);
    // Left behind by the test of the failed payment, which does not remove it itself.
    exec("DROP TRIGGER IF EXISTS refuse_payments");
    exec("DELETE FROM debt_payments");
    exec("DELETE FROM customers");
    // Together they owe 75000, with two debtors out of three. They cover a wholesale member, a
    // retail member without debt and a non-member without a phone number.
    service.saveCustomer(customer("Bu Siti (Warung)", "081234567890", true, "GROSIR", 120, 50000, 1000000));
    service.saveCustomer(customer("Pak Budi", "085711223344", true, "ECER", 45, 0, 500000));
    service.saveCustomer(customer("Cici", "", false, "ECER", 0, 25000, 300000));
    // The screen is opened after the customers are saved, so its first load already finds them.
    shell_->onMenuSelected(4);
    screen_ = qobject_cast<CustomerScreen*>(shell_->activeScreen());
    QVERIFY(screen_);
    loaded();
  }

  void cleanup() {
    // Cleared before the shell goes, since the screen goes with it.
    screen_ = nullptr;
    shell_.reset();
  }

  void listsCustomersWithTheirFigures() {
    // In order of name, not in the order they were saved.
    QCOMPARE(names(), QStringList({"Bu Siti (Warung)", "Cici", "Pak Budi"}));
    const int siti = rowOf("Bu Siti (Warung)");
    const int cici = rowOf("Cici");
    const int budi = rowOf("Pak Budi");
    // The phone and the limit under the name.
    QCOMPARE(text(rows(), siti, Name, RecordTableModelBase::SecondLineRole),
             QString("081234567890\nPlafon: Rp 1.000.000"));
    // An empty phone number is shown as a dash, and the line is still there.
    QVERIFY(text(rows(), cici, Name, RecordTableModelBase::SecondLineRole).startsWith("No. HP: -\n"));
    QCOMPARE(text(rows(), siti, Status), QString("Grosir"));
    QCOMPARE(text(rows(), budi, Status), QString("Member"));
    QCOMPARE(text(rows(), cici, Status), QString("Reguler"));
    // A wholesale member and a non-member differ in the tone of the badge as well as in its text.
    QCOMPARE(rows()->cellBadgeTone(siti, Status), BadgeTone::primary());
    QCOMPARE(rows()->cellBadgeTone(cici, Status), BadgeTone::neutral());
    QCOMPARE(text(rows(), siti, Points), QString("120 pts"));
    QCOMPARE(text(rows(), siti, Debt), QString("Rp 50.000"));
    QCOMPARE(rows()->cellInk(siti, Debt), std::optional<ColorRole>(ColorRole::Danger));
    QCOMPARE(text(rows(), budi, Debt), QString("Rp 0"));
    QCOMPARE(rows()->cellInk(budi, Debt), std::optional<ColorRole>(ColorRole::Muted));
    // "Bayar" only where there is debt.
    QCOMPARE(rows()->data(rows()->index(siti, Actions), RecordTableModelBase::ActionsRole).toStringList(),
             QStringList({"pay", "edit", "delete"}));
    QCOMPARE(rows()->data(rows()->index(budi, Actions), RecordTableModelBase::ActionsRole).toStringList(),
             QStringList({"edit", "delete"}));

    // The chip counts the debtors and not all customers; the receivable is 50000 + 25000.
    QCOMPARE(screen_->debtorChip()->text(), QString("Punya Kasbon (2)"));
    QCOMPARE(screen_->receivableLabel()->text(), QString("Rp 75.000"));
    QCOMPARE(screen_->paymentTable()->shownMessage(), QString("Belum ada riwayat pembayaran kasbon."));
    // The button that goes back to all payments has no use while no customer is selected.
    QVERIFY(screen_->allPaymentsButton()->isHidden());
    QCOMPARE(controlsWithoutName(screen_), QStringList());

    // Tab walks the screen in visual order.
    screen_->debtorChip()->setFocus();
    auto* exportButton = screen_->findChild<QWidget*>("exportButton");
    QVERIFY(exportButton);
    // The order of this list is the expected order of focus, starting from the chip. A new control
    // between these breaks the comparison at that place.
    for (QWidget* next : QList<QWidget*>{screen_->addButton(), exportButton, screen_->searchField()->lineEdit(),
                                         screen_->customerTable(), screen_->paymentTable()}) {
      press(Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget(), next);
    }
  }

  void receivableAndDebtorChipFollowTheSearch() {
    searchFor("siti");
    QCOMPARE(names(), QStringList({"Bu Siti (Warung)"}));
    // The sum covers the customers that were found, not everyone stored.
    QCOMPARE(screen_->receivableLabel()->text(), QString("Rp 50.000"));
    QCOMPARE(screen_->debtorChip()->text(), QString("Punya Kasbon (1)"));

    searchFor("0857");  // a few digits of a phone number
    QCOMPARE(names(), QStringList({"Pak Budi"}));
    QCOMPARE(screen_->receivableLabel()->text(), QString("Rp 0"));

    // The chip only filters what is loaded.
    QTest::mouseClick(screen_->debtorChip(), Qt::LeftButton);
    QVERIFY(screen_->debtorsOnly());
    // The search has left just Pak Budi, who owes nothing, so the debtor filter empties the list.
    QCOMPARE(rows()->rowCount(), 0);
    QCOMPARE(screen_->customerTable()->shownMessage(), QString("Belum ada data pelanggan."));
    QCOMPARE(screen_->debtorChip()->text(), QString("Punya Kasbon (0)"));

    // The filter stays on through a new search, so an empty search gives the two debtors and not
    // all three customers.
    searchFor("");
    QCOMPARE(names(), QStringList({"Bu Siti (Warung)", "Cici"}));
    QCOMPARE(screen_->debtorChip()->text(), QString("Punya Kasbon (2)"));
    QTest::mouseClick(screen_->debtorChip(), Qt::LeftButton);
    QCOMPARE(rows()->rowCount(), 3);
  }

  void selectingACustomerFiltersTheHistory() {
    pay("Bu Siti (Warung)", 10000, "");
    pay("Cici", 5000, "Titip");
    // The payments were booked through the service, so the screen has to be told to load again.
    screen_->_loadData();
    // Newest first: Cici paid after Bu Siti.
    QCOMPARE(historyNames(), QStringList({"Cici", "Bu Siti (Warung)"}));
    const QAbstractItemModel* history = screen_->paymentTable()->model();
    QCOMPARE(text(history, 0, 2), QString("+Rp 5.000"));
    // This screen runs on the real date. The time of day after it is left out of the check, as it
    // cannot be known beforehand.
    const QString today = QDate::currentDate().toString("dd/MM/yy");
    // The payment in row 1 was booked with an empty note and is shown with the default "Cicilan
    // Kasbon".
    QVERIFY2(text(history, 1, 1, RecordTableModelBase::SecondLineRole).contains("Cicilan Kasbon \u2022 " + today + " "),
             qPrintable(text(history, 1, 1, RecordTableModelBase::SecondLineRole)));

    clickRow("Cici");
    QCOMPARE(screen_->selectedCustomerId(), std::optional<int64_t>(idOf("Cici")));
    QCOMPARE(screen_->customerTable()->selectedRow(), rowOf("Cici"));
    QCOMPARE(historyNames(), QStringList({"Cici"}));
    QVERIFY(!screen_->allPaymentsButton()->isHidden());

    // A click on the selected row takes the selection away again, and the history goes back to
    // both payments.
    clickRow("Cici");  // again: everybody's
    QVERIFY(!screen_->selectedCustomerId());
    QCOMPARE(screen_->customerTable()->selectedRow(), -1);
    QCOMPARE(historyNames().size(), 2);
    QVERIFY(screen_->allPaymentsButton()->isHidden());

    // A customer without payments gives an empty history with its message. The button, and not a
    // second click, ends the selection this time.
    clickRow("Pak Budi");
    loaded();
    QCOMPARE(screen_->paymentTable()->shownMessage(), QString("Belum ada riwayat pembayaran kasbon."));
    QTest::mouseClick(screen_->allPaymentsButton(), Qt::LeftButton);
    QVERIFY(!screen_->selectedCustomerId());
    QCOMPARE(historyNames().size(), 2);
    QVERIFY(screen_->allPaymentsButton()->isHidden());
  }

  void aRepaymentIsClampedToTheBalanceAndAnnounced() {
    clickAction("Bu Siti (Warung)", "pay", "debtPaymentDialog", [](QWidget* modal) {
      auto* dialog = qobject_cast<DebtPaymentDialog*>(modal);
      QVERIFY(dialog);
      QCOMPARE(dialog->titleLabel()->text(), QString("Bayar Kasbon: Bu Siti (Warung)"));
      QCOMPARE(dialog->findChild<QLabel*>("debtBoxCaption")->text(), QString("Sisa Hutang Saat Ini:"));
      QCOMPARE(dialog->findChild<QLabel*>("debtBoxAmount")->text(), QString("Rp 50.000"));
      QCOMPARE(dialog->amountInput()->accessibleName(), QString("Nominal Bayar Hutang (Rp)"));
      // The whole debt is offered as the amount, so a full repayment needs just Enter.
      QCOMPARE(dialog->amountInput()->text(), QString("50.000"));
      QVERIFY(dialog->amountInput()->hasFocus());
      QCOMPARE(dialog->noteInput()->accessibleName(), QString("Keterangan"));
      QCOMPARE(dialog->noteInput()->text(), QString("Cicilan Kasbon"));
      QCOMPARE(dialog->saveButton()->text(), QString("Terima Pembayaran"));
      QCOMPARE(controlsWithoutName(dialog), QStringList());
      // Nothing to pay: the dialog stays and says what is missing.
      dialog->amountInput()->clear();
      press(Qt::Key_Return);
      QVERIFY(dialog->isVisible());
      QVERIFY(dialog->errorLabel()->isVisible());
      QCOMPARE(dialog->errorLabel()->text(), QString("Isi Nominal Bayar Hutang dengan jumlah lebih dari Rp 0."));
      QVERIFY(dialog->amountInput()->hasFocus());
      // More than owed pays exactly the balance; an emptied note is logged as "Cicilan Kasbon".
      type("70000");
      dialog->noteInput()->clear();
      press(Qt::Key_Return);
      QVERIFY(!dialog->isVisible());
    });
    // 70000 was typed against a debt of 50000: the balance ends at zero and the stored payment is
    // 50000, not the typed amount.
    QCOMPARE(stored("Bu Siti (Warung)", "debt_balance"), 0.0);
    QCOMPARE(queryDouble("SELECT amount FROM debt_payments"), 50000.0);
    SQLite::Statement note(AppDatabase::instance().database(), "SELECT note FROM debt_payments");
    QVERIFY(note.executeStep());
    QCOMPARE(note.getColumn(0).getString(), std::string("Cicilan Kasbon"));
    // The notification names the amount that was booked and not the one that was typed.
    QCOMPARE(notificationText(shell_.get()), QString("Pembayaran kasbon Rp 50.000 dari Bu Siti (Warung) tercatat."));
    QCOMPARE(notificationKind(shell_.get()), QString("success"));
    // Reloaded: no debt, no "Bayar", the history shows the payment.
    QCOMPARE(text(rows(), rowOf("Bu Siti (Warung)"), Debt), QString("Rp 0"));
    // The row has lost its pay button along with the debt.
    QVERIFY(screen_->customerTable()->actionRect(rowOf("Bu Siti (Warung)"), "pay").isEmpty());
    QCOMPARE(historyNames(), QStringList({"Bu Siti (Warung)"}));
    QCOMPARE(screen_->debtorChip()->text(), QString("Punya Kasbon (1)"));

    // A part payment with the keyboard only: the offered amount is replaced by typing.
    clickAction("Cici", "pay", "debtPaymentDialog", [](QWidget* modal) {
      auto* dialog = qobject_cast<DebtPaymentDialog*>(modal);
      // The offered amount is selected when the dialog opens, so typing replaces 25.000 and does
      // not add to it. 25000 - 10000 leaves the 15000 checked below.
      type("10000");
      press(Qt::Key_Tab);
      QVERIFY(dialog->noteInput()->hasFocus());
      press(Qt::Key_Return);
    });
    QCOMPARE(stored("Cici", "debt_balance"), 15000.0);
    QCOMPARE(notificationText(shell_.get()), QString("Pembayaran kasbon Rp 10.000 dari Cici tercatat."));
  }

  void aFailedPaymentKeepsTheDialogOpenAndSaysWhy() {
    // Makes the database refuse the payment row with a text that can be recognised in the dialog.
    // init() drops the trigger before the next test.
    exec("CREATE TRIGGER refuse_payments BEFORE INSERT ON debt_payments BEGIN SELECT RAISE(ABORT, 'disk penuh'); END");
    clickAction("Cici", "pay", "debtPaymentDialog", [](QWidget* modal) {
      auto* dialog = qobject_cast<DebtPaymentDialog*>(modal);
      press(Qt::Key_Return);
      QVERIFY(dialog->isVisible());
      QVERIFY(dialog->errorLabel()->isVisible());
      QVERIFY2(dialog->errorLabel()->text().contains("disk penuh"), qPrintable(dialog->errorLabel()->text()));
      // The amount is still there and the button is usable again, so the cashier can retry without
      // typing anew.
      QCOMPARE(dialog->amountInput()->text(), QString("25.000"));
      QCOMPARE(dialog->saveButton()->text(), QString("Terima Pembayaran"));
      QVERIFY(dialog->saveButton()->isEnabled());
    });
    // The balance must not fall when the payment row was refused; otherwise the debt would shrink
    // without a record of it.
    QCOMPARE(stored("Cici", "debt_balance"), 25000.0);
    QCOMPARE(queryNumber("SELECT COUNT(*) FROM debt_payments"), 0LL);
  }

  void aNewCustomerGetsTheDefaults() {
    bool opened = false;
    // Set up by hand because this dialog is opened by a button outside the table, which
    // clickAction does not reach.
    onModal("customerFormDialog", [&](QWidget* modal) {
      opened = true;
      auto* dialog = qobject_cast<CustomerFormDialog*>(modal);
      QVERIFY(dialog);
      QCOMPARE(dialog->titleLabel()->text(), QString("Tambah Pelanggan Baru"));
      QCOMPARE(dialog->nameInput()->accessibleName(), QString("Nama Pelanggan *"));
      QCOMPARE(dialog->phoneInput()->accessibleName(), QString("No. HP / WhatsApp"));
      QCOMPARE(dialog->pointsInput()->accessibleName(), QString("Saldo Poin"));
      QCOMPARE(dialog->limitInput()->accessibleName(), QString("Batas Maks. Kasbon (Rp)"));
      QVERIFY(dialog->nameInput()->hasFocus());
      QCOMPARE(dialog->pointsInput()->text(), QString("0"));
      QCOMPARE(dialog->limitInput()->text(), QString("500.000"));
      QCOMPARE(dialog->memberSwitch()->text(), QString("Status Member Aktif"));
      QCOMPARE(dialog->memberSwitch()->subtitle(), QString("Member aktif berhak mengumpulkan poin setiap transaksi"));
      QVERIFY(dialog->memberSwitch()->isChecked());
      // The choice of type shows because a new customer starts as a member, with the retail type
      // selected.
      QVERIFY(dialog->memberTypeChoice()->isVisible());
      QCOMPARE(dialog->memberTypeChoice()->button(0)->text(), QString("Member Ecer (Poin)"));
      QCOMPARE(dialog->memberTypeChoice()->button(1)->text(), QString("Member Grosir (+Harga Grosir)"));
      QCOMPARE(dialog->memberTypeChoice()->currentIndex(), 0);
      QCOMPARE(controlsWithoutName(dialog), QStringList());
      // A blank name saves nothing and says what is missing.
      type("   ");
      // The focus is moved away first, so that finding it on the name field afterwards proves the
      // refusal put it there.
      dialog->phoneInput()->setFocus();
      press(Qt::Key_Return);
      QVERIFY(dialog->isVisible());
      QVERIFY(dialog->errorLabel()->isVisible());
      QCOMPARE(dialog->errorLabel()->text(), QString("Nama Pelanggan wajib diisi."));
      QVERIFY(dialog->nameInput()->hasFocus());
      // The blanks typed before are still in the field and are removed before the real name is
      // entered.
      dialog->nameInput()->clear();
      type("  Bu Ani ");
      press(Qt::Key_Tab);
      type("0899");
      press(Qt::Key_Return);
      QVERIFY(!dialog->isVisible());
    });
    QTest::mouseClick(screen_->addButton(), Qt::LeftButton);
    QVERIFY(opened);
    // The name is looked up without the spaces it was typed with, so this also shows that it was
    // trimmed.
    QVERIFY(rowOf("Bu Ani") >= 0);
    // The limit was not touched in the dialog, so the default it offered is what gets stored.
    QCOMPARE(stored("Bu Ani", "debt_limit"), 500000.0);
    QCOMPARE(stored("Bu Ani", "debt_balance"), 0.0);
    QCOMPARE(stored("Bu Ani", "is_member"), 1.0);
    QCOMPARE(stored("Bu Ani", "points_balance"), 0.0);
    SQLite::Statement row(AppDatabase::instance().database(),
                          "SELECT phone, member_type FROM customers WHERE name = 'Bu Ani'");
    QVERIFY(row.executeStep());
    QCOMPARE(row.getColumn(0).getString(), std::string("0899"));
    QCOMPARE(row.getColumn(1).getString(), std::string("ECER"));
  }

  void theMemberSwitchKeepsTheTypeAndTheFormKeepsTheBalance() {
    clickAction("Bu Siti (Warung)", "edit", "customerFormDialog", [](QWidget* modal) {
      auto* dialog = qobject_cast<CustomerFormDialog*>(modal);
      QCOMPARE(dialog->titleLabel()->text(), QString("Edit Pelanggan"));
      QCOMPARE(dialog->nameInput()->text(), QString("Bu Siti (Warung)"));
      QCOMPARE(dialog->pointsInput()->text(), QString("120"));
      QCOMPARE(dialog->limitInput()->text(), QString("1.000.000"));
      // Index 1 is the wholesale type, matching the stored GROSIR.
      QCOMPARE(dialog->memberTypeChoice()->currentIndex(), 1);
      // Off hides the type, on shows the last choice again.
      dialog->memberSwitch()->setFocus();
      // Space works on the focused switch, so this also covers changing it from the keyboard.
      press(Qt::Key_Space);
      QVERIFY(!dialog->memberSwitch()->isChecked());
      QVERIFY(!dialog->memberTypeChoice()->isVisible());
      press(Qt::Key_Space);
      QVERIFY(dialog->memberTypeChoice()->isVisible());
      QCOMPARE(dialog->memberTypeChoice()->currentIndex(), 1);
      dialog->pointsInput()->setText("130");
      press(Qt::Key_Return);
    });
    QCOMPARE(stored("Bu Siti (Warung)", "points_balance"), 130.0);
    // The form shows no debt field, and saving must not reset what the customer owes.
    QCOMPARE(stored("Bu Siti (Warung)", "debt_balance"), 50000.0);
    QCOMPARE(text(rows(), rowOf("Bu Siti (Warung)"), Status), QString("Grosir"));

    clickAction("Bu Siti (Warung)", "edit", "customerFormDialog", [](QWidget* modal) {
      auto* dialog = qobject_cast<CustomerFormDialog*>(modal);
      // This time the form is saved with the switch off. The type was remembered while the dialog
      // stayed open, but it is not stored for a non-member.
      QTest::mouseClick(dialog->memberSwitch(), Qt::LeftButton);
      QVERIFY(!dialog->memberSwitch()->isChecked());
      dialog->limitInput()->clear();
      dialog->saveButton()->click();
    });
    QCOMPARE(stored("Bu Siti (Warung)", "is_member"), 0.0);
    // From here to the end of the test this name hides the type() helper that enters text.
    SQLite::Statement type(AppDatabase::instance().database(),
                           "SELECT member_type FROM customers WHERE name = 'Bu Siti (Warung)'");
    QVERIFY(type.executeStep());
    QCOMPARE(type.getColumn(0).getString(), std::string("ECER"));
    // A cleared limit is stored as zero and not as the old 1000000.
    QCOMPARE(stored("Bu Siti (Warung)", "debt_limit"), 0.0);
    QCOMPARE(stored("Bu Siti (Warung)", "debt_balance"), 50000.0);
    QCOMPARE(text(rows(), rowOf("Bu Siti (Warung)"), Status), QString("Reguler"));
  }

  void theBinRefusesACustomerWhoOwesAndDeletesAnyOtherAtOnce() {
    // Cici owes Rp 25.000: the row stays and the notice says why and what to do.
    clickAction("Cici", "delete");
    QVERIFY(rowOf("Cici") >= 0);
    QCOMPARE(queryNumber("SELECT COUNT(*) FROM customers WHERE name = 'Cici'"), 1LL);
    QCOMPARE(notificationKind(shell_.get()), QString("error"));
    QCOMPARE(notificationText(shell_.get()),
             QString("Gagal menghapus pelanggan: Cici masih punya kasbon Rp 25.000. Lunasi dulu lewat tombol "
                     "\"Bayar\", baru pelanggan ini dapat dihapus."));
    // The debt still counts in the total, so nothing was taken off the screen either.
    QCOMPARE(screen_->receivableLabel()->text(), QString("Rp 75.000"));

    // Paid off, one click removes her; her payments stay under "Pelanggan".
    pay("Cici", 25000, "");
    // The row on the screen still carries the old debt until it is loaded again.
    screen_->_loadData();
    // No handler is passed, because the bin asks no question and opens no dialog.
    clickAction("Cici", "delete");
    QCOMPARE(rowOf("Cici"), -1);
    QCOMPARE(queryNumber("SELECT COUNT(*) FROM customers WHERE name = 'Cici'"), 0LL);
    // The payment outlives the customer. With the name gone, the history falls back to a general
    // label.
    QCOMPARE(historyNames(), QStringList({"Pelanggan"}));
    QCOMPARE(screen_->receivableLabel()->text(), QString("Rp 50.000"));
  }

  void theDeleteKeyAsksBeforeDeleting() {
    RecordTableView* table = screen_->customerTable();
    // Selects the row, presses Delete and fails if no question appeared. The checks on the open
    // dialog come from the caller, and the handler is set before the key press for the same reason
    // as in clickAction.
    const auto deleteKeyOn = [&](const QString& name, const std::function<void(ConfirmDialog*)>& handle) {
      table->setFocus();
      table->setCurrentRow(rowOf(name));
      bool asked = false;
      onModal("confirmDialog", [&](QWidget* modal) {
        asked = true;
        auto* dialog = qobject_cast<ConfirmDialog*>(modal);
        QVERIFY(dialog);
        handle(dialog);
      });
      press(Qt::Key_Delete);
      QVERIFY(asked);
    };

    // Esc, or Enter on "Batal" where the keyboard starts, keeps the customer.
    deleteKeyOn("Pak Budi", [](ConfirmDialog* dialog) {
      QCOMPARE(dialog->titleLabel()->text(), QString("Hapus Pelanggan"));
      QCOMPARE(dialog->questionLabel()->text(), QString("Hapus pelanggan \"Pak Budi\" dari data pelanggan?"));
      QCOMPARE(dialog->saveButton()->text(), QString("Hapus"));
      // The focus starts on the button that keeps the customer, so a hasty Enter deletes nothing.
      QVERIFY(dialog->cancelButton()->hasFocus());
      QCOMPARE(controlsWithoutName(dialog), QStringList());
      press(Qt::Key_Return);
      QVERIFY(!dialog->isVisible());
    });
    deleteKeyOn("Pak Budi", [](ConfirmDialog* dialog) {
      press(Qt::Key_Escape);
      QVERIFY(!dialog->isVisible());
    });
    QVERIFY(rowOf("Pak Budi") >= 0);

    // A customer who owes: the question's answer is the refusal, in the dialog.
    deleteKeyOn("Bu Siti (Warung)", [](ConfirmDialog* dialog) {
      // One Tab leads from the cancel button to the delete button.
      press(Qt::Key_Tab);
      QVERIFY(dialog->saveButton()->hasFocus());
      press(Qt::Key_Return);
      // The refusal comes after confirming and is shown inside the dialog, which stays open. With
      // the bin the same refusal is a notification.
      QVERIFY(dialog->isVisible());
      QVERIFY2(dialog->errorLabel()->text().startsWith("Bu Siti (Warung) masih punya kasbon Rp 50.000."),
               qPrintable(dialog->errorLabel()->text()));
    });
    QVERIFY(rowOf("Bu Siti (Warung)") >= 0);

    // Confirmed: deleted.
    deleteKeyOn("Pak Budi", [](ConfirmDialog* dialog) {
      press(Qt::Key_Tab);
      press(Qt::Key_Return);
      QVERIFY(!dialog->isVisible());
    });
    // Gone from the list without an explicit reload, so the screen loads again by itself after a
    // delete.
    QCOMPARE(rowOf("Pak Budi"), -1);
    QCOMPARE(queryNumber("SELECT COUNT(*) FROM customers WHERE name = 'Pak Budi'"), 0LL);
  }

  void anUnreadableListSaysSoInsteadOfLoading() {
    // With the table under another name the query fails, while the rows are kept for the second
    // half of the test.
    exec("ALTER TABLE customers RENAME TO customers_away");
    screen_->_loadData();
    // The load runs in the background, so it must have failed before the table gets its name back.
    // Otherwise it could still find the table.
    loaded();
    exec("ALTER TABLE customers_away RENAME TO customers");
    QCOMPARE(screen_->customerTable()->shownMessage(), QString("Data tidak dapat dimuat. Coba lagi."));
    QCOMPARE(notificationKind(shell_.get()), QString("error"));
    QVERIFY2(notificationText(shell_.get()).startsWith("Gagal memuat pelanggan: "),
             qPrintable(notificationText(shell_.get())));
    // The next load that works shows the list again.
    screen_->_loadData();
    loaded();
    // An empty message means that the table shows rows again and the earlier error text is gone.
    QCOMPARE(screen_->customerTable()->shownMessage(), QString());
    QCOMPARE(rows()->rowCount(), 3);
  }
};

// Supplies main() and runs the private slots. The test class is declared in this source file, so
// the generated moc code has to be included after it.
QTEST_MAIN(CustomerScreenTest)
#include "customer_screen_uitest.moc"

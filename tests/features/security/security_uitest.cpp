// The owner PIN and the cashiers through the keyboard: no PIN means no
// question anywhere; a PIN set in "Keamanan" guards the back office, which
// stays open until the cashier screen is shown again or five minutes pass
// without input; wrong PINs count down a wait; a change of cashier (F4)
// keeps the held cart with the till and the next sale names the new cashier.

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <chrono>

#include "core/database/app_database.h"
#include "core/platform/printing.h"
#include "core/widgets/access_guard.h"
#include "core/widgets/floating_field.h"
#include "features/inventory/services/inventory_service.h"
#include "features/pos/pos_ui_helpers.h"
#include "features/pos/services/sales_service.h"
#include "features/pos/widgets/held_sales_dialog.h"
#include "features/reports/screens/report_screen.h"
#include "features/security/services/security_service.h"
#include "features/security/widgets/pin_dialogs.h"
#include "features/security/widgets/security_guard.h"
#include "features/security/widgets/security_panel.h"
#include "features/settings/screens/settings_screen.h"
#include "features/shell/widgets/key_chip.h"
#include "features/till/widgets/ticket_view.h"
#include "features/till/widgets/till_dialogs.h"
#include "shared/sale/sale_cashier.h"
#include "support/accessibility_check.h"
#include "support/temp_dir.h"
#include "support/ui_support.h"

using namespace dagamo;
using namespace dagamo::test;

namespace {

enum Menu { kKasir, kBarang, kStok, kPembelian, kPelanggan, kLaporan, kPengaturan };

// Types into the focused field, then Enter.
void typeAndEnter(const QString& text) {
  type(text);
  press(Qt::Key_Return);
}

QString errorText(QWidget* dialog) { return static_cast<FormDialog*>(dialog)->errorLabel()->text(); }

// The receipt printer, keeping the names of the jobs it was given.
class CapturingPrinter : public PrintingPlugin {
 public:
  std::vector<PrinterInfo> listPrinters() override { return {{"Thermal", true}}; }
  bool printPdf(const std::string&, const std::string&, const std::string& jobName) override {
    jobs.push_back(jobName);
    return true;
  }
  std::vector<std::string> jobs;
};

}  // namespace

class SecurityUiTest : public QObject {
  Q_OBJECT
  TempDir home_;
  std::chrono::system_clock::time_point now_ = std::chrono::system_clock::time_point(std::chrono::hours(500'000));
  std::unique_ptr<SecurityService> service_;
  std::unique_ptr<SecurityGuard> guard_;
  std::unique_ptr<PosShellScreen> shell_;

  void advance(std::chrono::seconds by) { now_ += by; }

 private slots:
  void initTestCase() {
    home_.useAsHome();
    initUiTestEnvironment();
  }

  void init() {
    auto& database = AppDatabase::instance();
    database.ensureTable(Table::SecurityState);
    database.ensureTable(Table::Cashiers);
    database.database().exec("DELETE FROM security_state; DELETE FROM cashiers");
    setDutyCashier(std::nullopt);
    service_ = std::make_unique<SecurityService>(database, PinHashLimits::minimum(), [this] { return now_; });
    guard_ = std::make_unique<SecurityGuard>(*service_);
    registerAccessGuard(guard_.get());
  }

  void cleanup() {
    shell_.reset();
    registerAccessGuard(nullptr);
    guard_.reset();
    service_.reset();
    setDutyCashier(std::nullopt);
  }

  void withoutAPinNothingAsks() {
    shell_ = openShell();
    QVERIFY(!shell_->keyChip("F4")->isVisible());
    for (int screen : {kBarang, kStok, kPembelian, kPelanggan, kLaporan, kPengaturan, kKasir}) {
      QVERIFY2(!modalOpens(
                   "", [&] { shell_->onMenuSelected(screen); }, 100),
               qPrintable(QString::number(screen)));
      QCOMPARE(shell_->selectedIndex(), screen);
    }
    // F4 changes no cashier where there are none; the voids and the day close go on without a word.
    QVERIFY(!modalOpens(
        "", [] { press(Qt::Key_F4); }, 100));
    QVERIFY(ownerStepAllowed(shell_.get(), "menutup kasir"));
    QVERIFY(!dutyCashier());
  }

  void aPinSetInKeamananGuardsTheBackOffice() {
    shell_ = openShell();
    press(Qt::Key_7, Qt::AltModifier);
    QCOMPARE(shell_->selectedIndex(), int(kPengaturan));
    auto* settings = qobject_cast<SettingsScreen*>(shell_->activeScreen());
    QVERIFY(settings && settings->securityButton());

    QString recoveryCode;
    onModal("securityPanel", [&](QWidget* dialog) {
      auto* panel = static_cast<SecurityPanel*>(dialog);
      QVERIFY(panel->findChild<QLabel*>("securityNote")->text().contains("tidak melindungi data"));
      QVERIFY(!panel->addCashierButton()->isEnabled());  // cashiers need an owner PIN first
      QVERIFY2(controlsWithoutName(panel).isEmpty(), qPrintable(controlsWithoutName(panel).join(", ")));
      onModal("ownerPinForm", [&](QWidget* form) {
        typeAndEnter("12");  // too short: refused in the form's red line
        QTRY_COMPARE(errorText(form), QStringLiteral("PIN harus 4 sampai 8 angka."));
        qobject_cast<QLineEdit*>(QApplication::focusWidget())->clear();
        type("2468");
        press(Qt::Key_Tab);
        onModal("recoveryCodeDialog", [&](QWidget* shown) {
          recoveryCode = shown->findChild<QLabel*>("recoveryCode")->text();
          press(Qt::Key_Return);
        });
        typeAndEnter("2468");
      });
      panel->setPinButton()->setFocus();
      press(Qt::Key_Return);
      QTRY_VERIFY(service_->ownerPinSet());
      QCOMPARE(panel->setPinButton()->text(), QStringLiteral("Ganti PIN Pemilik"));
      QVERIFY(panel->addCashierButton()->isEnabled());
      panel->saveButton()->setFocus();
      press(Qt::Key_Return);
    });
    settings->securityButton()->setFocus();
    press(Qt::Key_Return);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QVERIFY(QRegularExpression("^[A-Z2-9]{4}-[A-Z2-9]{4}-[A-Z2-9]{4}$").match(recoveryCode).hasMatch());

    // The owner who set it stays in the back office; the cashier screen closes it.
    QVERIFY(!modalOpens(
        "", [] { press(Qt::Key_2, Qt::AltModifier); }, 100));
    QCOMPARE(shell_->selectedIndex(), int(kBarang));
    press(Qt::Key_1, Qt::AltModifier);
    QCOMPARE(shell_->selectedIndex(), int(kKasir));

    // Esc keeps the till.
    onModal("ownerPinDialog", [](QWidget*) { press(Qt::Key_Escape); });
    press(Qt::Key_6, Qt::AltModifier);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QCOMPARE(shell_->selectedIndex(), int(kKasir));

    // A wrong PIN is refused and cleared; the right one opens Laporan, and the
    // other back-office screens follow without a question.
    onModal("ownerPinDialog", [&](QWidget* dialog) {
      QVERIFY2(controlsWithoutName(dialog).isEmpty(), qPrintable(controlsWithoutName(dialog).join(", ")));
      typeAndEnter("1111");
      QTRY_COMPARE(errorText(dialog), QStringLiteral("PIN salah."));
      QCOMPARE(static_cast<OwnerPinDialog*>(dialog)->pinField()->text(), QString());
      typeAndEnter("2468");
    });
    press(Qt::Key_6, Qt::AltModifier);
    QTRY_COMPARE(shell_->selectedIndex(), int(kLaporan));
    QVERIFY(!modalOpens(
        "", [] { press(Qt::Key_3, Qt::AltModifier); }, 100));
    QCOMPARE(shell_->selectedIndex(), int(kStok));
  }

  void wrongPinsCountDownBeforeTheNextTry() {
    service_->setOwnerPin("2468", "2468");
    service_->closeBackOffice();
    shell_ = openShell();
    QString afterFifth;
    QString later;
    QString freed;
    onModal("ownerPinDialog", [&](QWidget* dialog) {
      for (int i = 0; i < 5; ++i) typeAndEnter("0000");
      afterFifth = errorText(dialog);
      // Even the right PIN is not taken while the wait runs.
      typeAndEnter("2468");
      advance(std::chrono::seconds(12));
      QTest::qWait(1100);  // the countdown's tick
      later = errorText(dialog);
      advance(std::chrono::seconds(18));
      QTest::qWait(1100);
      freed = errorText(dialog);
      typeAndEnter("2468");
    });
    press(Qt::Key_2, Qt::AltModifier);
    QTRY_COMPARE(shell_->selectedIndex(), int(kBarang));
    QCOMPARE(afterFifth, QStringLiteral("PIN salah. Terlalu banyak PIN salah. Coba lagi dalam 30 detik."));
    QCOMPARE(later, QStringLiteral("Terlalu banyak PIN salah. Coba lagi dalam 18 detik."));
    QCOMPARE(freed, QString());
    QCOMPARE(service_->failedTries(), 0);
  }

  void theRecoveryCodeSetsAForgottenPin() {
    const std::string code = *service_->setOwnerPin("2468", "2468");
    service_->closeBackOffice();
    CapturingPrinter printer;
    registerPrintingPlugin(&printer);
    shell_ = openShell();
    QString newCode;
    onModal("ownerPinDialog", [&](QWidget* dialog) {
      onModal("recoveryDialog", [&](QWidget* recovery) {
        type("AAAA-BBBB-CCCC");  // a wrong code counts as a wrong PIN
        press(Qt::Key_Tab);
        type("1357");
        press(Qt::Key_Tab);
        typeAndEnter("1357");
        QTRY_COMPARE(errorText(recovery), QStringLiteral("Kode pemulihan salah."));
        recovery->findChild<QLineEdit*>("recoveryCodeField")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        type(QString::fromStdString(code).toLower());
        press(Qt::Key_Tab);
        type("1357");
        press(Qt::Key_Tab);
        onModal("recoveryCodeDialog", [&](QWidget* shown) {
          newCode = shown->findChild<QLabel*>("recoveryCode")->text();
          static_cast<RecoveryCodeDialog*>(shown)->printButton()->setFocus();
          press(Qt::Key_Return);  // printed on the receipt printer
          static_cast<FormDialog*>(shown)->saveButton()->setFocus();
          press(Qt::Key_Return);
        });
        typeAndEnter("1357");
      });
      static_cast<OwnerPinDialog*>(dialog)->forgotButton()->setFocus();
      press(Qt::Key_Return);
    });
    press(Qt::Key_2, Qt::AltModifier);
    // The owner who set the new PIN goes on to Barang.
    QTRY_COMPARE(shell_->selectedIndex(), int(kBarang));
    registerPrintingPlugin(nullptr);
    QVERIFY(!newCode.isEmpty() && newCode != QString::fromStdString(code));
    QCOMPARE(printer.jobs, std::vector<std::string>{"Kode Pemulihan PIN"});
    service_->closeBackOffice();
    QVERIFY(!service_->checkOwnerPin("2468").accepted());
    QVERIFY(service_->checkOwnerPin("1357").accepted());
  }

  void fiveMinutesWithoutInputCloseTheBackOffice() {
    service_->setOwnerPin("2468", "2468");
    shell_ = openShell();
    press(Qt::Key_5, Qt::AltModifier);  // opened by the owner who just set the PIN
    QCOMPARE(shell_->selectedIndex(), int(kPelanggan));

    // Input keeps it open.
    advance(std::chrono::seconds(kBackOfficeIdleSeconds - 10));
    press(Qt::Key_Tab);
    advance(std::chrono::seconds(kBackOfficeIdleSeconds - 10));
    QVERIFY(!modalOpens(
        "", [&] { shell_->checkBackOfficeLock(); }, 100));

    // Five minutes without input: the owner PIN keeps the screen ...
    advance(std::chrono::seconds(kBackOfficeIdleSeconds));
    onModal("ownerPinDialog", [](QWidget*) { typeAndEnter("2468"); });
    shell_->checkBackOfficeLock();
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QCOMPARE(shell_->selectedIndex(), int(kPelanggan));

    // ... and Esc goes back to the cashier.
    advance(std::chrono::seconds(kBackOfficeIdleSeconds));
    onModal("ownerPinDialog", [](QWidget*) { press(Qt::Key_Escape); });
    shell_->checkBackOfficeLock();
    QTRY_COMPARE(shell_->selectedIndex(), int(kKasir));
    // The clock's own tick asks too (no call from the test).
    QTRY_VERIFY(shell_->posScreen()->searchInput()->hasFocus());  // as a person sees the till first
    onModal("ownerPinDialog", [](QWidget*) { typeAndEnter("2468"); });
    press(Qt::Key_5, Qt::AltModifier);
    QTRY_COMPARE(shell_->selectedIndex(), int(kPelanggan));
    advance(std::chrono::seconds(kBackOfficeIdleSeconds));
    QVERIFY(modalOpens(
        "ownerPinDialog", [] {}, 1500));
  }

  void aChangeOfCashierKeepsTheHeldCart() {
    service_->setOwnerPin("2468", "2468");
    const Cashier sari = service_->addCashier("Sari", "1111", "1111");
    const Cashier budi = service_->addCashier("Budi", "2222", "2222");
    service_->closeBackOffice();

    // At start: "Siapa yang bertugas?" cannot be dismissed; a wrong PIN names neither part.
    onModal("dutyDialog", [&](QWidget* dialog) {
      auto* duty = static_cast<DutyDialog*>(dialog);
      QCOMPARE(duty->windowTitle(), QStringLiteral("Siapa yang bertugas?"));
      QCOMPARE(duty->nameBox()->count(), 3);  // Budi, Sari, Pemilik
      QVERIFY2(controlsWithoutName(duty).isEmpty(), qPrintable(controlsWithoutName(duty).join(", ")));
      press(Qt::Key_Escape);
      QVERIFY(duty->isVisible());
      duty->nameBox()->setFocus();
      press(Qt::Key_Down);  // Budi -> Sari
      QCOMPARE(duty->nameBox()->currentText(), QStringLiteral("Sari"));
      press(Qt::Key_Tab);
      typeAndEnter("2222");
      QTRY_COMPARE(errorText(dialog), QStringLiteral("Nama atau PIN salah."));
      typeAndEnter("1111");
    });
    shell_ = openShell();
    QTRY_COMPARE(dutyCashier(), (SaleCashier{sari.id, "Sari"}));
    QVERIFY(shell_->keyChip("F4")->isVisible());
    QCOMPARE(shell_->keyChip("F4")->label(), QStringLiteral("Kasir: Sari"));

    AppDatabase::instance().ensureTable(Table::HeldSales);
    AppDatabase::instance().ensureTable(Table::HeldSaleItems);
    AppDatabase::instance().database().exec("DELETE FROM held_sale_items; DELETE FROM held_sales");
    scan(*shell_, "IG001");
    press(Qt::Key_F10);  // held
    QCOMPARE(cartRows(*shell_), 0);
    scan(*shell_, "AQ001");  // and one in the cart

    onModal("dutyDialog", [&](QWidget*) {
      // The keyboard starts on the names; Budi is first.
      press(Qt::Key_Tab);
      typeAndEnter("2222");
    });
    shell_->posScreen()->searchInput()->setFocus();
    press(Qt::Key_F4);
    QTRY_COMPARE(dutyCashier(), (SaleCashier{budi.id, "Budi"}));
    QCOMPARE(shell_->keyChip("F4")->label(), QStringLiteral("Kasir: Budi"));
    QCOMPARE(cartRows(*shell_), 1);
    QCOMPARE(queryNumber("SELECT COUNT(*) FROM held_sales"), 1LL);
    // The receipt of the sale in the cart names the new cashier.
    QCOMPARE(shell_->posScreen()->state().buildCurrentReceiptData().cashier, (SaleCashier{budi.id, "Budi"}));

    // A cashier's PIN does not open the back office.
    QVERIFY(modalOpens("ownerPinDialog", [] { press(Qt::Key_2, Qt::AltModifier); }));
    QCOMPARE(shell_->selectedIndex(), int(kKasir));

    // The owner removes Budi while he is on duty: back at the till, the question comes at once.
    onModal("ownerPinDialog", [](QWidget*) { typeAndEnter("2468"); });
    press(Qt::Key_7, Qt::AltModifier);
    QTRY_COMPARE(shell_->selectedIndex(), int(kPengaturan));
    service_->removeCashier(budi.id);
    QVERIFY(!dutyCashier());
    onModal("dutyDialog", [](QWidget*) {
      press(Qt::Key_Tab);  // Sari is first now
      typeAndEnter("1111");
    });
    press(Qt::Key_1, Qt::AltModifier);
    QTRY_COMPARE(dutyCashier(), (SaleCashier{sari.id, "Sari"}));
    QCOMPARE(shell_->keyChip("F4")->label(), QStringLiteral("Kasir: Sari"));

    // F4 on a back-office screen: the cashier's screen first, then the question with the keyboard.
    QTRY_VERIFY(shell_->posScreen()->searchInput()->hasFocus());
    onModal("ownerPinDialog", [](QWidget*) { typeAndEnter("2468"); });
    press(Qt::Key_2, Qt::AltModifier);
    QTRY_COMPARE(shell_->selectedIndex(), int(kBarang));
    bool asked = false;
    bool namesHadTheKeyboard = false;
    onModal("dutyDialog", [&](QWidget* dialog) {
      asked = true;
      namesHadTheKeyboard = static_cast<DutyDialog*>(dialog)->nameBox()->hasFocus();
      press(Qt::Key_Tab);
      typeAndEnter("1111");
    });
    press(Qt::Key_F4);
    QTRY_VERIFY(asked);
    QTRY_VERIFY(!QApplication::activeModalWidget() && dutyCashier());
    QCOMPARE(shell_->selectedIndex(), int(kKasir));
    QVERIFY(namesHadTheKeyboard);
    QCOMPARE(dutyCashier()->name, std::string("Sari"));
  }

  void theDayCloseAsksForThePinAndTheXReportShowsEachCashiersShare() {
    service_->setOwnerPin("2468", "2468");
    service_->closeBackOffice();
    shell_ = openShell();
    auto& database = AppDatabase::instance().database();
    database.exec("DELETE FROM sale_items; DELETE FROM sales");
    const ProductModel noodles = InventoryService::instance().getAllProducts("IG001").at(0);
    int number = 0;
    for (const char* name : {"Sari", "Sari", "Budi"}) {
      CartItem line;
      line.product_id = noodles.id;
      line.product_name = noodles.name;
      line.selected_unit = noodles.units.at(0);
      line.price = 3500;
      SaleRequest sale;
      sale.invoice_no = "TRX-X" + std::to_string(++number);
      sale.created_at = LocalDateTime::now();
      sale.items = {line};
      sale.subtotal = sale.grand_total = sale.pay_amount = 3500;
      sale.cashier = SaleCashier{std::nullopt, name};
      SalesService::instance().saveSaleTransaction(sale);
    }

    QString whole;
    QString sari;
    onModal("xReportDialog", [&](QWidget* dialog) {
      auto* report = qobject_cast<XReportDialog*>(dialog);
      QVERIFY(report->cashierBox());
      whole = report->ticketView()->lines().join("\n");
      report->cashierBox()->setFocus();
      press(Qt::Key_Down);
      press(Qt::Key_Down);  // Semua Kasir -> Budi -> Sari
      sari = report->ticketView()->lines().join("\n");
      press(Qt::Key_Escape);
    });
    runXReport(shell_.get());
    QVERIFY2(whole.contains("Jumlah Transaksi | 3") && !whole.contains("Kasir |"), qPrintable(whole));
    QVERIFY2(sari.contains("Kasir | Sari") && sari.contains("Jumlah Transaksi | 2"), qPrintable(sari));

    // The sales history shows one cashier's sales.
    onModal("ownerPinDialog", [](QWidget*) { typeAndEnter("2468"); });
    press(Qt::Key_6, Qt::AltModifier);
    QTRY_COMPARE(shell_->selectedIndex(), int(kLaporan));
    auto* reports = qobject_cast<ReportScreen*>(shell_->activeScreen());
    QTRY_VERIFY(!reports->isLoading());
    QCOMPARE(reports->sales().size(), size_t(3));
    QVERIFY(reports->cashierBox());
    reports->cashierBox()->setFocus();
    press(Qt::Key_Down);  // Semua Kasir -> Budi
    QTRY_VERIFY(!reports->isLoading() && reports->sales().size() == 1);
    QCOMPARE(reports->sales().at(0).invoice_no, std::string("TRX-X3"));
    press(Qt::Key_1, Qt::AltModifier);
    QCOMPARE(shell_->selectedIndex(), int(kKasir));

    // Tutup Kasir is the owner's: closing the PIN prompt leaves the till as it was.
    QStringList opened;
    onModal("", [&](QWidget* dialog) { opened << dialog->objectName(); });
    runCloseTill(shell_.get());
    QCOMPARE(opened, QStringList{"ownerPinDialog"});
  }
};

QTEST_MAIN(SecurityUiTest)
#include "security_uitest.moc"

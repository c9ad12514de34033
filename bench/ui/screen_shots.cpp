// Not a timing: renders the reports and settings screens, and their main
// dialogs, as the shell shows them on a small shop's data, for the README.
// Runs on any Qt platform; under Xvfb it shows what a real display shows.
//
// Run: build/bench/ui/screen_shots OUT_DIR [WIDTHxHEIGHT]    (default 1280x720)
// Writes OUT_DIR/screen-laporan.png, screen-laporan-detail.png,
// screen-pengaturan.png, screen-pengaturan-restore.png, and the progress
// dialogs of a backup and a restore (held at their first report, then
// cancelled): screen-pengaturan-backup-progress.png,
// screen-pengaturan-restore-progress.png.

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "core/database/app_database.h"
#include "core/database/row.h"
#include "core/platform/printing.h"
#include "core/utils/date_time.h"
#include "core/widgets/record_table_view.h"
#include "features/reports/screens/report_screen.h"
#include "features/settings/screens/settings_screen.h"
#include "features/settings/services/settings_service.h"
#include "features/settings/widgets/database_copy_progress.h"
#include "features/shell/screens/pos_shell_screen.h"
#include "features/shell/widgets/pos_header.h"
#include "support/temp_dir.h"
#include "support/ui_support.h"

using namespace dagamo;

namespace {

// Fills an empty shop database with one fixed day of sales, opens the shell on it, and saves
// pictures of two of its screens and their dialogs. The data, the clock and the printer list are
// set before the shell is built, so its screens find them in place. Each dialog picture is armed
// first, as a polling timer, and only then is the dialog opened; the timer fires inside the
// dialog's own event loop, takes the picture and closes it, which lets main go on.
SQLite::Database& db() { return AppDatabase::instance().database(); }

// The printers of the till: one with a long name, to show how the drop-down cuts it.
class TillPrinters : public PrintingPlugin {
 public:
  std::vector<PrinterInfo> listPrinters() override {
    return {{"EPSON TM-T82X Receipt Printer (USB001) Kasir Depan", true}, {"POS-58 Thermal", false}};
  }
  // Reports success without printing, so nothing here reaches a real printer.
  bool printPdf(const std::string&, const std::string&, const std::string&) override { return true; }
};

// A morning and an afternoon of a small grocery: cash sales, two on account,
// one with a discount, one with a product deleted since.
void fillSales() {
  // Returns the new row's id, which the sale lines below refer to. Only a cost price is stored
  // here; selling prices stand in the lines.
  const auto product = [](const char* code, const char* name, double cost) {
    return insertRow(
        db(), "products",
        {{"code", code}, {"name", name}, {"base_unit", "pcs"}, {"stock_base", 200.0}, {"cost_price", cost}});
  };
  const int64_t indomie = product("IG001", "Indomie Goreng", 2600);
  const int64_t beras = product("BR005", "Beras Pandan Wangi 5 kg", 62000);
  const int64_t gula = product("GL001", "Gula Pasir 1 kg", 14500);
  const int64_t minyak = product("MG002", "Minyak Goreng Sania 2 L", 33000);
  const int64_t teh = product("TH010", "Teh Celup Sariwangi isi 25", 5200);
  const int64_t sabun = product("SB003", "Sabun Lifebuoy 85 g", 2900);
  const int64_t sari = insertRow(db(), "customers", {{"name", "Bu Sari (Warung Sari)"}});
  const int64_t joko = insertRow(db(), "customers", {{"name", "Pak Joko"}});
  // qty counts `unit`, price is for one such unit, and conversion is the base pieces in it:
  // {indomie, "karton", 40, 2, 120000} is 2 cartons, 80 pieces, for 240000.
  struct Line {
    int64_t product;
    const char* unit;
    double conversion;
    double qty;
    double price;
  };
  // `time` must be HH:mm:ss, as it is pasted into an ISO timestamp. `pay` is used for TUNAI sales
  // only.
  struct Sale {
    const char* time;
    std::optional<int64_t> customer;
    const char* method;
    double discount;
    double pay;
    std::vector<Line> lines;
  };
  const std::vector<Sale> sales = {
      {"07:42:10", std::nullopt, "TUNAI", 0, 50000, {{indomie, "pcs", 1, 5, 3500}, {teh, "pcs", 1, 1, 6500}}},
      {"08:15:33", sari, "KASBON", 0, 0, {{indomie, "karton", 40, 2, 120000}, {gula, "pcs", 1, 10, 17000}}},
      {"09:03:27", std::nullopt, "TUNAI", 0, 100000, {{beras, "karung", 1, 1, 72000}, {sabun, "pcs", 1, 3, 3500}}},
      {"10:26:05",
       joko,
       "TUNAI",
       5000,
       250000,
       {{minyak, "pcs", 1, 2, 38000},
        {gula, "pcs", 1, 3, 17000},
        {indomie, "pak", 5, 4, 17000},
        {teh, "pcs", 1, 2, 6500},
        {sabun, "pcs", 1, 4, 3500}}},
      {"11:48:51", std::nullopt, "TUNAI", 0, 20000, {{indomie, "pcs", 1, 3, 3500}, {sabun, "pcs", 1, 2, 3500}}},
      {"13:10:19", joko, "KASBON", 0, 0, {{beras, "karung", 1, 2, 72000}, {minyak, "pcs", 1, 1, 38000}}},
      {"14:32:44", std::nullopt, "TUNAI", 2000, 50000, {{teh, "pcs", 1, 4, 6500}, {gula, "pcs", 1, 1, 17000}}},
      {"15:57:02", std::nullopt, "TUNAI", 0, 10000, {{indomie, "pcs", 1, 2, 3500}}},
  };
  // Read once, so all sales share a date. main has already fixed the clock at 16:20:05, later than
  // the last sale at 15:57:02.
  const LocalDateTime today = LocalDateTime::now();
  for (const Sale& sale : sales) {
    double subtotal = 0;
    for (const Line& line : sale.lines) subtotal += line.qty * line.price;
    const double total = subtotal - sale.discount;
    const std::string at = today.format("yyyy-MM-dd") + "T" + sale.time + ".000";
    const auto stamp = LocalDateTime::parseIso(at);
    const bool cash = std::string(sale.method) == "TUNAI";
    Row row;
    // The number is the sale's time to the second: 07:42:10 on 8 December 2026 gives
    // TRX-261208074210. Two sales at the same second would get the same number.
    row["invoice_no"] = "TRX-" + stamp->format("yyMMddHHmmss");
    row["created_at"] = at;
    row["customer_id"] = sale.customer ? Value{*sale.customer} : Value{};
    row["subtotal"] = subtotal;
    row["discount_value"] = sale.discount;
    row["grand_total"] = total;
    row["pay_amount"] = cash ? sale.pay : 0.0;
    // The 10:26:05 sale has lines worth 222000, less 5000 is 217000, and 250000 paid gives 33000
    // change. A sale on account gets 0 here; the subtraction would give it a negative change.
    row["change_amount"] = cash ? sale.pay - total : 0.0;
    row["payment_method"] = std::string(sale.method);
    row["points_earned"] = int64_t{0};
    row["note"] = std::string();
    // The sale goes in before its lines because they need its id.
    const int64_t id = insertRow(db(), "sales", row);
    for (const Line& line : sale.lines)
      insertRow(db(), "sale_items",
                {{"sale_id", id},
                 {"product_id", line.product},
                 {"unit_name", line.unit},
                 {"conversion_qty", line.conversion},
                 {"qty", line.qty},
                 {"unit_price", line.price},
                 {"discount", 0.0},
                 {"subtotal", line.qty * line.price}});
  }
  // Bu Sari's 08:15:33 sale on account is 410000, so this later payment leaves 260000 of it.
  Row payment;
  payment["customer_id"] = sari;
  payment["paid_at"] = today.format("yyyy-MM-dd") + "T12:05:00.000";
  payment["amount"] = 150000.0;
  payment["note"] = std::string("Cicilan Kasbon");
  insertRow(db(), "debt_payments", payment);
  // Must stay last: the sale lines above are inserted with this product's id.
  db().exec("DELETE FROM products WHERE code = 'SB003'");
}

// Waits with the event loop running, so painting, timers and loading go on; a plain sleep would
// freeze them.
void settle(int ms = 400) { QTest::qWait(ms); }

bool save(QWidget* widget, const QString& path) {
  const bool ok = widget->grab().save(path);
  std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(path));
  return ok;
}

// Grabs the next modal dialog once it shows, then closes it.
void grabNextDialog(const QString& path, const std::function<void(QWidget*)>& prepare = {}) {
  // Not tied to any dialog: if none appears, the timer goes on polling and takes whichever modal
  // dialog comes up later.
  auto* poll = new QTimer();
  QObject::connect(poll, &QTimer::timeout, [poll, path, prepare] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) return;
    // Stopped before settle(), which runs the event loop: a timer still ticking every 20 ms would
    // enter this handler again for the same dialog.
    poll->stop();
    poll->deleteLater();
    settle();
    if (prepare) prepare(modal);
    // Gives what `prepare` changed time to be painted before the picture is taken.
    settle(200);
    save(modal, path);
    modal->close();
  });
  poll->start(20);
}

// Runs `act` on the next modal dialog named `name` once it shows.
void onDialog(const QString& name, const std::function<void(QWidget*)>& act) {
  auto* poll = new QTimer();
  QObject::connect(poll, &QTimer::timeout, [poll, name, act] {
    QWidget* modal = QApplication::activeModalWidget();
    // The name check lets two of these wait at once, as for the restore below, without one taking
    // the other's dialog.
    if (!modal || !modal->isVisible() || modal->objectName() != name) return;
    poll->stop();
    poll->deleteLater();
    act(modal);
  });
  poll->start(20);
}

// The progress dialog once its bar has moved, then closed (which cancels the copy).
void grabProgress(const QString& path) {
  onDialog("progressTaskDialog", [path](QWidget* dialog) {
    auto* bar = dialog->findChild<QProgressBar*>("progressTaskBar");
    // Gives up after about 5 seconds (250 waits of 20 ms) and takes the picture anyway. Without a
    // bar the loop is skipped.
    for (int i = 0; bar && bar->value() == 0 && i < 250; ++i) QTest::qWait(20);
    settle();
    save(dialog, path);
    dialog->close();
  });
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s OUT_DIR [WIDTHxHEIGHT]\n", argv[0]);
    return 2;
  }
  const QDir out(QString::fromLocal8Bit(argv[1]));
  QSize size(1280, 720);
  if (argc > 2) {
    // Anything that does not split into two parts at a small x, such as "1280" or "1280X720",
    // keeps the default size.
    const QStringList parts = QString::fromLatin1(argv[2]).split('x');
    if (parts.size() == 2) size = QSize(parts[0].toInt(), parts[1].toInt());
  }
  dagamo::test::TempDir home;
  // Comes before the test environment is set up, so that a home directory looked up there is the
  // temporary one.
  home.useAsHome();
  dagamo::test::initUiTestEnvironment();
  setClockForTesting([] { return LocalDateTime{2026, 12, 8, 16, 20, 5}; });
  // Registered by pointer, so it must outlive the shell; being declared earlier in main, it is
  // destroyed later.
  TillPrinters printers;
  registerPrintingPlugin(&printers);

  StoreSettingsModel store;
  store.store_name = "Toko Berkah Jaya";
  store.store_address = "Jl. Mawar No. 123, Sleman";
  store.store_phone = "0812-2750-1188";
  store.default_printer_name = "EPSON TM-T82X Receipt Printer (USB001) Kasir Depan";
  SettingsService::instance().saveSettings(store);
  fillSales();

  PosShellScreen shell;
  shell.resize(size);
  shell.show();
  if (!QTest::qWaitForWindowExposed(&shell)) std::fprintf(stderr, "window not exposed\n");
  shell.activateWindow();
  settle(600);

  shell.onMenuSelected(5);
  // Null if entry 5 opens some other screen; the shell is still saved, but the detail dialog is
  // skipped.
  auto* reports = qobject_cast<ReportScreen*>(shell.activeScreen());
  while (reports && reports->isLoading()) QTest::qWait(20);
  settle();
  bool ok = save(&shell, out.filePath("screen-laporan.png"));
  if (reports) {
    // Counts from the newest sale: 15:57, 14:32, 13:10, 11:48, then 10:26 at index 4. A later sale
    // added to fillSales would shift it.
    const int row = 4;  // the sale with a discount and five lines
    grabNextDialog(out.filePath("screen-laporan-detail.png"));
    reports->_openInvoiceDetail(reports->sales()[row]);
  }

  shell.onMenuSelected(6);
  settle();
  // save() stands first so that this picture is written even when the earlier one failed. Only
  // these two shell pictures decide the exit code; dialog results are just printed.
  ok = save(&shell, out.filePath("screen-pengaturan.png")) && ok;
  if (auto* settings = qobject_cast<SettingsScreen*>(shell.activeScreen())) {
    grabNextDialog(out.filePath("screen-pengaturan-restore.png"), [](QWidget* dialog) {
      if (auto* field = dialog->findChild<QLineEdit*>("restorePathField")) {
        field->setText("/media/flashdisk/backup_dagamo_20261201.db");
        if (QPushButton* button = dialog->findChild<QPushButton*>("saveButton")) button->click();
      }
    });
    settings->_openRestoreDialog();

    // The copies wait at their first report until the dialog is closed.
    setCopyProgressHookForTesting([](double, const std::atomic<bool>& cancel) {
      // Ends by itself after 20000 sleeps of 1 ms, at least 20 seconds, so a copy that is never
      // cancelled does not hang the run.
      for (int i = 0; !cancel.load() && i < 20000; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    // Makes a backup under the temporary home, whose path the restore dialog is given further
    // down.
    const std::string backup = SettingsService::instance().backupDatabase((home.path() / "cadangan").string());
    grabProgress(out.filePath("screen-pengaturan-backup-progress.png"));
    settings->backupButton()->click();
    grabProgress(out.filePath("screen-pengaturan-restore-progress.png"));
    // Two timers now wait: this one starts the restore from its dialog, and the one armed just
    // before takes the progress dialog that follows. `backup` is held by reference, so the dialog
    // must come up before this block ends.
    onDialog("restoreDialog", [&backup](QWidget* dialog) {
      if (auto* field = dialog->findChild<QLineEdit*>("restorePathField"))
        field->setText(QString::fromStdString(backup));
      if (QPushButton* button = dialog->findChild<QPushButton*>("saveButton")) button->click();
    });
    settings->_openRestoreDialog();
    setCopyProgressHookForTesting(nullptr);
  }
  setClockForTesting(nullptr);
  return ok ? 0 : 1;
}

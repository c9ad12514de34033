// The till from the shell, by keyboard: F9 opens the till's menu; open the
// till with its opening cash, sell, read the X, close by denomination (a
// refused count keeps what was typed), then the printed Z read back from its
// PDF (texts and page width) in the narrow and, reprinted from the list of
// closes, the wide paper form.

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <array>
#include <cstdio>
#include <fstream>
#include <memory>

#include "core/platform/printing.h"
#include "core/widgets/floating_field.h"
#include "core/widgets/record_table_view.h"
#include "core/widgets/segmented_choice.h"
#include "features/pos/pos_ui_helpers.h"
#include "features/printer/widgets/receipt_preview_dialog.h"
#include "features/settings/services/settings_service.h"
#include "features/shell/widgets/key_chip.h"
#include "features/till/services/till_service.h"
#include "features/till/widgets/ticket_view.h"
#include "features/till/widgets/till_dialogs.h"
#include "support/accessibility_check.h"
#include "support/temp_dir.h"
#include "support/ui_support.h"

using namespace dagamo;
using namespace dagamo::test;

namespace {

// Stands in for a real printer: each print call is kept as PDF bytes and a job name and reported
// as done, so the reprint test can read back what would have reached the paper. The first test
// takes its Z from the preview dialog instead.
class CapturingPrinter : public PrintingPlugin {
 public:
  std::vector<PrinterInfo> listPrinters() override { return {{"Thermal", true}}; }
  bool printPdf(const std::string&, const std::string& pdf, const std::string& jobName) override {
    documents.push_back(pdf);
    jobs.push_back(jobName);
    return true;
  }
  std::vector<std::string> documents;
  std::vector<std::string> jobs;
};

// Returns what the command writes to standard output. If the pipe can't be opened the result is
// empty, and the exit status is dropped, so a tool that fails shows up later as text missing from
// the PDF checks.
std::string run(const std::string& command) {
  // pclose is the deleter, which unique_ptr skips for a null pipe.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string out;
  std::array<char, 4096> buffer;
  size_t n;
  while (pipe && (n = fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0) out.append(buffer.data(), n);
  return out;
}

struct PdfRead {
  QString text;      // pdftotext -layout
  QString pageSize;  // pdfinfo's "Page size" line
};

// Both tools read from a file, so the bytes are written out first. The layout option keeps a label
// and its amount on one row, and the final dash sends the text to standard output.
PdfRead readPdf(const std::string& bytes, const std::filesystem::path& path) {
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before pdftotext opens it.
  std::ofstream(path, std::ios::binary) << bytes;
  PdfRead read;
  read.text = QString::fromStdString(run("pdftotext -layout '" + path.string() + "' -"));
  for (const QString& line : QString::fromStdString(run("pdfinfo '" + path.string() + "'")).split('\n'))
    if (line.startsWith("Page size:")) read.pageSize = line.mid(10).trimmed();
  return read;
}

// Runs `handle` on the next popup menu once it shows.
void onMenu(std::function<void(QMenu*)> handle) {
  // Call this before the key press that opens the menu: the timer has to be running by then, and
  // the tests read what the handler collected right after that press.
  auto* poll = new QTimer();
  // Shared, because the lambda still needs the clock after onMenu has returned.
  auto clock = std::make_shared<QElapsedTimer>();
  clock->start();
  QObject::connect(poll, &QTimer::timeout, [poll, clock, handle] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu || !menu->isVisible()) {
      // Gives up after five seconds, so that a poll whose menu failed to show doesn't answer a
      // later one.
      if (clock->elapsed() > 5000) poll->deleteLater();
      return;
    }
    // Stopped before the handler runs, since the wait below processes events and a further tick
    // would handle the same menu twice. The timer owns this running lambda, hence deleteLater and
    // not delete.
    poll->stop();
    poll->deleteLater();
    QTRY_VERIFY(menu->activeAction());  // the keyboard starts on the first useful entry
    handle(menu);
    // A failed check leaves just the handler, perhaps with the menu still open; closing it here
    // lets the test go on and fail by its own checks.
    if (menu->isVisible()) menu->close();
  });
  poll->start(5);
}

QString texts(const QStringList& lines) { return lines.join("\n"); }

}  // namespace

class TillScreenTest : public QObject {
  Q_OBJECT
  TempDir home_;
  // Declared before the shell, so it is destroyed after it.
  CapturingPrinter printer_;
  std::unique_ptr<PosShellScreen> shell_;

 private slots:
  // Qt Test runs this once, then the test slots in the order they are declared. They share one
  // shell and one database: the reprint test needs the close that the first test stores.
  void initTestCase() {
    home_.useAsHome();
    initUiTestEnvironment();
    registerPrintingPlugin(&printer_);
    shell_ = openShell();
  }
  // The shell goes while the printer is still registered; after that no pointer to this object's
  // member stays behind.
  void cleanupTestCase() {
    shell_.reset();
    registerPrintingPlugin(nullptr);
  }

  void openSellXAndCloseByKeyboard() {
    QVERIFY(shell_->keyChip("F9"));
    QCOMPARE(shell_->keyChip("F9")->label(), QString("Kas Harian"));

    // Open with 500.000.
    QString menuEntries;
    // One F9 press runs both the menu handler and the dialog handler, so both are set up before
    // it.
    onMenu([&](QMenu* menu) {
      for (QAction* action : menu->actions())
        if (!action->isSeparator()) menuEntries += action->text() + "|";
      QTest::keyClick(menu, Qt::Key_Return);  // "Buka Kasir" is the first
    });
    onModal("openTillDialog", [](QWidget* dialog) {
      auto* d = qobject_cast<OpenTillDialog*>(dialog);
      QVERIFY(d->openingCashField()->lineEdit()->hasFocus());
      QVERIFY2(controlsWithoutName(d).isEmpty(), qPrintable(controlsWithoutName(d).join(", ")));
      type("500000");
      // The field groups the digits while they are typed: 500000 reads 500.000.
      QCOMPARE(d->openingCashField()->text(), QString("500.000"));
      press(Qt::Key_Return);
    });
    press(Qt::Key_F9);
    // The & marks the letter that picks an entry; the next test uses R and T this way.
    QCOMPARE(menuEntries, QString("&Buka Kasir|Laporan &X|&Tutup Kasir|&Riwayat Tutup Kasir|"));
    auto session = TillService::instance().openSession();
    QVERIFY(session);
    QCOMPARE(session->opening_cash, 500000.0);

    // A cash sale of 3.500, paid with 5.000, all by keyboard.
    QTRY_VERIFY(shell_->posScreen()->searchInput()->hasFocus());
    scan(*shell_, "IG001");
    // The first End leads to the payment, where the 5.000 is typed; the second completes the sale.
    press(Qt::Key_End);
    type("5000");
    onModal("completionDialog", [](QWidget*) { press(Qt::Key_Escape); });
    press(Qt::Key_End);
    QCOMPARE(queryNumber("SELECT COUNT(*) FROM sales"), 1LL);

    // The X: the running figures, nothing closes.
    onMenu([](QMenu* menu) {
      QVERIFY(!menu->actions().at(0)->isEnabled());  // the till is open already
      QTest::keyClick(menu, Qt::Key_Return);         // "Laporan X" is offered first
    });
    QString xLines;
    onModal("xReportDialog", [&](QWidget* dialog) {
      xLines = texts(qobject_cast<XReportDialog*>(dialog)->ticketView()->lines());
      press(Qt::Key_Escape);
    });
    // The keys go to the shell again once the completion dialog has given the focus back.
    QTRY_VERIFY(shell_->posScreen()->searchInput()->hasFocus());
    press(Qt::Key_F9);
    // The drawer counts the price, not the money handed over: 500.000 + 3.500 = 503.500, though
    // 5.000 was paid.
    for (const char* line : {"Jumlah Transaksi | 1", "Tunai (1) | Rp 3.500", "Kasbon (0) | Rp 0",
                             "Modal Awal | Rp 500.000", "Kas Seharusnya | Rp 503.500", "1. Indomie Goreng | 1 bks"})
      QVERIFY2(xLines.contains(line), qPrintable(xLines));
    QVERIFY(TillService::instance().openSession());

    // The Z by denomination: a refused count keeps the field; then 502.500 counted.
    onMenu([](QMenu* menu) {
      // With the first entry disabled the menu starts on the X, so one Down reaches the close.
      QTest::keyClick(menu, Qt::Key_Down);
      QTest::keyClick(menu, Qt::Key_Return);
    });
    QString summary;
    onModal("closeTillDialog", [&](QWidget* dialog) {
      auto* d = qobject_cast<CloseTillDialog*>(dialog);
      QVERIFY(d->totalField()->lineEdit()->hasFocus());
      QVERIFY2(controlsWithoutName(d).isEmpty(), qPrintable(controlsWithoutName(d).join(", ")));
      QVERIFY(!d->countField(0)->isVisibleTo(d));
      press(Qt::Key_Backtab);  // back to the choice of how to count
      // The focus may sit on the choice itself or on a button inside it.
      QVERIFY(d->methodChoice()->hasFocus() || d->methodChoice()->isAncestorOf(QApplication::focusWidget()));
      press(Qt::Key_Right);
      QCOMPARE(d->methodChoice()->currentIndex(), 1);
      QVERIFY(d->countField(0)->isVisibleTo(d));
      d->countField(0)->lineEdit()->setFocus();
      // Two million pieces exceed the limit of 1.000.000, so the close must be refused with the
      // dialog open, the typed count kept and nothing stored.
      type("2000000");
      press(Qt::Key_Return);
      QVERIFY(d->isVisible());
      QCOMPARE(d->errorLabel()->text(), QString("Jumlah Rp 100.000 terlalu besar (maksimal 1.000.000)."));
      QCOMPARE(d->countField(0)->text(), QString("2.000.000"));
      QCOMPARE(queryNumber("SELECT COUNT(*) FROM till_closes"), 0LL);
      d->countField(0)->lineEdit()->setFocus();
      // Selected so that the 5 replaces the refused count and isn't added to it.
      d->countField(0)->lineEdit()->selectAll();
      type("5");
      press(Qt::Key_Tab);
      press(Qt::Key_Tab);
      press(Qt::Key_Tab);
      press(Qt::Key_Tab);
      press(Qt::Key_Tab);
      press(Qt::Key_Tab);
      press(Qt::Key_Tab);  // to the coins of 1.000
      QCOMPARE(QApplication::focusWidget(), d->countField(7)->lineEdit());
      type("2");
      press(Qt::Key_Tab);
      type("1");  // one coin of 500
      // Read before Return closes the dialog: 5 x 100.000 + 2 x 1.000 + 1 x 500 = 502.500, which
      // is 1.000 less than the 503.500 expected.
      summary = d->summaryLabel()->text();
      press(Qt::Key_Return);
    });
    std::string zPdf;
    // The preview follows the close within the same F9 press. Its bytes are copied out before
    // Escape dismisses it.
    onModal("tillReportPreview", [&](QWidget* dialog) {
      auto* d = qobject_cast<ReceiptPreviewDialog*>(dialog);
      QCOMPARE(d->windowTitle(), QString("Preview Laporan (58mm)"));
      zPdf = d->pdfBytes().toStdString();
      press(Qt::Key_Escape);
    });
    QTRY_VERIFY(shell_->posScreen()->searchInput()->hasFocus());
    press(Qt::Key_F9);
    QCOMPARE(summary, QString("Uang Dihitung: Rp 502.500 • Kas Seharusnya: Rp 503.500 • Selisih: Kurang Rp 1.000"));
    QCOMPARE(queryNumber("SELECT COUNT(*) FROM till_closes"), 1LL);
    QVERIFY(!TillService::instance().openSession());

    const PdfRead narrow = readPdf(zPdf, home_.path() / "z58.pdf");
    // pdfinfo gives points, 72 to the inch: 57 mm x 72 / 25.4 = 161.57.
    QVERIFY2(narrow.pageSize.startsWith("161.57 x"), qPrintable(narrow.pageSize));
    for (const char* text : {"TOKO BERKAH", "LAPORAN TUTUP KASIR", "Modal Awal", "Rp 500.000", "Kas Seharusnya",
                             "Rp 503.500", "Rp 100.000 x 5", "Koin Rp 1.000 x 2", "Uang Dihitung", "Rp 502.500",
                             "Selisih", "Kurang Rp 1.000", "Indomie Goreng", "1 bks"})
      QVERIFY2(narrow.text.contains(text), qPrintable(QString(text) + " not in:\n" + narrow.text));
  }

  void reprintFromTheListInTheWideForm() {
    // Starts from the current settings, so that saving changes the paper size and leaves the rest
    // alone.
    StoreSettingsModel settings = SettingsService::instance().currentSettings();
    settings.paper_size = "80mm";
    SettingsService::instance().saveSettings(settings);
    // Emptied so that the count of one below stands for this reprint.
    printer_.documents.clear();

    onMenu([](QMenu* menu) { QTest::keyClick(menu, Qt::Key_R); });
    onModal("tillHistoryDialog", [](QWidget* dialog) {
      auto* d = qobject_cast<TillHistoryDialog*>(dialog);
      QCOMPARE(d->table()->recordModel()->rowCount(), 1);
      QVERIFY(d->table()->hasFocus());
      press(Qt::Key_Right);  // to the row's "Cetak" button
      QCOMPARE(d->table()->focusedAction(), QString("print"));
      press(Qt::Key_Return);
    });
    QTRY_VERIFY(shell_->posScreen()->searchInput()->hasFocus());
    press(Qt::Key_F9);
    QCOMPARE(printer_.documents.size(), size_t{1});
    QVERIFY(QString::fromStdString(printer_.jobs[0]).startsWith("LAPORAN TUTUP KASIR"));
    const PdfRead wide = readPdf(printer_.documents[0], home_.path() / "z80.pdf");
    // 80 mm x 72 / 25.4 = 226.77 points.
    QVERIFY2(wide.pageSize.startsWith("226.77 x"), qPrintable(wide.pageSize));
    QVERIFY(wide.text.contains("LAPORAN TUTUP KASIR"));
    QVERIFY(wide.text.contains("Kurang Rp 1.000"));

    // A second close of the same (empty) period is refused in Indonesian.
    onMenu([](QMenu* menu) { QTest::keyClick(menu, Qt::Key_T); });
    QString error;
    onModal("closeTillDialog", [&](QWidget* dialog) {
      auto* d = qobject_cast<CloseTillDialog*>(dialog);
      type("0");
      press(Qt::Key_Return);
      // The refusal keeps the dialog open, and the count of closes below stays at one.
      QVERIFY(d->isVisible());
      error = d->errorLabel()->text();
    });
    press(Qt::Key_F9);
    QCOMPARE(error, QString("Kasir sudah ditutup. Belum ada transaksi sejak tutup kasir terakhir."));
    QCOMPARE(queryNumber("SELECT COUNT(*) FROM till_closes"), 1LL);
  }
};

QTEST_MAIN(TillScreenTest)
#include "till_screen_uitest.moc"

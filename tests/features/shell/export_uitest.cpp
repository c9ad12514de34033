// The screens' side of export and import: the "Ekspor" action from the menu
// to the saved file and "Buka Folder", the progress dialog's cancel, and the
// import preview with its table of refused lines.

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <fstream>
#include <thread>

#include "core/platform/desktop.h"
#include "core/utils/date_time.h"
#include "core/widgets/date_range_picker.h"
#include "core/widgets/export_button.h"
#include "core/widgets/progress_task_dialog.h"
#include "core/widgets/record_table_view.h"
#include "core/widgets/segmented_choice.h"
#include "features/customers/screens/customer_screen.h"
#include "features/inventory/screens/product_screen.h"
#include "features/inventory/widgets/product_import_dialog.h"
#include "features/purchases/screens/purchase_screen.h"
#include "features/purchases/services/purchase_service.h"
#include "features/reports/screens/report_screen.h"
#include "features/stock/screens/stock_screen.h"
#include "support/accessibility_check.h"
#include "support/catalogue_ui.h"
#include "support/modal.h"
#include "support/openpyxl_read.h"
#include "support/temp_dir.h"
#include "support/ui_support.h"

using namespace dagamo;
using namespace dagamo::test;

namespace {

// Runs `handle` on the next modal dialog with this object name once it is shown.
void onModal(const QString& objectName, std::function<void(QWidget*)> handle) {
  // The timer polls because a modal dialog's exec() blocks its caller: call this before the action
  // that opens the dialog, and `handle` then runs from inside the dialog's own event loop. Modals
  // with another name are passed over, so handlers for two different dialogs can wait side by
  // side.
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, objectName, handle] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal->objectName() != objectName || !modal->isVisible()) return;
    // Stopped before `handle` runs, because a click or key in it can spin the event loop and fire
    // the timer a second time for the same dialog. deleteLater() rather than delete: this lambda
    // belongs to the timer's connection and is still running.
    timer->stop();
    timer->deleteLater();
    handle(modal);
  });
  timer->start();
}

// Binary mode keeps the byte order mark and the line ends as written. A file that cannot be opened
// reads as an empty string, so the caller's comparison fails instead of an exception ending the
// run.
std::string readAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

// The tests put lambdas in place of the desktop's parts (save and open choosers, folder opening,
// clock, store name), then call exportAs() or run the dialog. Handlers for modal steps are
// registered first, because the call returns only once the dialogs are done. What the lambdas
// noted is compared afterwards, together with the content of the written file.
class ExportUiTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { initUiTestEnvironment(); }
  void init() { clearCatalogue(); }
  // Runs after a failed test too. The installed functions hold references to the test's local
  // variables, so one left in place would reach into a stack frame that is gone when the next test
  // exports.
  void cleanup() {
    ExportButton::setSaveFileChooserForTesting(nullptr);
    setExportStoreNameSource(nullptr);
    setClockForTesting(nullptr);
    ProductImportDialog::setOpenFileChooserForTesting(nullptr);
    setOpenFolderForTesting(nullptr);
  }

  // Every screen that exports has the action, named and reachable.
  void everyScreenHasItsExportAction() {
    ProductScreen products;
    StockScreen stock;
    CustomerScreen customers;
    ReportScreen reports;
    PurchaseScreen purchases;
    for (QWidget* screen : std::initializer_list<QWidget*>{&products, &stock, &customers, &reports, &purchases}) {
      QVERIFY(test::waitForLoads(screen));
      const auto buttons = screen->findChildren<ExportButton*>();
      QVERIFY2(!buttons.isEmpty(), qPrintable(screen->objectName()));
      for (ExportButton* button : buttons) {
        // The policy is a set of bits: Qt::StrongFocus (11) masked with Qt::TabFocus (1) gives 1
        // and passes, Qt::NoFocus gives 0 and fails.
        QCOMPARE(button->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
        QVERIFY(button->menu());
        QCOMPARE(button->menu()->actions().size(), 2);
      }
      // Joined into one string so that a failure prints the controls without a name, not just
      // their count.
      QCOMPARE(controlsWithoutName(screen).join(" | "), QString());
    }
    QCOMPARE(stock.findChildren<ExportButton*>().size(), 2);  // the stock list and the stock card
  }

  // The products screen writes the file chosen in the save dialog and ends
  // with its full path and "Buka Folder", which opens the file's folder.
  void productsExportEndsWithThePathAndOpenFolder() {
    storeProduct("IG001", "Indomie Goreng", "bks", 200, 2900, {unit("bks", 1, 3500, 3300, "IG001")});
    TempDir folder;
    QString suggested;
    ExportButton::setSaveFileChooserForTesting([&](const QString& s) {
      suggested = s;
      return QString::fromStdString((folder.path() / "katalog").string());  // no extension typed
    });
    std::filesystem::path opened;
    // Returning true reports the folder as opened, so no file manager starts during the test.
    setOpenFolderForTesting([&](const std::filesystem::path& p) {
      opened = p;
      return true;
    });
    QString shownPath;
    // Registered before exportAs(), since the dialog comes up inside that call. The path is read
    // before the click, while the dialog and its label surely still exist.
    onModal("savedFileDialog", [&](QWidget* dialog) {
      shownPath = dialog->findChild<QLabel*>("savedFilePath")->text();
      QTest::mouseClick(dialog->findChild<QPushButton*>("openFolderButton"), Qt::LeftButton);
    });

    ProductScreen screen;
    screen.show();
    QSignalSpy exported(screen.findChild<ExportButton*>(), &ExportButton::exported);
    screen.findChild<ExportButton*>()->exportAs(ExportFormat::Csv);

    // The chooser answered "katalog", so the export itself has to add the extension of its format:
    // the file is looked for as "katalog.csv".
    const auto file = folder.path() / "katalog.csv";
    QCOMPARE(exported.size(), 1);
    QVERIFY(suggested.endsWith(".csv"));
    QVERIFY(QFileInfo(suggested).fileName().startsWith("Produk_"));
    QCOMPARE(shownPath, QString("File tersimpan di:\n") + QString::fromStdString(file.string()));
    QCOMPARE(opened, folder.path());
    const std::string text = readAll(file);
    // rfind() from position 0 can match only at the very start, so this means "begins with". The
    // first three bytes are the UTF-8 byte order mark, and the columns are separated by
    // semicolons.
    QVERIFY(text.rfind("\xEF\xBB\xBFKode;Nama Barang;Satuan Dasar;Harga Modal;Stok;Satuan 1;", 0) == 0);
    // In column order: cost 2900 and stock 200 of the product, then its first unit with content 1,
    // barcode IG001 and the two prices 3500 and 3300.
    QVERIFY(text.find("IG001;Indomie Goreng;bks;2900;200;bks;1;IG001;3500;3300") != std::string::npos);
  }

  // The purchases history exports the period asked for at that moment: the
  // name says the period, the workbook carries the store's name the shell
  // hands in, and a cancelled period asks for no file at all.
  void purchasesExportAsksThePeriodAndNamesTheFileAfterIt() {
    const ProductModel noodles =
        storeProduct("IG001", "Indomie Goreng", "bks", 0, 2900, {unit("bks", 1, 3500, 3300, "IG001")});
    PurchaseItemDraft line;
    line.product = noodles;
    line.unit = noodles.units.front();
    line.qty = 12;
    line.buy_price = 2900;
    // Dates the purchase 5 December 2026, inside the period of 1 to 31 December picked further
    // down. With the real clock the row would fall outside it.
    setClockForTesting([] { return LocalDateTime{2026, 12, 5, 10, 30}; });
    PurchaseService::instance().savePurchase("F-01", {line}, "", kPurchasePaymentTempo, "Agen Jaya");
    setExportStoreNameSource([] { return std::string("Toko Uji"); });

    TempDir folder;
    int asked = 0;
    QString suggested;
    ExportButton::setSaveFileChooserForTesting([&](const QString& s) {
      ++asked;
      suggested = s;
      // Keeps just the file name of the suggestion and moves it into the temporary folder, so the
      // suggested name is tested without writing to the suggested place.
      return QString::fromStdString((folder.path() / QFileInfo(s).fileName().toStdString()).string());
    });
    PurchaseScreen screen;
    screen.show();

    // A handler serves one dialog and is then gone, so the second export below registers its own.
    // Escape closes the picker without a period, and `asked` must still be 0 afterwards.
    onModal("dateRangePicker", [](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
    screen.exportButton()->exportAs(ExportFormat::Xlsx);
    QCOMPARE(asked, 0);

    onModal("dateRangePicker", [](QWidget* dialog) {
      auto* picker = static_cast<DateRangePicker*>(dialog);
      picker->startEdit()->setDate(QDate(2026, 12, 1));
      picker->endEdit()->setDate(QDate(2026, 12, 31));
      QTest::keyClick(picker->endEdit(), Qt::Key_Return);
    });
    // Waits at the same time as the picker's handler. It ignores the picker because the object
    // name differs, and acts once the file has been written.
    onModal("savedFileDialog", [](QWidget* dialog) {
      QTest::mouseClick(dialog->findChild<QPushButton*>("closeSavedFileButton"), Qt::LeftButton);
    });
    screen.exportButton()->exportAs(ExportFormat::Xlsx);
    QCOMPARE(asked, 1);
    QCOMPARE(QFileInfo(suggested).fileName(), QString("Pembelian_2026-12-01_sd_2026-12-31.xlsx"));
    // A1 holds the store's name and row 5 the purchase: number, payment and total. The total is 12
    // x 2900 = 34800.
    const std::string out = readWithOpenpyxl(folder.path() / "Pembelian_2026-12-01_sd_2026-12-31.xlsx", R"(
p = wb['Pembelian']
print(wb.sheetnames, p['A1'].value, p['A5'].value, p['D5'].value, p['F5'].value)
)");
    QCOMPARE(QString::fromStdString(out),
             QString("['Pembelian', 'Detail Pembelian'] Toko Uji F-01 Tempo / Hutang 34800\n"));
  }

  // "Batal" stops the work; the dialog waits for it to end, and the bar moves meanwhile.
  void progressDialogCancelsTheRunningTask() {
    QWidget window;
    window.show();
    // Atomic because the task sets it outside the UI thread: its loop ends only on cancel, so it
    // has to run beside the event loop that takes the key press.
    std::atomic<bool> sawCancel{false};
    ProgressTaskDialog dialog(
        "Mengekspor", "Menulis...",
        [&](const std::function<void(double)>& progress, const std::atomic<bool>& cancel) {
          for (int i = 0; !cancel.load(); ++i) {
            // Grows by 0.001 a step and stays at 0.5 from step 500 on. It never reports the work
            // as complete, so cancelling is the way out of this dialog.
            progress(std::min(0.5, i / 1000.0));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
          }
          sawCancel = true;
          throw std::runtime_error("dibatalkan");
        },
        &window);
    int barValue = 0;
    const int result = execWith(dialog, [&](QDialog& d) {
      auto* bar = d.findChild<QProgressBar*>("progressTaskBar");
      QTRY_VERIFY(bar->value() > 0);
      barValue = bar->value();
      // Cancel has the focus from the start, which is why Space alone presses it.
      QCOMPARE(QApplication::focusWidget(), d.findChild<QPushButton*>("progressTaskCancelButton"));
      pressKey(Qt::Key_Space);
      QTRY_VERIFY(!d.isVisible());
    });
    // A failed check inside the handler returns from the handler only. Checking again out here
    // also proves that the handler got as far as reading the bar.
    QVERIFY(barValue > 0);
    QCOMPARE(result, int(QDialog::Rejected));
    // Already true when exec() has returned: the dialog did not close ahead of its task. The
    // exception thrown after it is what failure() reports.
    QVERIFY(sawCancel.load());
    QVERIFY(dialog.cancelRequested());
    QVERIFY(dialog.failure());
  }

  // The preview lists every line with its verdict; the refused ones can be
  // shown alone; the import saves the accepted ones.
  void importPreviewShowsBadRowsAndImportsTheRest() {
    storeProduct("AQ001", "Aqua", "btl", 120, 3000, {unit("btl", 1, 4000, 3800, "AQ001")});
    TempDir folder;
    const auto file = folder.path() / "barang.csv";
    std::ofstream(file, std::ios::binary)
        << "Kode;Nama Barang;Satuan Dasar;Harga Modal;Stok;Satuan 1;Isi 1;Barcode 1;Harga Ecer 1\n"
           "N1;Kopi;sachet;1.500;10;sachet;1;N1;2.000\n"
           "AQ001;Aqua 600;btl;3100;;btl;1;AQ001;4200\n"
           ";Tanpa Kode;pcs;0;0;pcs;1;;1000\n"
           "N2;Gula;kg;abc;0;kg;1;;1000\n";

    QWidget window;
    window.show();
    ProductImportDialog dialog(&window);
    ProductImportDialog::setOpenFileChooserForTesting([&] { return QString::fromStdString(file.string()); });
    const int result = execWith(dialog, [&](QDialog& d) {
      QCOMPARE(controlsWithoutName(&d), QStringList());
      QTest::mouseClick(d.findChild<QPushButton*>("chooseImportFileButton"), Qt::LeftButton);
      auto* table = d.findChild<RecordTableView*>("importPreviewTable");
      QCOMPARE(table->recordModel()->rowCount(), 4);
      QCOMPARE(table->recordModel()->cellText(1, 3), QString("Dilewati"));  // "hanya tambah yang baru" first
      QVERIFY(d.findChild<QLabel*>("importSummary")->text().startsWith("1 baru, 0 diperbarui, 1 dilewati, 2 ditolak"));

      // "perbarui yang sudah ada": the existing code becomes an update.
      auto* mode = d.findChild<QWidget*>("importModeChoice");
      QVERIFY(mode);
      static_cast<SegmentedChoice*>(mode)->setCurrentIndex(1);
      QCOMPARE(table->recordModel()->cellText(1, 3), QString("Perbarui"));

      d.findChild<QCheckBox*>("onlyRefusedCheck")->setChecked(true);
      QCOMPARE(table->recordModel()->rowCount(), 2);
      QCOMPARE(table->recordModel()->cellText(0, 0), QString("4"));
      QCOMPARE(table->recordModel()->cellText(0, 4), QString("Kode kosong."));
      QCOMPARE(table->recordModel()->cellText(1, 4), QString("Harga Modal harus berupa angka."));

      QTest::mouseClick(d.findChild<QPushButton*>("confirmImportButton"), Qt::LeftButton);
    });
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(dialog.result().added, size_t(1));
    QCOMPARE(dialog.result().updated, size_t(1));
    const auto products = InventoryService::instance().getAllProducts("");
    QCOMPARE(products.size(), size_t(2));
    // The list comes in name order, "Aqua 600" before "Kopi". The new product's stock of 10 is
    // taken from the file.
    QCOMPARE(QString::fromStdString(products[0].name), QString("Aqua 600"));
    QCOMPARE(products[1].stock_base, 10.0);
  }

  // A file that is not text is refused with the reason, and nothing can be imported.
  void importRefusesABinaryFile() {
    TempDir folder;
    const auto file = folder.path() / "gambar.csv";
    // The length is given because the data ends in zero bytes: built from the bare literal, the
    // string would stop at the first of them, after 8 of the 11 bytes.
    std::ofstream(file, std::ios::binary) << std::string("\x89PNG\r\n\x1a\n\0\0\0", 11);
    QWidget window;
    window.show();
    ProductImportDialog dialog(&window);
    dialog.loadFile(QString::fromStdString(file.string()));
    QCOMPARE(dialog.summaryLabel()->text(), QString("File ini bukan file teks CSV (berisi data biner)."));
    QVERIFY(!dialog.importButton()->isEnabled());
  }
};

// Generates main() for this class. As the Q_OBJECT class is defined in a .cpp, its moc file has to
// be included below, or its meta-object would be missing at link time.
QTEST_MAIN(ExportUiTest)
#include "export_uitest.moc"

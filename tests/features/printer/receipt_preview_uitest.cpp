// The receipt preview: title and box for each paper form, the real document,
// closing by Esc and by a click outside, and "Cetak Sekarang" reporting a
// failed print after the dialog has closed.

#include <QFrame>
#include <QLabel>
#include <QPdfDocument>
#include <QPdfView>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <optional>

#include "core/database/app_database.h"
#include "features/printer/services/receipt_printer_service.h"
#include "features/printer/widgets/receipt_preview_dialog.h"
#include "features/settings/services/settings_service.h"
#include "support/temp_dir.h"
#include "support/ui_support.h"

using namespace dagamo;

namespace {

class FakePrinting : public PrintingPlugin {
 public:
  std::vector<PrinterInfo> listPrinters() override { return printers; }
  bool printPdf(const std::string& printerName, const std::string&, const std::string& jobName) override {
    printed.push_back(printerName + "/" + jobName);
    return true;
  }
  std::vector<PrinterInfo> printers;
  std::vector<std::string> printed;
};

ReceiptData sale() {
  ProductUnitModel unit;
  unit.unit_name = "dus";
  CartItem item;
  item.product_name = "Indomie Goreng dus";
  item.units = {unit};
  item.selected_unit = unit;
  item.price = 124000;
  item.qty = 2;
  ReceiptData receipt;
  receipt.invoice_no = "TRX-250307090502";
  receipt.customer_name = "Umum / Cash";
  receipt.items = {item};
  receipt.subtotal = receipt.grand_total = 248000;
  receipt.pay_amount = 250000;
  receipt.change_amount = 2000;
  return receipt;
}

}  // namespace

class ReceiptPreviewTest : public QObject {
  Q_OBJECT

 private:
  test::TempDir temp;
  std::optional<AppDatabase> database;
  std::optional<SettingsService> settings;
  FakePrinting printing;
  std::optional<ReceiptPrinterService> service;
  QWidget window;

  void usePaper(const std::string& paper) {
    StoreSettingsModel model;
    model.paper_size = paper;
    settings->saveSettings(model);
  }

 private slots:
  void initTestCase() {
    test::initUiTestEnvironment();
    temp.useAsHome();
    database.emplace([this] { return temp.path(); });
    settings.emplace(*database);
    service.emplace(*settings, [this]() -> PrintingPlugin& { return printing; });
    window.resize(1100, 720);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
  }

  void titleAndBoxFollowThePaper_data() {
    QTest::addColumn<QString>("paper");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("width");
    QTest::addColumn<double>("pageWidth");
    QTest::newRow("80mm") << "80mm"
                          << "Preview Struk (80mm)" << 380 << 226.77;
    QTest::newRow("58mm") << "58mm"
                          << "Preview Struk (58mm)" << 320 << 161.57;
    QTest::newRow("other text") << "80 mm"
                                << "Preview Struk (58mm)" << 320 << 161.57;
  }
  void titleAndBoxFollowThePaper() {
    QFETCH(QString, paper);
    QFETCH(QString, title);
    QFETCH(int, width);
    QFETCH(double, pageWidth);
    usePaper(paper.toStdString());
    ReceiptPreviewDialog dialog(sale(), *service, &window);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    auto* titleLabel = dialog.findChild<QLabel*>("previewTitle");
    QVERIFY(titleLabel);
    QCOMPARE(titleLabel->text(), title);
    QVERIFY(!dialog.findChild<QLabel*>("previewIcon")->pixmap().isNull());
    auto* box = dialog.findChild<QFrame*>("previewBox");
    QVERIFY(box);
    QCOMPARE(box->size(), QSize(width, 460));

    // The view shows the receipt's own PDF, one page at its roll width.
    auto* view = box->findChild<QPdfView*>("pdfView");
    QVERIFY(view);
    QCOMPARE(view->document(), dialog.document());
    QCOMPARE(dialog.document()->status(), QPdfDocument::Status::Ready);
    QCOMPARE(dialog.document()->pageCount(), 1);
    QVERIFY(qAbs(dialog.document()->pagePointSize(0).width() - pageWidth) < 0.01);
    QVERIFY(dialog.pdfBytes().startsWith("%PDF-"));
    QVERIFY(box->findChild<QToolButton*>("previewPrintAction"));
    QVERIFY(box->findChild<QToolButton*>("previewShareAction"));

    auto* printNow = dialog.findChild<QPushButton*>("printNowButton");
    QVERIFY(printNow);
    QCOMPARE(printNow->text(), QString("Cetak Sekarang"));
    QVERIFY(!printNow->icon().isNull());
    QCOMPARE(dialog.findChild<QPushButton*>("closeButton")->text(), QString("Tutup"));
  }

  void escapeCloses() {
    usePaper("58mm");
    ReceiptPreviewDialog dialog(sale(), *service, &window);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
  }

  void clickOutsideClosesClickInsideDoesNot() {
    ReceiptPreviewDialog dialog(sale(), *service, &window);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The overlay covers the window it was opened over.
    QCOMPARE(dialog.size(), window.size());
    auto* card = dialog.findChild<QFrame*>("previewCard");
    QVERIFY(card);
    QTest::mouseClick(&dialog, Qt::LeftButton, {}, card->geometry().topLeft() + QPoint(8, 8));
    QVERIFY(dialog.isVisible());
    QTest::mouseClick(&dialog, Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
  }

  void closeButtonCloses() {
    ReceiptPreviewDialog dialog(sale(), *service, &window);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::mouseClick(dialog.findChild<QPushButton*>("closeButton"), Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    QVERIFY(printing.printed.empty());
  }

  void printNowClosesThenReportsTheFailure() {
    printing.printers.clear();
    ReceiptPreviewDialog dialog(sale(), *service, &window);
    QStringList messages;
    bool visibleWhenReported = true;
    dialog.onPrintMessage = [&](const QString& message) {
      messages << message;
      visibleWhenReported = dialog.isVisible();
    };
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::mouseClick(dialog.findChild<QPushButton*>("printNowButton"), Qt::LeftButton);
    QCOMPARE(messages, QStringList{"Tidak ada printer yang terpasang di Windows."});
    QVERIFY(!visibleWhenReported);
    QVERIFY(!dialog.isVisible());
  }

  void printNowPrintsWithoutMessage() {
    printing.printers = {{"Kasir-58", true}};
    printing.printed.clear();
    ReceiptPreviewDialog dialog(sale(), *service, &window);
    int reports = 0;
    dialog.onPrintMessage = [&](const QString&) { ++reports; };
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::mouseClick(dialog.findChild<QPushButton*>("printNowButton"), Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(printing.printed, std::vector<std::string>{"Kasir-58/Document"});
    QCOMPARE(reports, 0);
  }
};

QTEST_MAIN(ReceiptPreviewTest)
#include "receipt_preview_uitest.moc"

// The receipt preview: title and box for each paper form, the real document,
// closing by Esc and by a click outside, "Cetak Sekarang" reporting a failed
// print after the dialog has closed, and no receipt, however long or short,
// freezing the program.

#include <QAbstractScrollArea>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPdfDocument>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <QtMath>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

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

// A receipt of `lines` lines from the shop's usual goods, cash or on account.
ReceiptData saleOf(int lines, bool discount, bool kasbon) {
  struct Good {
    const char* name;
    const char* unit;
    double price;
  };
  const Good goods[] = {{"Indomie Goreng", "bks", 3500},
                        {"Aqua 600 ml", "btl", 4000},
                        {"Indomie Goreng dus", "dus", 124000},
                        {"Gula Pasir Gulaku Premium Kuning 1 kg", "pcs", 18500}};
  ReceiptData receipt;
  receipt.invoice_no = "TRX-250307090502";
  receipt.customer_name = kasbon ? "Bu Siti" : "Umum / Cash";
  for (int i = 0; i < lines; ++i) {
    const Good& good = goods[i % 4];
    ProductUnitModel unit;
    unit.unit_name = good.unit;
    CartItem item;
    item.product_name = good.name;
    item.units = {unit};
    item.selected_unit = unit;
    item.price = good.price;
    item.qty = 1 + i % 3;
    receipt.items.push_back(item);
    receipt.subtotal += item.subtotal();
  }
  receipt.discount = discount ? std::round(receipt.subtotal / 10) : 0;
  receipt.grand_total = receipt.subtotal - receipt.discount;
  receipt.is_kasbon = kasbon;
  receipt.pay_amount = kasbon ? 0 : receipt.grand_total;
  return receipt;
}

// Ends the test program when it stops making progress: a preview that freezes
// the event loop must fail the test, not hang it until the runner gives up.
class Watchdog {
 public:
  explicit Watchdog(std::chrono::seconds limit) : limit_(limit), thread_([this] { watch(); }) {}
  ~Watchdog() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  // Marks progress; `what` names the step for the failure message.
  void progress(std::string what) {
    std::lock_guard lock(mutex_);
    what_ = std::move(what);
    ++steps_;
    wake_.notify_all();
  }

 private:
  void watch() {
    std::unique_lock lock(mutex_);
    while (!done_) {
      const long seen = steps_;
      if (!wake_.wait_for(lock, limit_, [&] { return done_ || steps_ != seen; })) {
        std::fprintf(stderr, "FAIL! the program froze for %lld s at: %s\n", static_cast<long long>(limit_.count()),
                     what_.c_str());
        std::fflush(stderr);
        std::_Exit(3);
      }
    }
  }

  std::chrono::seconds limit_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::string what_ = "start";
  long steps_ = 0;
  bool done_ = false;
  std::thread thread_;  // last: starts once the rest is ready
};

// Counts the times the scroll bars of a view are shown or hidden.
class ScrollBarFlips : public QObject {
 public:
  explicit ScrollBarFlips(QWidget& root) {
    for (QScrollBar* bar : root.findChildren<QScrollBar*>()) bar->installEventFilter(this);
  }
  int count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Show || event->type() == QEvent::Hide) ++count;
    return false;
  }
};

// Whether the widget shows anything dark (the receipt's text) on screen.
bool showsInk(QWidget* widget) {
  const QImage shot = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < shot.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(shot.constScanLine(y));
    for (int x = 0; x < shot.width(); ++x)
      if (qGray(row[x]) < 80) return true;
  }
  return false;
}

// Runs the event loop until `done` holds or `limitMs` has passed.
template <typename Done>
bool spinUntil(Done done, int limitMs) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < limitMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  return done();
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

  void openPaintAndClose(const ReceiptData& receipt, bool byCloseButton, const QByteArray& what) {
    ReceiptPreviewDialog dialog(receipt, *service, &window);
    ScrollBarFlips flips(dialog);
    int ticks = 0;
    QTimer clock;
    QObject::connect(&clock, &QTimer::timeout, [&] { ++ticks; });
    clock.start(0);
    dialog.show();
    QVERIFY2(spinUntil([&] { return dialog.windowHandle() && dialog.windowHandle()->isExposed(); }, 5000), what);
    auto* view = dialog.findChild<QFrame*>("previewBox")->findChild<QAbstractScrollArea*>();
    QVERIFY2(view, what);
    QVERIFY2(spinUntil([&] { return showsInk(view->viewport()); }, 5000), "blank preview: " + what);
    // A little more of the loop, for a view that would keep re-laying itself out.
    const int ticksBefore = ticks;
    spinUntil([&] { return ticks >= ticksBefore + 5 || flips.count > 6; }, 2000);
    QVERIFY2(ticks >= ticksBefore + 5, "event loop stalled: " + what);
    QVERIFY2(flips.count <= 6, QByteArray::number(flips.count) + " scroll bar flips: " + what);
    if (byCloseButton) {
      QMetaObject::invokeMethod(dialog.findChild<QPushButton*>("closeButton"), &QPushButton::click,
                                Qt::QueuedConnection);
    } else {
      QCoreApplication::postEvent(&dialog, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
      QCoreApplication::postEvent(&dialog, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
    }
    QVERIFY2(spinUntil([&] { return !dialog.isVisible(); }, 5000), "not closed: " + what);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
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

    // The PDF that is printed and shared: one page at the roll's width.
    QByteArray bytes = dialog.pdfBytes();
    QVERIFY(bytes.startsWith("%PDF-"));
    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    QPdfDocument document;
    document.load(&buffer);
    QCOMPARE(document.status(), QPdfDocument::Status::Ready);
    QCOMPARE(document.pageCount(), 1);
    const QSizeF page = document.pagePointSize(0);
    QVERIFY(qAbs(page.width() - pageWidth) < 0.01);

    // The view shows that page drawn across its width, but for the margins
    // around the sheet and the room kept for the scroll bar, at the page's
    // proportions.
    auto* view = box->findChild<QScrollArea*>("receiptView");
    QVERIFY(view);
    auto* sheet = view->findChild<QLabel*>("receiptPaper");
    QVERIFY(sheet);
    const QPixmap shown = sheet->pixmap();
    QVERIFY(!shown.isNull());
    const QSizeF shownSize = shown.deviceIndependentSize();
    QCOMPARE(qRound(shownSize.width()), sheet->width() - 24);
    QVERIFY(sheet->width() <= view->viewport()->width());
    QVERIFY(sheet->width() >= view->width() - 20);
    QVERIFY(qAbs(shownSize.height() - page.height() * shownSize.width() / page.width()) <= 1.5);
    QCOMPARE(sheet->height(), qCeil(shownSize.height()) + 24);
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

  // However tall the receipt, the preview settles: the event loop keeps
  // turning (timers fire), the receipt is painted, the scroll bars do not
  // flip back and forth, and Esc or "Tutup" posted through the event loop
  // closes it. Every length from one line to forty, on both rolls, with and
  // without address, phone and footer (a row each); discount and Kasbon turn
  // with the length and the row, so that every length meets all four ways of
  // paying across the rows, and every row all four across the lengths.
  void anyReceiptOpensPaintsAndCloses_data() {
    QTest::addColumn<QString>("paper");
    QTest::addColumn<bool>("address");
    QTest::addColumn<bool>("phone");
    QTest::addColumn<bool>("footer");
    for (const char* paper : {"58mm", "80mm"})
      for (int parts = 0; parts < 8; ++parts)
        QTest::addRow("%s address %d phone %d footer %d", paper, parts & 1, (parts >> 1) & 1, (parts >> 2) & 1)
            << paper << bool(parts & 1) << bool(parts & 2) << bool(parts & 4);
  }
  void anyReceiptOpensPaintsAndCloses() {
    QFETCH(QString, paper);
    QFETCH(bool, address);
    QFETCH(bool, phone);
    QFETCH(bool, footer);
    StoreSettingsModel store;
    store.paper_size = paper.toStdString();
    store.store_address = address ? "Jl. Mawar No. 123, Kel. Sukamaju, Kec. Cibeunying" : "";
    store.store_phone = phone ? "0812-3456-7890" : "";
    store.receipt_footer = footer ? "Terima kasih telah berbelanja!" : "";
    settings->saveSettings(store);

    Watchdog watchdog(std::chrono::seconds(60));
    const int row = (address ? 1 : 0) + (phone ? 2 : 0) + (footer ? 4 : 0);
    for (int lines = 1; lines <= 40; ++lines) {
      const int payment = (lines + row) % 4;
      const bool discount = payment & 1;
      const bool kasbon = payment & 2;
      const QByteArray what = QStringLiteral("%1 lines, discount %2, kasbon %3 (%4)")
                                  .arg(lines)
                                  .arg(discount)
                                  .arg(kasbon)
                                  .arg(QTest::currentDataTag())
                                  .toUtf8();
      watchdog.progress(what.toStdString());
      // Closed by Esc and by "Tutup" in turn.
      openPaintAndClose(saleOf(lines, discount, kasbon), lines % 2 == 0, what);
      if (QTest::currentTestFailed()) return;
    }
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

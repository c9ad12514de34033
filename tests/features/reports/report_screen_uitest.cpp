// The reports screen on a private database with a fixed clock: the presets
// and the picked range, the key figures and the filter chips, the list, the
// invoice detail with its receipt preview and reprint, and a failed load.

#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <cstdio>
#include <memory>
#include <stdexcept>

#include "core/database/app_database.h"
#include "core/database/row.h"
#include "core/platform/printing.h"
#include "core/theme/style.h"
#include "core/utils/date_time.h"
#include "core/widgets/busy_indicator.h"
#include "core/widgets/date_range_picker.h"
#include "core/widgets/floating_field.h"
#include "core/widgets/qt_text.h"
#include "core/widgets/record_table_view.h"
#include "core/widgets/segmented_choice.h"
#include "features/corrections/widgets/correction_dialogs.h"
#include "features/pos/pos_ui_helpers.h"
#include "features/reports/models/report_period.h"
#include "features/reports/screens/report_screen.h"
#include "features/reports/widgets/invoice_detail_dialog.h"
#include "features/reports/widgets/metric_card.h"
#include "support/accessibility_check.h"
#include "support/ui_support.h"

using namespace dagamo;
using namespace dagamo::test;

// Qt Test carries data columns in QVariant, which needs this type registered. The macro has to
// stand outside any namespace and before the first use of the column.
Q_DECLARE_METATYPE(dagamo::LocalDateTime)

namespace {

// The printing plug-in as the receipt path sees it: one printer, jobs kept,
// or a refusal with the system's words.
class FakePrinting : public PrintingPlugin {
 public:
  std::vector<PrinterInfo> listPrinters() override { return {{"Kasir-58", true}}; }
  bool printPdf(const std::string& printer, const std::string& pdf, const std::string&) override {
    // The refusal is thrown before the job is kept, so jobs holds just the prints that were
    // accepted.
    if (!refusal.empty()) throw std::runtime_error(refusal);
    jobs.push_back({printer, pdf});
    return true;
  }
  // Printer name and PDF bytes, in the order they were printed.
  std::vector<std::pair<std::string, std::string>> jobs;
  // Empty means that printing succeeds; any other text becomes the message of the error.
  std::string refusal;
};

// The application's own database, so rows written here are what the screen loads.
SQLite::Database& db() { return AppDatabase::instance().database(); }

int64_t addProduct(const std::string& code, const std::string& name, double cost) {
  return insertRow(db(), "products",
                   {{"code", code}, {"name", name}, {"base_unit", "pcs"}, {"stock_base", 100.0}, {"cost_price", cost}});
}

// Writes the sale row without its lines. The paid amount counts for cash alone: 200000 paid on
// 165000 stores 35000 change, while other methods store zero for both. The time goes in as raw
// text, unchecked, which one test uses to plant an unreadable one.
int64_t addSale(const std::string& invoice, const std::string& createdAt, double subtotal, double discount,
                const std::string& method, std::optional<int64_t> customer = std::nullopt, double pay = 0) {
  const double total = subtotal - discount;
  const bool cash = method == "TUNAI";
  return insertRow(db(), "sales",
                   {{"invoice_no", invoice},
                    {"created_at", createdAt},
                    {"customer_id", customer ? Value{*customer} : Value{}},
                    {"subtotal", subtotal},
                    {"discount_value", discount},
                    {"grand_total", total},
                    {"pay_amount", cash ? pay : 0.0},
                    {"change_amount", cash ? pay - total : 0.0},
                    {"payment_method", method},
                    {"points_earned", int64_t{0}},
                    {"note", ""}});
}

// Stores the line without lowering the product's stock, so a seeded sale leaves stock_base as it
// was.
void addLine(int64_t sale, int64_t product, const std::string& unit, double conversion, double qty, double price) {
  insertRow(db(), "sale_items",
            {{"sale_id", sale},
             {"product_id", product},
             {"unit_name", unit},
             {"conversion_qty", conversion},
             {"qty", qty},
             {"unit_price", price},
             {"discount", 0.0},
             {"subtotal", qty * price}});
}

// Flattens the four cards to text, so that one comparison covers titles, values and subtitles. The
// subtitle is left out when empty.
QStringList cardTexts(ReportScreen& screen) {
  QStringList texts;
  for (int i = 0; i < 4; ++i) {
    MetricCard* card = screen.metricCard(i);
    texts << card->title() + " = " + card->value() + (card->subtitle().isEmpty() ? "" : " / " + card->subtitle());
  }
  return texts;
}

// Keeps the order of the screen's list, so comparisons check the sorting as well as the content.
QStringList invoices(ReportScreen& screen) {
  QStringList out;
  for (const SaleHistoryModel& sale : screen.sales()) out << qs(sale.invoice_no);
  return out;
}

QString cellText(ReportScreen& screen, int row, int column) {
  return screen.salesTable()->recordModel()->cellText(row, column);
}

}  // namespace

// The database is filled once and shared by the tests, which run in the order they are declared;
// rows that a test leaves behind are seen by later ones. The window, the clock and the fake
// printer start anew for each test.
class ReportScreenTest : public QObject {
  Q_OBJECT
  FakePrinting printing_;
  // The clock reads this member at each call, so assigning to it moves the time for a screen that
  // is already open.
  LocalDateTime now_{2025, 3, 10, 14, 3, 27};
  std::unique_ptr<QWidget> window_;
  // Owned by window_ through its Qt parent, hence never deleted on its own.
  ReportScreen* screen_ = nullptr;

  // The screen in a window of the cashier's size, its first load done.
  void open() {
    window_ = std::make_unique<QWidget>();
    window_->resize(1280, 720);
    auto* layout = new QVBoxLayout(window_.get());
    layout->setContentsMargins(0, 0, 0, 0);
    screen_ = new ReportScreen(window_.get());
    layout->addWidget(screen_);
    window_->show();
    // Focus checks and key presses need an active window. A failure here leaves open() but not the
    // calling test, which then goes on with its own checks.
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    waitLoaded();
  }
  // Runs the event loop until the load is over, for at most five seconds. It relies on isLoading()
  // being true as soon as the triggering click or key returns; otherwise it would pass at once on
  // the old data.
  void waitLoaded() { QTRY_VERIFY_WITH_TIMEOUT(!screen_->isLoading(), 5000); }

 private slots:
  void initTestCase() {
    initUiTestEnvironment();
    WindowManagerStandIn::install();
    // The plug-in is a member of the test object, so it outlives each window that may print
    // through it.
    registerPrintingPlugin(&printing_);
    setClockForTesting([this] { return now_; });

    const int64_t indomie = addProduct("IG001", "Indomie Goreng", 500);
    const int64_t gone = addProduct("GONE1", "Sabun Lama", 1000);
    const int64_t sari = insertRow(db(), "customers", {{"name", "Bu Sari"}, {"debt_balance", 0.0}});
    // 3 March: outside "7 Hari" on 10 March. 4 March: its first day.
    addLine(addSale("TRX-0303", "2025-03-03T09:00:00.000", 10000, 0, "TUNAI", std::nullopt, 10000), indomie, "pcs", 1,
            4, 2500);
    addLine(addSale("TRX-0304", "2025-03-04T08:15:00.000", 20000, 0, "TUNAI", std::nullopt, 20000), indomie, "pcs", 1,
            8, 2500);
    // 10 March: a cash sale with a discount and a carton line, an on-account sale.
    const int64_t cash = addSale("TRX-CASH", "2025-03-10T09:30:00.000", 170000, 5000, "TUNAI", sari, 200000);
    // A carton holds 40 pieces at a cost of 500, so this line costs 2 x 40 x 500 = 40000.
    addLine(cash, indomie, "karton", 40, 2, 80000);
    addLine(cash, gone, "pcs", 1, 2, 5000);
    const int64_t kasbon = addSale("TRX-KASBON", "2025-03-10T11:45:00.000", 50000, 0, "KASBON", sari);
    addLine(kasbon, indomie, "pak", 10, 2, 25000);
    // An instalment on a debt is no sale: it appears as the subtitle of the cash card and is not
    // added to the cash figure.
    insertRow(
        db(), "debt_payments",
        {{"customer_id", sari}, {"paid_at", "2025-03-10T12:00:00.000"}, {"amount", 30000.0}, {"note", "Cicilan"}});
    // The product of the second line is deleted after the sale.
    db().exec("DELETE FROM products WHERE code = 'GONE1'");
  }
  // The clock lambda holds a pointer to this object and must not remain after the tests.
  void cleanupTestCase() { setClockForTesting(nullptr); }
  // A test that moves the clock or makes the printer refuse must not affect the next one.
  void init() {
    now_ = LocalDateTime{2025, 3, 10, 14, 3, 27};
    printing_.jobs.clear();
    printing_.refusal.clear();
  }
  // Qt Test calls this after a failed test too, so no window survives. Deleting the window deletes
  // the screen, and the pointer is cleared so as not to dangle.
  void cleanup() {
    window_.reset();
    screen_ = nullptr;
  }

  void opensOnTodayWhileShowingItLoads() {
    // open() would wait for the load, so the window is built by hand here. Storing it in window_
    // still lets cleanup() delete it.
    window_ = std::make_unique<QWidget>();
    auto* screen = new ReportScreen(window_.get());
    // Before the first load has come back: the busy ring and its text stand in for the list.
    QVERIFY(screen->isLoading());
    QCOMPARE(screen->salesTable()->shownMessage(), QString("Memuat transaksi..."));
    window_->show();
    QVERIFY(screen->busyIndicator()->isVisible());
    // The first wait in this test that runs the event loop; the checks above need the load to be
    // still under way.
    QTRY_VERIFY(!screen->isLoading());
    QVERIFY(!screen->busyIndicator()->isVisible());
    QCOMPARE(screen->preset(), std::string(kPresetToday));
    QCOMPARE(screen->paymentFilter(), std::string("ALL"));
    QCOMPARE(screen->periodButton()->text(), QString("10 Mar 2025 - 10 Mar 2025"));
    // Newest first. Both sales were made before the 14:03 of the clock, so "today" covers the day
    // from its beginning and not just the present moment.
    QCOMPARE(invoices(*screen), (QStringList{"TRX-KASBON", "TRX-CASH"}));
  }

  void presetsFollowTheClock_data() {
    QTest::addColumn<LocalDateTime>("now");
    QTest::addColumn<int>("segment");
    QTest::addColumn<QString>("period");
    QTest::addColumn<QStringList>("listed");
    const LocalDateTime tenth{2025, 3, 10, 14, 3, 27};
    // TRX-0304 was made at 08:15, earlier in the day than the clock's 14:03, and still counts: the
    // first day is taken whole. TRX-0303 lies one day too early.
    QTest::newRow("7 Hari on 10 March") << tenth << 1 << "04 Mar 2025 - 10 Mar 2025"
                                        << QStringList{"TRX-KASBON", "TRX-CASH", "TRX-0304"};
    QTest::newRow("Bulan Ini on 10 March")
        << tenth << 2 << "01 Mar 2025 - 10 Mar 2025" << QStringList{"TRX-KASBON", "TRX-CASH", "TRX-0304", "TRX-0303"};
    QTest::newRow("Bulan Ini on the first")
        << LocalDateTime{2025, 3, 1, 8} << 2 << "01 Mar 2025 - 01 Mar 2025" << QStringList{};
    // Six days before 3 March is 25 February. TRX-0303 is timed 09:00, an hour after this clock,
    // so the last day is taken whole as well.
    QTest::newRow("7 Hari across the month")
        << LocalDateTime{2025, 3, 3, 8} << 1 << "25 Feb 2025 - 03 Mar 2025" << QStringList{"TRX-0303"};
  }
  void presetsFollowTheClock() {
    QFETCH(LocalDateTime, now);
    QFETCH(int, segment);
    QFETCH(QString, period);
    QFETCH(QStringList, listed);
    open();
    now_ = now;  // the moment of the choice counts, not the opening
    // The screen opened on today; the click makes it work out the period again from the clock as
    // it now stands.
    QTest::mouseClick(screen_->presetChoice()->button(segment), Qt::LeftButton);
    waitLoaded();
    QCOMPARE(screen_->presetChoice()->currentIndex(), segment);
    QCOMPARE(screen_->periodButton()->text(), period);
    QCOMPARE(invoices(*screen_), listed);
  }

  void pickedRangeShowsItsDatesUnderHariIni() {
    open();
    QTest::mouseClick(screen_->presetChoice()->button(1), Qt::LeftButton);
    waitLoaded();
    // Set inside the handler and checked after it, so the test also fails if the picker never
    // opened. A failed QVERIFY in the handler leaves just the lambda.
    bool bounded = false;
    // The handler has to be in place before the click that opens the dialog.
    onModal("", [&](QWidget* modal) {
      auto* picker = qobject_cast<DateRangePicker*>(modal);
      QVERIFY(picker);
      bounded = picker->startEdit()->minimumDate() == QDate(2024, 1, 1) &&
                picker->endEdit()->maximumDate() == QDate(2030, 1, 1);
      QCOMPARE(picker->startDate(), QDate(2025, 3, 4));  // the current period to start from
      picker->startEdit()->setDate(QDate(2025, 3, 3));
      picker->endEdit()->setDate(QDate(2025, 3, 4));
      press(Qt::Key_Return);
    });
    QTest::mouseClick(screen_->periodButton(), Qt::LeftButton);
    waitLoaded();
    QVERIFY(bounded);
    QCOMPARE(screen_->preset(), std::string(kPresetCustom));
    QCOMPARE(screen_->presetChoice()->currentIndex(), -1);  // no segment names a picked range
    for (int i = 0; i < 3; ++i) QVERIFY(!screen_->presetChoice()->button(i)->property("selected").toBool());
    QCOMPARE(screen_->periodButton()->text(), QString("03 Mar 2025 - 04 Mar 2025"));
    // TRX-0304 falls on the last day picked, so the end date is included.
    QCOMPARE(invoices(*screen_), (QStringList{"TRX-0304", "TRX-0303"}));

    // Cancelling the picker changes nothing.
    onModal("", [](QWidget*) { press(Qt::Key_Escape); });
    QTest::mouseClick(screen_->periodButton(), Qt::LeftButton);
    // No wait is needed, as a cancelled picker starts no load.
    QCOMPARE(screen_->periodButton()->text(), QString("03 Mar 2025 - 04 Mar 2025"));

    // "Hari Ini" brings today back: by a
    // click, or by Enter on the presets.
    QTest::mouseClick(screen_->presetChoice()->button(0), Qt::LeftButton);
    waitLoaded();
    QCOMPARE(screen_->preset(), std::string(kPresetToday));
    QCOMPARE(screen_->periodButton()->text(), QString("10 Mar 2025 - 10 Mar 2025"));
    // Goes back to a picked range without the dialog, so that the Enter key below has something to
    // change.
    screen_->_applyCustomRange(LocalDateTime{2025, 3, 3}, LocalDateTime{2025, 3, 4});
    waitLoaded();
    screen_->presetChoice()->setFocus();
    // No segment is selected at this point, yet Enter on the focused presets chooses today.
    press(Qt::Key_Return);
    waitLoaded();
    QCOMPARE(screen_->periodButton()->text(), QString("10 Mar 2025 - 10 Mar 2025"));
  }

  void chipsFilterTheListWhileTheCardsCoverEverySale() {
    open();
    // Turnover is what was charged after discounts: 165000 + 50000 = 215000. That profit and cash
    // sales are both 165.000 is a coincidence of the figures: the first is 215000 less 100 pieces
    // at 500, the second the total of the cash sale.
    const QStringList allCards = {
        "Total Omzet (2 Nota) = Rp 215.000",
        // 215,000 minus the cost of 2 cartons of 40 and 2 packs of 10 at 500; the deleted product costs 0.
        "Estimasi Laba Kotor = Rp 165.000",
        "Penjualan Tunai = Rp 165.000 / Cicilan Kasbon Masuk: Rp 30.000",
        "Penjualan Kasbon (Piutang) = Rp 50.000",
    };
    QCOMPARE(cardTexts(*screen_), allCards);
    QCOMPARE(screen_->metricCard(0)->color(), DagamoTheme::primaryBlue());
    QCOMPARE(screen_->metricCard(1)->color(), DagamoTheme::color(kProfitGreen));
    QCOMPARE(screen_->metricCard(2)->color(), DagamoTheme::color(kCashSalesBlue));
    QCOMPARE(screen_->metricCard(3)->color(), themeColor(ColorRole::Danger));

    // The rows: number, time, customer, method badge, line count, total.
    QCOMPARE(cellText(*screen_, 0, 0), QString("TRX-KASBON"));
    QCOMPARE(cellText(*screen_, 0, 1), QString("10/03/25 11:45"));
    QCOMPARE(cellText(*screen_, 0, 2), QString("Bu Sari"));
    QCOMPARE(cellText(*screen_, 0, 3), QString("KASBON"));
    // The tones tell debt from money received: danger for on account, success for cash.
    QVERIFY(screen_->salesTable()->recordModel()->cellBadgeTone(0, 3) == BadgeTone::danger());
    QVERIFY(screen_->salesTable()->recordModel()->cellBadgeTone(1, 3) == BadgeTone::success());
    // Counts the lines of the sale, not the pieces; this one has two lines holding 2 cartons and 2
    // pieces.
    QCOMPARE(cellText(*screen_, 1, 4), QString("2 brg"));
    QCOMPARE(cellText(*screen_, 1, 5), QString("Rp 165.000"));

    // "ALL" comes last to show that the full list returns after a filter.
    const struct {
      const char* method;
      QStringList listed;
    } chips[] = {{"KASBON", {"TRX-KASBON"}}, {"TUNAI", {"TRX-CASH"}}, {"ALL", {"TRX-KASBON", "TRX-CASH"}}};
    for (const auto& chip : chips) {
      QTest::mouseClick(screen_->filterChip(chip.method), Qt::LeftButton);
      waitLoaded();
      QCOMPARE(screen_->paymentFilter(), std::string(chip.method));
      QVERIFY(screen_->filterChip(chip.method)->isChecked());
      QCOMPARE(invoices(*screen_), chip.listed);
      // Repeated for each chip, because a filter narrows the list and must leave the figures
      // alone.
      QCOMPARE(cardTexts(*screen_), allCards);
    }
  }

  void emptyPeriodSaysSo() {
    // Set before opening, since the screen loads today's sales straight away. No sale is stored
    // for this day.
    now_ = LocalDateTime{2025, 2, 1, 9};
    open();
    QCOMPARE(screen_->metricCard(0)->title(), QString("Total Omzet (0 Nota)"));
    QCOMPARE(screen_->metricCard(0)->value(), QString("Rp 0"));
    QCOMPARE(screen_->salesTable()->shownMessage(), QString("Tidak ada transaksi pada periode ini."));
  }

  void invoiceDetail_data() {
    QTest::addColumn<QString>("invoice");
    QTest::addColumn<QString>("badgeTone");
    QTest::addColumn<QString>("info");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("totals");
    QTest::newRow("cash with a discount and a deleted product")
        << "TRX-CASH"
        << "success"
        << "Tanggal: 10/03/2025 09:30  •  Pelanggan: Bu Sari"
        << QStringList{"Indomie Goreng | 2 karton x Rp 80.000 | Rp 160.000",
                       "Produk Terhapus | 2 pcs x Rp 5.000 | Rp 10.000"}
        << QStringList{"Subtotal | Rp 170.000", "Diskon | Rp -5.000", "Total Bayar | Rp 165.000", "Tunai | Rp 200.000",
                       "Kembalian | Rp 35.000"};
    QTest::newRow("on account, no discount") << "TRX-KASBON"
                                             << "danger"
                                             << "Tanggal: 10/03/2025 11:45  •  Pelanggan: Bu Sari"
                                             << QStringList{"Indomie Goreng | 2 pak x Rp 25.000 | Rp 50.000"}
                                             << QStringList{"Subtotal | Rp 50.000", "Total Bayar | Rp 50.000"};
  }
  void invoiceDetail() {
    QFETCH(QString, invoice);
    QFETCH(QString, badgeTone);
    QFETCH(QString, info);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, totals);
    open();
    // Looked up by invoice number, so the test does not depend on where the sale stands in the
    // list.
    const int row = invoices(*screen_).indexOf(invoice);
    QVERIFY(row >= 0);
    // Proves that the handler ran; without it a dialog that never opened would go unnoticed.
    bool seen = false;
    onModal("invoiceDetailDialog", [&](QWidget* modal) {
      auto* detail = static_cast<InvoiceDetailDialog*>(modal);
      QCOMPARE(detail->titleLabel()->text(), "Detail Nota " + invoice);
      QCOMPARE(detail->badge()->property("tone").toString(), badgeTone);
      QCOMPARE(detail->infoLine()->text(), info);
      QCOMPARE(detail->lineTexts(), lines);
      QCOMPARE(detail->totalTexts(), totals);
      QVERIFY2(controlsWithoutName(detail).isEmpty(), qPrintable(controlsWithoutName(detail).join("\n")));
      seen = true;
      // The handler has to close the dialog itself, or it would stay open over the screen.
      QTest::mouseClick(detail->closeButton(), Qt::LeftButton);
    });
    // A tap anywhere on the row opens it.
    RecordTableView* table = screen_->salesTable();
    // Item views receive mouse events on their viewport, so both the click and the cell position
    // are given in viewport coordinates.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(table->model()->index(row, 2)).center());
    QTRY_VERIFY(seen);
    // Looking at an invoice must not print it.
    QVERIFY(printing_.jobs.empty());
  }

  void keyboardReachesTheDetailAndReprints() {
    open();
    // Tab order: presets, period, "Ekspor", the chips (one stop, like a radio group), the list.
    screen_->presetChoice()->setFocus();
    // Found by object name; renaming the button in the screen breaks this test.
    auto* exportButton = screen_->findChild<QWidget*>("exportButton");
    QVERIFY(exportButton);
    // The chips stand here as a single entry, because Tab enters the group once and then leaves
    // it.
    const QList<QWidget*> expected = {screen_->periodButton(), exportButton, screen_->filterChip("ALL"),
                                      screen_->salesTable()};
    for (QWidget* next : expected) {
      press(Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget(), next);
    }
    QVERIFY2(controlsWithoutName(screen_).isEmpty(), qPrintable(controlsWithoutName(screen_).join("\n")));
    // The arrows choose among the chips.
    screen_->filterChip("ALL")->setFocus();
    // Moving the selection applies the filter at once, with no further key to confirm it.
    press(Qt::Key_Right);
    waitLoaded();
    QCOMPARE(screen_->paymentFilter(), std::string("TUNAI"));
    QCOMPARE(invoices(*screen_), QStringList{"TRX-CASH"});

    // Enter on a row opens its detail; "Cetak Ulang" prints the stored sale.
    screen_->salesTable()->setFocus();
    // The cash filter is still on, so row 0 is TRX-CASH.
    screen_->salesTable()->setCurrentRow(0);
    onModal("invoiceDetailDialog", [](QWidget* modal) {
      QTest::mouseClick(static_cast<InvoiceDetailDialog*>(modal)->reprintButton(), Qt::LeftButton);
    });
    press(Qt::Key_Return);
    // Polled, because the job may reach the plug-in some time after the key press returns.
    QTRY_COMPARE(printing_.jobs.size(), size_t{1});
    QCOMPARE(printing_.jobs[0].first, std::string("Kasir-58"));
    // rfind with position 0 asks whether the data starts with "%PDF", the signature of a PDF file.
    QVERIFY(printing_.jobs[0].second.rfind("%PDF", 0) == 0);
    QCOMPARE(notificationText(window_.get()), QString());

    // A refused print is said in red on the screen's window.
    printing_.refusal = "Printer offline";
    onModal("invoiceDetailDialog", [](QWidget* modal) {
      QTest::mouseClick(static_cast<InvoiceDetailDialog*>(modal)->reprintButton(), Qt::LeftButton);
    });
    // Focus and current row are not set again: this Enter relies on both having survived the first
    // dialog.
    press(Qt::Key_Return);
    QTRY_VERIFY(notificationText(window_.get()).contains("Printer offline"));
    QCOMPARE(notificationKind(window_.get()), QString("error"));
  }

  void previewShowsTheStoredSale() {
    open();
    const int row = invoices(*screen_).indexOf("TRX-CASH");
    bool previewed = false;
    // The inner handler is registered before the preview button is clicked, so that it is ready
    // when the second dialog opens on top of the first.
    onModal("invoiceDetailDialog", [&](QWidget* modal) {
      onModal("receiptPreviewDialog", [&](QWidget*) {
        previewed = true;
        press(Qt::Key_Escape);
      });
      QTest::mouseClick(static_cast<InvoiceDetailDialog*>(modal)->previewButton(), Qt::LeftButton);
    });
    // Sends the table's own signal for the row action, a route to the detail that needs neither a
    // click nor a key.
    emit screen_->salesTable()->actionTriggered(row, "detail");
    QTRY_VERIFY(previewed);
    QVERIFY(printing_.jobs.empty());
  }

  void failedLoadIsShownInsteadOfTheList() {
    open();
    QCOMPARE(invoices(*screen_).size(), 2);
    // A sale the app never writes: its time is not a valid time.
    const int64_t broken = addSale("TRX-BROKEN", "2025-03-10T12:61:00.000", 1000, 0, "TUNAI", std::nullopt, 1000);
    // Choosing a filter starts a new load, which now meets the sale with minute 61.
    QTest::mouseClick(screen_->filterChip("TUNAI"), Qt::LeftButton);
    waitLoaded();
    // Removed before the checks, because a failing check ends the test and would leave the row to
    // break the loads of later tests.
    db().exec("DELETE FROM sales WHERE id = " + std::to_string(broken));
    QVERIFY(!screen_->busyIndicator()->isVisible());
    QVERIFY(screen_->salesTable()->shownMessage().startsWith("Laporan tidak dapat dimuat: "));
    // The message names the column that could not be read, so the cause can be found.
    QVERIFY(screen_->salesTable()->shownMessage().contains("created_at"));
    QVERIFY(notificationText(window_.get()).startsWith("Laporan tidak dapat dimuat: "));
    QCOMPARE(notificationKind(window_.get()), QString("error"));
    // The cards keep the last figures; the next load recovers.
    QCOMPARE(screen_->metricCard(0)->title(), QString("Total Omzet (2 Nota)"));
    QTest::mouseClick(screen_->filterChip("ALL"), Qt::LeftButton);
    waitLoaded();
    // The retry needs no reopening: the same screen loads again and clears its error message.
    QCOMPARE(invoices(*screen_).size(), 2);
    QCOMPARE(screen_->salesTable()->shownMessage(), QString());
  }

  // A day with more sales than the first pages hold (in January, which no
  // other test shows): scrolling reaches the oldest, a filter covers the
  // whole day, and the figures never depended on what was listed.
  void aLongListIsReadAsItScrollsAndFiltersCoverAllOfIt() {
    // The ids from the seeding were local to initTestCase, so the product is looked up by its
    // code.
    const int64_t product = db().execAndGet("SELECT id FROM products WHERE code = 'IG001'").getInt64();
    constexpr int kSales = 760;
    QStringList everyOne;
    QStringList onAccount;
    {
      // One transaction for the 1520 inserts, as SQLite would otherwise commit each of them
      // separately. It is committed before the screen opens.
      SQLite::Transaction transaction(db());
      for (int i = 0; i < kSales; ++i) {
        const QString invoice = QStringLiteral("TRX-JAN-%1").arg(i, 4, 10, QChar('0'));
        char time[32];
        // One sale a minute from 08:00, so no two share a time and the order is certain. The last
        // one, number 759, falls at 20:39.
        std::snprintf(time, sizeof time, "2025-01-15T%02d:%02d:00.000", 8 + i / 60, i % 60);
        // Every third sale counting from 0 is on account, which makes 254 of the 760.
        const bool kasbon = i % 3 == 0;
        addLine(addSale(ss(invoice), time, 1000, 0, kasbon ? "KASBON" : "TUNAI", std::nullopt, 1000), product, "pcs", 1,
                1, 1000);
        // Prepending builds the expected list newest first, as the screen shows it.
        everyOne.prepend(invoice);
        if (kasbon) onAccount.prepend(invoice);
      }
      transaction.commit();
    }
    now_ = LocalDateTime{2025, 1, 15, 23};
    open();
    QCOMPARE(screen_->saleCount(), int64_t{kSales});
    // The count comes from the whole day, while the list holds just its first page.
    QCOMPARE(screen_->sales().size(), ReportScreen::kFirstPageSize);
    QVERIFY(screen_->hasMoreSales());
    QVERIFY(cardTexts(*screen_).front().startsWith(QStringLiteral("Total Omzet (760 Nota) = Rp 760.000")));
    // While pages are outstanding the description may say more than the count, so this looks for a
    // part of it. Once everything is read, the text below is compared in full.
    QVERIFY(screen_->salesTable()->accessibleDescription().contains(QStringLiteral("760 transaksi")));

    const auto scrollToTheEnd = [this] {
      QScrollBar* bar = screen_->salesTable()->verticalScrollBar();
      // The limit of 20 steps makes a list that stops growing fail the comparison afterwards
      // instead of looping for ever.
      for (int step = 0; step < 20 && screen_->hasMoreSales(); ++step) {
        // The maximum is read again at each step, since it moves down as pages are added.
        bar->setValue(bar->maximum());
        QCoreApplication::processEvents();
      }
    };
    scrollToTheEnd();
    QCOMPARE(invoices(*screen_), everyOne);
    QCOMPARE(screen_->salesTable()->accessibleDescription(), QStringLiteral("760 transaksi"));

    QTest::mouseClick(screen_->filterChip("KASBON"), Qt::LeftButton);
    waitLoaded();
    // A filter brings its own total, 254, and starts paging afresh.
    QCOMPARE(screen_->saleCount(), int64_t{onAccount.size()});
    scrollToTheEnd();
    QCOMPARE(invoices(*screen_), onAccount);
    QVERIFY(cardTexts(*screen_).front().startsWith(QStringLiteral("Total Omzet (760 Nota)")));
  }

  // Last, as it adds a sale of its own to the day.
  void voidFromTheDetailMarksTheSaleAndTakesItOutOfTheFigures() {
    const int64_t product = db().execAndGet("SELECT id FROM products WHERE code = 'IG001'").getInt64();
    addLine(addSale("TRX-VOID", "2025-03-10T13:00:00.000", 7500, 0, "TUNAI", std::nullopt, 10000), product, "pcs", 1, 3,
            2500);
    // Read before the void, because the seeded sale never took its 3 pieces out of stock; the void
    // puts them in all the same.
    const double stockBefore = db().execAndGet("SELECT stock_base FROM products WHERE code = 'IG001'").getDouble();
    open();
    // At 13:00 it is the latest sale of the day, which is why row 0 is used from here on.
    QCOMPARE(invoices(*screen_).front(), QString("TRX-VOID"));
    const QStringList cardsWithIt = cardTexts(*screen_);

    // Both handlers are set up before the key press: the detail's void button leads to the second
    // dialog, which must find its handler waiting.
    onModal("invoiceDetailDialog", [](QWidget* modal) {
      auto* detail = static_cast<InvoiceDetailDialog*>(modal);
      QVERIFY(detail->voidButton()->isVisible());
      QTest::mouseClick(detail->voidButton(), Qt::LeftButton);
    });
    onModal("voidSaleDialog", [](QWidget* modal) {
      auto* dialog = static_cast<VoidSaleDialog*>(modal);
      // Without a reason it stays open and says why.
      QTest::keyClick(dialog->reasonField()->lineEdit(), Qt::Key_Return);
      // Enter with an empty reason has to be refused; the dialog then takes the reason and a
      // second Enter.
      QTRY_COMPARE(dialog->errorLabel()->text(), QString("Alasan pembatalan wajib diisi."));
      QVERIFY(dialog->isVisible());
      QTest::keyClicks(dialog->reasonField()->lineEdit(), "salah input");
      QTest::keyClick(dialog->reasonField()->lineEdit(), Qt::Key_Return);
    });
    screen_->salesTable()->setFocus();
    screen_->salesTable()->setCurrentRow(0);
    press(Qt::Key_Return);
    QTRY_VERIFY(notificationText(window_.get()).contains("TRX-VOID dibatalkan"));
    waitLoaded();
    // A voided sale stays in the list at its old place, marked in the method column, so the record
    // of it is not lost.
    QCOMPARE(invoices(*screen_).front(), QString("TRX-VOID"));
    QCOMPARE(cellText(*screen_, 0, 3), QString("BATAL"));
    QVERIFY(cardsWithIt != cardTexts(*screen_));
    QCOMPARE(db().execAndGet("SELECT stock_base FROM products WHERE code = 'IG001'").getDouble(), stockBefore + 3);

    // Opened again: no second void, and the reprint says BATAL.
    onModal("invoiceDetailDialog", [](QWidget* modal) {
      auto* detail = static_cast<InvoiceDetailDialog*>(modal);
      QVERIFY(!detail->voidButton()->isVisible());
      QVERIFY(!detail->returnButton()->isVisible());
      QCOMPARE(detail->badge()->text(), QString("BATAL"));
      // The reason typed in the void dialog was stored with the sale and is shown here.
      QVERIFY(detail->correctionTexts().join("\n").contains("salah input"));
      QTest::mouseClick(detail->reprintButton(), Qt::LeftButton);
    });
    screen_->salesTable()->setFocus();
    screen_->salesTable()->setCurrentRow(0);
    press(Qt::Key_Return);
    // init() emptied the jobs, so the single job comes from this reprint: voiding printed nothing.
    QTRY_COMPARE(printing_.jobs.size(), size_t{1});
  }
};

// Supplies main() with a QApplication. As the test class is declared in a source file, the moc
// output has to be included after it.
QTEST_MAIN(ReportScreenTest)
#include "report_screen_uitest.moc"

// Every screen of the shell as a screen reader (AT-SPI) reads it, once with
// empty lists and once with a shop's largest values at the two smallest
// window sizes: every control has a name, every text a person reads (the
// figures, the big total, the empty-list texts, badges, row buttons) is in the
// accessibility tree, the row buttons can be pressed from there, and no
// amount or number column cuts its value short.

#include <QAccessible>
#include <QHeaderView>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <memory>

#include "core/database/app_database.h"
#include "core/database/row.h"
#include "core/database/schema.h"
#include "core/utils/date_time.h"
#include "core/widgets/form_dialog.h"
#include "core/widgets/record_table_view.h"
#include "features/customers/screens/customer_screen.h"
#include "features/customers/services/customer_service.h"
#include "features/inventory/screens/product_screen.h"
#include "features/inventory/services/inventory_service.h"
#include "features/pos/pos_ui_helpers.h"
#include "features/pos/screens/pos_screen.h"
#include "features/pos/widgets/cart_table.h"
#include "features/pos/widgets/pos_payment_panel.h"
#include "features/purchases/screens/purchase_screen.h"
#include "features/reports/screens/report_screen.h"
#include "features/reports/widgets/metric_card.h"
#include "features/shell/screens/pos_shell_screen.h"
#include "features/stock/models/stock_movement_model.h"
#include "features/stock/screens/stock_screen.h"
#include "features/stock/services/stock_service.h"
#include "features/stock/widgets/summary_card.h"
#include "support/accessibility_check.h"
#include "support/largest_values.h"
#include "support/ui_support.h"

using namespace dagamo;
using namespace dagamo::test;

namespace {

enum Menu { kKasir, kBarang, kStok, kPembelian, kPelanggan, kLaporan };

const LocalDateTime kNow{2025, 12, 8, 14, 3, 27, 0};

SQLite::Database& db() { return AppDatabase::instance().database(); }

// The cells of fixed-width columns whose text is wider than the column (what
// the view would cut with "..."), as "column: text".
QStringList cutCells(RecordTableView* table) {
  QStringList cut;
  RecordTableModelBase* model = table->recordModel();
  for (int c = 0; c < model->columnCount(); ++c) {
    const RecordColumnInfo& info = model->columnInfo(c);
    if (info.style == CellStyle::Actions || info.style == CellStyle::TwoLine ||
        table->horizontalHeader()->sectionResizeMode(c) != QHeaderView::Fixed || table->isColumnHidden(c))
      continue;
    for (int r = 0; r < std::min(model->rowCount(), 30); ++r) {
      const QString text = model->cellText(r, c);
      if (table->widthFor(c, text) > table->columnWidth(c)) cut << info.title + ": " + text;
    }
  }
  return cut;
}

// The width a two-line cell's second line needs whole: the small font the
// view paints it in, and the cell's padding.
int secondLineWidth(RecordTableView* table, const QString& line) {
  QFont small = table->font();
  small.setPixelSize(12);
  return QFontMetrics(small).horizontalAdvance(line) + 2 * 10 + 1;
}

// The row buttons of every row of a table, by name, as a reader finds them.
QStringList buttonNames(RecordTableView* table, int row) {
  QStringList names;
  QAccessibleInterface* view = QAccessible::queryAccessibleInterface(table);
  for (int c = 0; c < view->tableInterface()->columnCount(); ++c) {
    QAccessibleInterface* cell = view->tableInterface()->cellAt(row, c);
    for (int i = 0; cell && i < cell->childCount(); ++i) names << cell->child(i)->text(QAccessible::Name);
  }
  return names;
}

}  // namespace

class ScreenReaderTest : public QObject {
  Q_OBJECT
  std::unique_ptr<PosShellScreen> shell_;

  template <typename Screen>
  Screen* open(Menu menu) {
    openLeavingComposedPurchase(*shell_, menu);
    auto* screen = qobject_cast<Screen*>(shell_->activeScreen());
    if (!screen) qWarning("menu %d did not open its screen", menu);
    QTest::qWait(20);
    if (screen && !test::waitForLoads(screen)) qWarning("menu %d did not load its lists", menu);
    return screen;
  }
  ReportScreen* openReports() {
    auto* screen = open<ReportScreen>(kLaporan);
    for (int waited = 0; screen && screen->isLoading() && waited < 5000; waited += 10) QTest::qWait(10);
    if (screen && screen->isLoading()) qWarning("the report did not load");
    return screen;
  }
  void leave() { shell_->onMenuSelected(kKasir); }
  void verifyReadable(const QStringList& expected) {
    const QStringList missing = unreadableTexts(shell_.get(), expected);
    QVERIFY2(missing.isEmpty(), qPrintable("not readable: " + missing.join(" | ")));
    const QStringList unnamed = controlsWithoutName(shell_.get());
    QVERIFY2(unnamed.isEmpty(), qPrintable("no name: " + unnamed.join(" | ")));
  }
  void verifyWhole(RecordTableView* table) {
    const QStringList cut = cutCells(table);
    QVERIFY2(cut.isEmpty(), qPrintable(table->objectName() + " cuts " + cut.join(" | ")));
    // Every column inside the table: none pushed past its right edge.
    QVERIFY2(table->horizontalHeader()->length() <= table->viewport()->width(),
             qPrintable(table->objectName() + ": columns " + QString::number(table->horizontalHeader()->length()) +
                        " px in " + QString::number(table->viewport()->width())));
  }
  // The second line of a two-line cell, whole.
  void verifySecondLine(RecordTableView* table, int column, const QString& line) {
    QVERIFY2(secondLineWidth(table, line) <= table->columnWidth(column),
             qPrintable(QString("%1 column %2 is %3 px for \"%4\"")
                            .arg(table->objectName())
                            .arg(column)
                            .arg(table->columnWidth(column))
                            .arg(line)));
  }

 private slots:
  void initTestCase() {
    initUiTestEnvironment();
    setClockForTesting([] { return kNow; });
    shell_ = openShell();
    shell_->resize(1024, 700);
  }

  void emptyListsSayWhyTheyAreEmpty() {
    for (Table table : {Table::StockMovements, Table::Purchases, Table::PurchaseItems})
      db().exec(onDemandTableSql(table));
    db().exec(
        "DELETE FROM sale_items; DELETE FROM sales; DELETE FROM purchase_items; DELETE FROM purchases; "
        "DELETE FROM debt_payments; DELETE FROM customers; DELETE FROM product_units; DELETE FROM products; "
        "DELETE FROM stock_movements;");

    open<ProductScreen>(kBarang);
    verifyReadable({"Belum ada data barang."});

    auto* stock = open<StockScreen>(kStok);
    QStringList figures;
    for (int i = 0; i < 4; ++i) figures << stock->summaryCard(i)->value();
    verifyReadable(QStringList{"Belum ada riwayat mutasi stok."} + figures);

    open<PurchaseScreen>(kPembelian);
    verifyReadable({"Belum ada barang dipilih.", "Belum ada riwayat pembelian."});

    open<CustomerScreen>(kPelanggan);
    verifyReadable({"Belum ada data pelanggan.", "Belum ada riwayat pembayaran kasbon."});

    ReportScreen* reports = openReports();
    figures.clear();
    for (int i = 0; i < 4; ++i) figures << reports->metricCard(i)->value() << reports->metricCard(i)->subtitle();
    figures.removeAll(QString());
    verifyReadable(QStringList{"Tidak ada transaksi pada periode ini.", "Cicilan Kasbon Masuk: Rp 0"} + figures);

    leave();
    verifyReadable({CartTableView::emptyText(), "Total Bayar", "Rp 0"});
  }

  void largestValuesAreReadWhole_data() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("1024x700") << QSize(1024, 700);
    QTest::newRow("1280x720") << QSize(1280, 720);
  }
  void largestValuesAreReadWhole() {
    QFETCH(QSize, size);
    if (!storedProductByCode("LG999").id) seedLargestValues(*shell_, "2025-12-08");
    shell_->resize(size);
    QTest::qWait(20);

    // Barang: the product, its price tag and its stock, edit and delete.
    auto* products = open<ProductScreen>(kBarang);
    verifyReadable({kLongProduct, "Rp 999.999.999", "999999 liter"});
    QCOMPARE(buttonNames(products->table(), 0), (QStringList{"Edit Barang", "Hapus Barang"}));
    verifyWhole(products->table());

    // Stok: the figures, the stock badge, the stock card's change badges.
    auto* stock = open<StockScreen>(kStok);
    QStringList figures;
    for (int i = 0; i < 4; ++i) figures << stock->summaryCard(i)->value();
    verifyReadable(QStringList{"Rp 999.999.999", "999999 liter", "+120", "+999879", "Opname / Ubah"} + figures);
    verifyWhole(stock->productTable());
    // The name, which the owner looks for, keeps its room: at 1024 the code moves under it.
    QVERIFY2(stock->productTable()->columnWidth(1) >= 140,
             qPrintable(QString::number(stock->productTable()->columnWidth(1))));
    if (stock->productTable()->isColumnHidden(0))
      QCOMPARE(stock->productTable()->recordModel()->cellSecondLine(0, 1),
               stock->productTable()->recordModel()->cellText(0, 0));
    verifyWhole(stock->movementTable());
    // What each entry of the stock card did, whole (at 1024 with the time
    // under it); a note ("Ket: ...") is free text, whole in the tooltip.
    for (int row = 0; row < stock->movementTable()->model()->rowCount(); ++row)
      for (const QString& line : stock->movementTable()->recordModel()->cellSecondLine(row, 1).split('\n'))
        if (!line.startsWith("Ket: ")) verifySecondLine(stock->movementTable(), 1, line);

    // Pembelian: a line being composed and the stored purchase.
    auto* purchases = open<PurchaseScreen>(kPembelian);
    purchases->_addProductToDraft(storedProductByCode("LG999"));
    verifyReadable({kLongProduct, "Rp 999.999.999", "+1 liter", "Hapus Baris"});
    verifyWhole(purchases->linesTable());
    verifyWhole(purchases->historyTable());
    // The product name keeps its room (at 1024 "Masuk Stok" moves under it),
    // and the invoice number is whole beside the largest total.
    QVERIFY2(purchases->linesTable()->columnWidth(0) >= 160,
             qPrintable(QString::number(purchases->linesTable()->columnWidth(0))));
    if (purchases->linesTable()->isColumnHidden(4))
      QVERIFY(purchases->linesTable()->recordModel()->cellSecondLine(0, 0).contains("Masuk Stok: +1 liter"));
    verifySecondLine(purchases->linesTable(), 0, "Masuk Stok: +1 liter");
    QVERIFY2(purchases->historyTable()->widthFor(0, kLargestInvoice) <= purchases->historyTable()->columnWidth(0),
             qPrintable(QString::number(purchases->historyTable()->columnWidth(0))));
    // The date under the invoice, whole beside the largest total.
    verifySecondLine(purchases->historyTable(), 0, "15/11/25 14:03");

    // Pelanggan: plafon, points, phone, debt, its repayment and "Bayar".
    auto* customers = open<CustomerScreen>(kPelanggan);
    verifyReadable({kLongCustomer, "Plafon: Rp 999.999.999", "0812-3456-7890", "999999 pts", "Grosir",
                    "+Rp 999.999.999", "Bayar"});
    verifyWhole(customers->customerTable());
    verifyWhole(customers->paymentTable());
    // The limit under the name (the phone above it), whole at both sizes.
    verifySecondLine(customers->customerTable(), 0, "Plafon: Rp 999.999.999");
    // What and when was repaid, under the long name (at 1024 with the amount).
    for (const QString& line : customers->paymentTable()->recordModel()->cellSecondLine(0, 1).split('\n'))
      verifySecondLine(customers->paymentTable(), 1, line);

    // Laporan: the four figures with their lines, the sale and its button.
    ReportScreen* reports = openReports();
    figures.clear();
    for (int i = 0; i < 4; ++i) figures << reports->metricCard(i)->value() << reports->metricCard(i)->subtitle();
    figures.removeAll(QString());
    verifyReadable(QStringList{kLargestSale, "Rp 999.999.999", "KASBON", "Detail / Struk"} + figures);
    verifyWhole(reports->salesTable());
    for (int i = 0; i < 4; ++i)
      QVERIFY2(reports->metricCard(i)->cutTexts().isEmpty(),
               qPrintable(reports->metricCard(i)->cutTexts().join(" | ")));

    // Kasir: the big total of a line at the largest price.
    leave();
    scan(*shell_, "LG999");
    QTRY_COMPARE(shell_->posScreen()->cartTable()->model()->rowCount(), 1);
    verifyReadable({kLongProduct, "999.999.999"});  // the price cell, whatever the quantity
    // The product name is what the cashier checks after a scan: at 1024 the
    // code and line number give way so that it keeps about 20 characters
    // (where it had some 70 pixels).
    QVERIFY2(shell_->posScreen()->cartTable()->columnWidth(CartTableModel::Name) >= 170,
             qPrintable(QString::number(shell_->posScreen()->cartTable()->columnWidth(CartTableModel::Name))));
  }

  // What assistive technology presses is what the mouse clicks.
  void rowButtonsArePressedFromTheTree() {
    auto* stock = open<StockScreen>(kStok);
    QVERIFY(modalOpens("", [&] { QVERIFY(pressRowButton(stock->productTable(), 0, "Opname / Ubah")); }));

    auto* customers = open<CustomerScreen>(kPelanggan);
    // The only customer owes: its row has "Bayar".
    QVERIFY(modalOpens("", [&] { QVERIFY(pressRowButton(customers->customerTable(), 0, "Bayar")); }));

    ReportScreen* reports = openReports();
    QVERIFY(modalOpens("", [&] { QVERIFY(pressRowButton(reports->salesTable(), 0, "Detail / Struk")); }));

    auto* products = open<ProductScreen>(kBarang);
    QVERIFY(modalOpens("", [&] { QVERIFY(pressRowButton(products->table(), 0, "Edit Barang")); }));
    leave();
  }

  void cleanupTestCase() { shell_.reset(); }
};

QTEST_MAIN(ScreenReaderTest)
#include "screen_reader_uitest.moc"

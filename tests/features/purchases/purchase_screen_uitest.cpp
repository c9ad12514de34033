// The purchases screen in the shell, on the sample catalogue: composing a
// purchase (picking by keyboard and mouse, merging, switching the unit, the
// line dialog), storing it (what the database holds afterwards), a failed
// save, the history and its detail, and a history that cannot be read.

#include <QComboBox>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include "core/database/schema.h"
#include "core/widgets/form_dialog.h"
#include "core/widgets/record_table_view.h"
#include "core/widgets/search_field.h"
#include "core/widgets/toggle_row.h"
#include "features/inventory/widgets/product_picker.h"
#include "features/pos/pos_ui_helpers.h"
#include "features/purchases/screens/purchase_screen.h"
#include "features/purchases/services/purchase_service.h"
#include "features/purchases/widgets/purchase_line_dialog.h"
#include "features/stock/services/stock_service.h"
#include "support/accessibility_check.h"
#include "support/temp_dir.h"
#include "support/ui_support.h"

using namespace dagamo;
using namespace dagamo::test;

namespace {

// Column numbers of the composed-lines table, passed to text() as they are, so their order must
// follow the order of the table's columns.
enum LineColumn { Name, Unit, Qty, Price, StockIn, Subtotal, Remove };

// Works on the application's own database instance, so a change made here is what the screen meets
// on its next read or save.
void exec(const std::string& sql) { AppDatabase::instance().database().exec(sql); }

// Reads a cell through the model, without looking at pixels. With SecondLineRole it gives the
// smaller text below the main one, such as the cost update note of a line.
QString text(const QAbstractItemModel* model, int row, int column, int role = Qt::DisplayRole) {
  return model->data(model->index(row, column), role).toString();
}

// A button's text as the user reads it ("&&" is one "&").
QString shownText(const QPushButton* button) { return QString(button->text()).replace("&&", "&"); }

// What a button showed each time it painted.
class PaintLog : public QObject {
 public:
  // Watches the button through an event filter. It keeps a plain pointer and does not own the
  // button, so the button has to outlive the last event it receives.
  explicit PaintLog(QPushButton* button) : button_(button) { button->installEventFilter(this); }
  QStringList shown;

 protected:
  // Notes text and enabled state at each paint, which catches a state that is gone again once the
  // click returns. Returning false lets the button go on and paint itself.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) shown << shownText(button_) + (button_->isEnabled() ? "" : " (nonaktif)");
    return false;
  }

 private:
  QPushButton* button_;
};

// Searches the whole tree below `root`, so the result also holds labels nested in panels, in no
// promised visual order.
QStringList labelTexts(QWidget* root) {
  QStringList texts;
  for (QLabel* label : root->findChildren<QLabel*>()) texts << label->text();
  return texts;
}

}  // namespace

// Drives the purchases screen inside the real shell with simulated keys and clicks, then checks
// widgets, notifications and database rows. Qt Test calls initTestCase once, and init and cleanup
// around every other slot, so each test gets a new shell and reset tables. The helpers below cover
// the recurring steps: search and pick fill the lines, editLine and chooseUnit change them, submit
// stores them. Helpers that open a dialog or menu arrange its handler first, because the opening
// event does not return until it is closed.
class PurchaseScreenTest : public QObject {
  Q_OBJECT
  TempDir home_;
  // The shell owns the screen, and screen_ only borrows it. After a menu switch the pointer has to
  // be fetched again from activeScreen(). Since home_ is declared earlier, it is destroyed after
  // the shell.
  std::unique_ptr<PosShellScreen> shell_;
  PurchaseScreen* screen_ = nullptr;

  // These accessors go through screen_ at each call, so they follow it when a test replaces the
  // screen.
  const QAbstractItemModel* lines() const { return screen_->linesTable()->model(); }
  QLineEdit* searchInput() const { return screen_->productPicker()->searchField()->lineEdit(); }
  SuggestionPopup* popup() const { return screen_->productPicker()->popup(); }

  // Types into the product search and waits for the suggestions.
  void search(const QString& query) {
    searchInput()->setFocus();
    searchInput()->clear();
    QTest::keyClicks(searchInput(), query);
    // The search field waits for a pause in typing before it looks anything up. The extra 100 ms
    // leave time for the suggestions to arrive after that pause.
    QTest::qWait(SearchField::kPauseMs + 100);
  }

  // Picks a product by keyboard: search, Down to the row, Enter.
  void pick(const QString& query, int downs = 0) {
    // With `downs` left at 0, Enter comes straight after the search and takes the suggestion
    // offered first. The popup check comes before the keys, so Enter is not sent when nothing was
    // found.
    search(query);
    QVERIFY2(popup()->isOpen(), qPrintable("no suggestions for " + query));
    for (int i = 0; i < downs; ++i) QTest::keyClick(searchInput(), Qt::Key_Down);
    QTest::keyClick(searchInput(), Qt::Key_Return);
  }

  // Runs the line dialog of `row` (opened with Enter on the row) with `handle`.
  void editLine(int row, const std::function<void(PurchaseLineDialog*)>& handle) {
    // Focus and current row come first because Enter acts on the table's current row.
    screen_->linesTable()->setFocus();
    screen_->linesTable()->setCurrentRow(row);
    bool opened = false;
    // Registered before the key press, since the dialog runs its own event loop inside that key
    // press. `handle` is expected to close the dialog; the ones in these tests end with Enter or
    // Esc.
    onModal("purchaseLineDialog", [&](QWidget* modal) {
      opened = true;
      handle(qobject_cast<PurchaseLineDialog*>(modal));
    });
    QTest::keyClick(screen_->linesTable(), Qt::Key_Return);
    // Reached once the dialog has closed. Without this check, a dialog that did not open would
    // skip all the checks in `handle` unnoticed.
    QVERIFY(opened);
  }

  void chooseUnit(int row, const QString& unit) {
    // The timer is set before the click because the open menu holds up the code after it. It fires
    // while the menu is showing, and Enter then picks the entry whose text equals `unit`.
    QTimer::singleShot(50, [unit] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      QVERIFY(menu);
      for (QAction* action : menu->actions())
        if (action->text() == unit) menu->setActiveAction(action);
      QTest::keyClick(menu, Qt::Key_Return);
    });
    // The unit control is an area painted in the row, not a widget of its own, so the click goes
    // to the viewport at the rectangle the table reports.
    QTest::mouseClick(screen_->linesTable()->viewport(), Qt::LeftButton, {},
                      screen_->linesTable()->actionRect(row, "unit").center());
  }

  // The tests read the outcome right after this call, so they rely on the save being finished when
  // the click returns.
  void submit() { QTest::mouseClick(screen_->submitButton(), Qt::LeftButton); }

 private slots:
  // The temporary home is put in place before anything opens the application's database, so that
  // test data does not land in the user's own home.
  void initTestCase() {
    home_.useAsHome();
    initUiTestEnvironment();
  }

  void init() {
    // Opening the shell comes first, as the statements below need the application database to be
    // open.
    shell_ = openShell();
    // Every test starts from the sample catalogue as seeded, without purchases.
    SQLite::Database& db = AppDatabase::instance().database();
    // One test puts a view in place of the purchases table. SQLite keeps tables and views in one
    // namespace, so the view has to go before the table can be made again.
    if (queryNumber("SELECT COUNT(*) FROM sqlite_master WHERE type = 'view' AND name = 'purchases'") > 0)
      exec("DROP VIEW purchases");
    // Made again here (a test may have replaced a table by a view).
    for (Table table : {Table::Purchases, Table::PurchaseItems, Table::StockMovements})
      db.exec(onDemandTableSql(table));
    // The failed-save test leaves this trigger behind, and it would refuse the purchase lines of
    // any test that runs later.
    exec("DROP TRIGGER IF EXISTS refuse_lines");
    exec("DELETE FROM purchases");
    exec("DELETE FROM purchase_items");
    exec("DELETE FROM stock_movements");
    // These figures are the base of the amounts expected below: a dus of 40 bks costs 116.000, and
    // a dus of 24 Aqua costs 72.000.
    exec("UPDATE products SET stock_base = 200, cost_price = 2900 WHERE code = 'IG001'");
    exec("UPDATE products SET stock_base = 120, cost_price = 3000 WHERE code = 'AQ001'");
    // Entry 3 is the purchases screen. It is opened after the reset, so that what it loads on
    // opening is already the reset data.
    shell_->onMenuSelected(3);
    screen_ = qobject_cast<PurchaseScreen*>(shell_->activeScreen());
    QVERIFY(screen_);
  }

  void cleanup() {
    // Cleared before the shell goes, because the screen is destroyed along with it.
    screen_ = nullptr;
    shell_.reset();
  }

  void startsEmptyAndNamesEveryControl() {
    QCOMPARE(
        screen_->linesTable()->shownMessage(),
        QString("Belum ada barang dipilih.\nCari barang di atas untuk mencatat kulakan & menambah stok otomatis."));
    QCOMPARE(screen_->historyTable()->shownMessage(), QString("Belum ada riwayat pembelian."));
    QCOMPARE(screen_->totalLabel()->text(), QString("Rp 0"));
    QCOMPARE(screen_->paymentMethod(), std::string("TUNAI"));
    QStringList payments;
    for (int i = 0; i < screen_->paymentChoice()->count(); ++i) payments << screen_->paymentChoice()->itemText(i);
    QCOMPARE(payments, QStringList({"Tunai", "Transfer", "Tempo / Hutang"}));
    const QStringList texts = labelTexts(screen_);
    for (const char* expected : {"Input Pembelian / Kulakan Barang Masuk", "Riwayat Kulakan",
                                 "Klik faktur untuk melihat rincian barang.", "Total Pembelian"})
      QVERIFY2(texts.contains(expected), expected);
    // The helper lists controls that lack an accessible name, so an empty list is the passing
    // result and a failure shows which ones are missing.
    QCOMPARE(controlsWithoutName(screen_), QStringList());

    // Tab walks the panel in visual order.
    screen_->invoiceInput()->setFocus();
    const QList<QWidget*> order = {screen_->supplierInput(), screen_->paymentChoice(), searchInput(),
                                   screen_->linesTable(),    screen_->noteInput(),     screen_->submitButton(),
                                   screen_->exportButton(),  screen_->historyTable()};
    // Starts from the invoice field, so each Tab must land on the next widget in the list. A
    // widget inserted into the panel has to be added at its place here.
    for (QWidget* next : order) {
      press(Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget(), next);
    }
  }

  void suggestionsMatchCodesAndNamesOnly() {
    search("indo");
    QVERIFY(popup()->isOpen());
    QCOMPARE(popup()->count(), 1);
    const QModelIndex first = popup()->model()->index(0);
    QCOMPARE(first.data().toString(), QString("Indomie Goreng (IG001)"));
    QCOMPARE(first.data(SuggestionModel::DetailRole).toString(), QString("Stok: 200 bks \u2022 HPP: Rp 2.900"));

    // The search is by code and name only. The pack barcode contains the code IG001, yet must find
    // nothing.
    search("IG001-DUS");  // a pack barcode is not a code
    QVERIFY(!popup()->isOpen());
    search("   ");
    QVERIFY(!popup()->isOpen());
    // The stored code is in capitals, so this also shows that letter case does not matter.
    search("ig001");
    QCOMPARE(popup()->count(), 1);
  }

  void composingMergesSwitchesUnitsAndRemoves() {
    pick("indomie");
    QCOMPARE(lines()->rowCount(), 1);
    QCOMPARE(text(lines(), 0, Name), QString("Indomie Goreng"));
    // The note gives the cost per base unit, 116.000 / 40 = 2.900, not the price per dus.
    QCOMPARE(text(lines(), 0, Name, RecordTableModelBase::SecondLineRole), QString("Update HPP: Rp 2.900/bks"));
    QCOMPARE(text(lines(), 0, Unit), QString("dus"));
    QCOMPARE(text(lines(), 0, Qty), QString("1"));
    QCOMPARE(text(lines(), 0, Price), QString("Rp 116.000"));
    QCOMPARE(text(lines(), 0, StockIn), QString("+40 bks"));
    QCOMPARE(text(lines(), 0, Subtotal), QString("Rp 116.000"));
    // The search is ready for the next product.
    QVERIFY(searchInput()->text().isEmpty());
    QVERIFY(searchInput()->hasFocus());

    // The same product by mouse raises the line.
    search("indomie");
    // visualRect is in viewport coordinates, so the click has to go to the viewport and not to the
    // list itself.
    QListView* list = popup()->listView();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
    QCOMPARE(lines()->rowCount(), 1);
    QCOMPARE(text(lines(), 0, Qty), QString("2"));
    QCOMPARE(screen_->totalLabel()->text(), QString("Rp 232.000"));

    // Back to "bks": the price is the cost of one bks, the qty stays.
    chooseUnit(0, "bks");
    QCOMPARE(text(lines(), 0, Unit), QString("bks"));
    QCOMPARE(text(lines(), 0, Price), QString("Rp 2.900"));
    QCOMPARE(text(lines(), 0, Qty), QString("2"));
    QCOMPARE(text(lines(), 0, StockIn), QString("+2 bks"));

    // Now the product comes back in "dus" on a line of its own.
    pick("indomie");
    QCOMPARE(lines()->rowCount(), 2);
    QCOMPARE(text(lines(), 1, Unit), QString("dus"));
    // 2 bks at 2.900 make 5.800, and the new line adds 1 dus at 116.000.
    QCOMPARE(screen_->totalLabel()->text(), QString("Rp 121.800"));

    // A product of one unit offers no unit choice.
    pick("beras");
    QCOMPARE(text(lines(), 2, Unit), QString("sak"));
    // An empty rectangle means the row has no unit control to click.
    QVERIFY(screen_->linesTable()->actionRect(2, "unit").isEmpty());

    // The remove button takes the line out at once.
    QTest::mouseClick(screen_->linesTable()->viewport(), Qt::LeftButton, {},
                      screen_->linesTable()->actionRect(0, "delete").center());
    QCOMPARE(lines()->rowCount(), 2);
    QCOMPARE(text(lines(), 0, Unit), QString("dus"));
    // Row 0, worth 5.800, is gone. The rest is 116.000 for the dus and 66.000 for the sak of rice.
    QCOMPARE(screen_->totalLabel()->text(), QString("Rp 182.000"));
  }

  void lineDialogEditsQtyPriceAndCostFlag() {
    pick("indomie");
    // The dialog must open with the line's present values and with the focus in the quantity, so
    // that a cashier can type at once.
    editLine(0, [](PurchaseLineDialog* dialog) {
      QVERIFY(dialog);
      QCOMPARE(dialog->titleLabel()->text(), QString("Detail Kulakan: Indomie Goreng"));
      QCOMPARE(dialog->qtyInput()->accessibleName(), QString("Jumlah Beli (dus)"));
      QCOMPARE(dialog->priceInput()->accessibleName(), QString("Harga Beli per dus (Rp)"));
      QCOMPARE(dialog->costToggle()->text(), QString("Update Harga Modal (HPP) Master Barang"));
      QCOMPARE(dialog->costToggle()->subtitle(), QString("HPP satuan dasar (bks) akan disesuaikan otomatis."));
      QVERIFY(dialog->costToggle()->isChecked());
      QCOMPARE(dialog->qtyInput()->text(), QString("1"));
      QCOMPARE(dialog->priceInput()->text(), QString("116.000"));
      QVERIFY(dialog->qtyInput()->hasFocus());
      QCOMPARE(controlsWithoutName(dialog), QStringList());
      // Keyboard only: qty, Tab to the price, emptied; Tab to the check box, Space; Enter saves.
      dialog->qtyInput()->selectAll();
      type("3");
      press(Qt::Key_Tab);
      QVERIFY(dialog->priceInput()->hasFocus());
      dialog->priceInput()->selectAll();
      press(Qt::Key_Backspace);
      press(Qt::Key_Tab);
      QVERIFY(dialog->costToggle()->hasFocus());
      press(Qt::Key_Space);
      QVERIFY(!dialog->costToggle()->isChecked());
      press(Qt::Key_Return);
      QVERIFY(!dialog->isVisible());
    });
    QCOMPARE(text(lines(), 0, Qty), QString("3"));
    QCOMPARE(text(lines(), 0, Price), QString("Rp 0"));
    QCOMPARE(text(lines(), 0, Subtotal), QString("Rp 0"));
    // The cost note vanishes with the flag off, so an emptied price does not announce a cost of
    // zero.
    QCOMPARE(text(lines(), 0, Name, RecordTableModelBase::SecondLineRole), QString());
    // Stock still rises by the full 3 x 40 bks, because the price has no part in it.
    QCOMPARE(text(lines(), 0, StockIn), QString("+120 bks"));

    // A zero quantity keeps the old one; the price is taken.
    editLine(0, [](PurchaseLineDialog* dialog) {
      dialog->qtyInput()->setText("0");
      dialog->priceInput()->setFocus();
      dialog->priceInput()->selectAll();
      // Typed without dots, and still read as 120.000.
      type("120000");
      press(Qt::Key_Return);
    });
    QCOMPARE(text(lines(), 0, Qty), QString("3"));
    QCOMPARE(text(lines(), 0, Price), QString("Rp 120.000"));

    // Esc changes nothing.
    editLine(0, [](PurchaseLineDialog* dialog) {
      dialog->qtyInput()->setText("9");
      press(Qt::Key_Escape);
      QVERIFY(!dialog->isVisible());
    });
    QCOMPARE(text(lines(), 0, Qty), QString("3"));
    // 3 dus at 120.000; the 9 typed before Esc did not reach the line.
    QCOMPARE(screen_->totalLabel()->text(), QString("Rp 360.000"));
  }

  void submitStoresThePurchaseAndRaisesStock() {
    // Submitting with no lines must stop before the database: a plain hint, not an error, and no
    // purchase row.
    submit();
    QCOMPARE(notificationText(shell_.get()), QString("Tambahkan minimal 1 barang yang dibeli terlebih dahulu."));
    QCOMPARE(notificationKind(shell_.get()), QString("plain"));
    QCOMPARE(queryNumber("SELECT COUNT(*) FROM purchases"), 0LL);

    pick("indomie");
    editLine(0, [](PurchaseLineDialog* dialog) {
      dialog->qtyInput()->setText("2");
      // A dus at 120.000 makes a bks cost 3.000, and that is the cost price expected in the
      // products table after saving.
      dialog->priceInput()->setText("120.000");
      press(Qt::Key_Return);
    });
    pick("aqua");
    screen_->invoiceInput()->setText("INV-9");
    screen_->supplierInput()->setText("  Agen Sembako Jaya ");
    screen_->noteInput()->setText("Kiriman pagi");
    screen_->paymentChoice()->setCurrentIndex(1);
    // Installed before the click, because the busy text exists only during the save. For it to be
    // logged, the button has to repaint before the saving work begins.
    PaintLog log(screen_->submitButton());
    submit();
    // While the save ran, the button said so and could not be pressed.
    QVERIFY2(log.shown.contains("Menyimpan... (nonaktif)"), qPrintable(log.shown.join(" | ")));

    QCOMPARE(notificationText(shell_.get()), QString("Pembelian berhasil disimpan & stok barang otomatis bertambah!"));
    QCOMPARE(notificationKind(shell_.get()), QString("success"));
    QCOMPARE(queryNumber("SELECT COUNT(*) FROM purchases"), 1LL);
    SQLite::Statement header(AppDatabase::instance().database(),
                             "SELECT invoice_no, supplier_name, payment_method, total_amount, note FROM purchases");
    QVERIFY(header.executeStep());
    QCOMPARE(header.getColumn(0).getString(), std::string("INV-9"));
    QCOMPARE(header.getColumn(1).getString(), std::string("Agen Sembako Jaya"));
    // Choice 1 reads "Transfer" on screen, but the database holds the code TRANSFER.
    QCOMPARE(header.getColumn(2).getString(), std::string("TRANSFER"));
    QCOMPARE(header.getColumn(3).getDouble(), 240000.0 + 72000.0);
    QCOMPARE(header.getColumn(4).getString(), std::string("Kiriman pagi"));
    QCOMPARE(queryNumber("SELECT COUNT(*) FROM purchase_items"), 2LL);
    QCOMPARE(queryNumber("SELECT qty FROM purchase_items WHERE product_code = 'IG001'"), 2LL);
    QCOMPARE(queryDouble("SELECT subtotal FROM purchase_items WHERE product_code = 'IG001'"), 240000.0);
    // 200 in stock plus 2 dus of 40. Aqua likewise goes from 120 to 144 with one dus of 24.
    QCOMPARE(queryDouble("SELECT stock_base FROM products WHERE code = 'IG001'"), 280.0);
    QCOMPARE(queryDouble("SELECT cost_price FROM products WHERE code = 'IG001'"), 3000.0);
    QCOMPARE(queryDouble("SELECT stock_base FROM products WHERE code = 'AQ001'"), 144.0);
    QCOMPARE(queryNumber("SELECT COUNT(*) FROM stock_movements WHERE movement_type = 'PURCHASE'"), 2LL);
    // Movements are kept in base units, so 2 dus are booked as 80.
    QCOMPARE(queryDouble("SELECT qty_change FROM stock_movements WHERE product_id = "
                         "(SELECT id FROM products WHERE code = 'IG001')"),
             80.0);

    // The panel starts over, but for the invoice number.
    QCOMPARE(lines()->rowCount(), 0);
    QCOMPARE(screen_->invoiceInput()->text(), QString("INV-9"));
    QVERIFY(screen_->supplierInput()->text().isEmpty());
    QVERIFY(screen_->noteInput()->text().isEmpty());
    QCOMPARE(screen_->paymentMethod(), std::string("TUNAI"));
    QCOMPARE(screen_->totalLabel()->text(), QString("Rp 0"));
    QCOMPARE(shownText(screen_->submitButton()), QString("Simpan & Tambah Stok"));
    QVERIFY(screen_->submitButton()->isEnabled());
    // The history must show the new purchase without the screen being opened again.
    QCOMPARE(screen_->historyTable()->model()->rowCount(), 1);

    // Without an invoice number the purchase gets one from the clock.
    screen_->invoiceInput()->clear();
    pick("beras");
    screen_->submitButton()->setFocus();  // the keyboard way: Enter on the focused button
    press(Qt::Key_Return);
    QCOMPARE(queryNumber("SELECT COUNT(*) FROM purchases"), 2LL);
    SQLite::Statement last(AppDatabase::instance().database(),
                           "SELECT invoice_no FROM purchases ORDER BY id DESC LIMIT 1");
    QVERIFY(last.executeStep());
    const QString invoice = QString::fromStdString(last.getColumn(0).getString());
    // "PO-" and twelve digits: two each for year, month, day, hour, minute and second. The pattern
    // is checked and not the value, since the real clock supplies it.
    QVERIFY2(QRegularExpression("^PO-\\d{12}$").match(invoice).hasMatch(), qPrintable(invoice));
    // The generated number goes to the database only. Left in the field, it would be used again
    // for the next purchase.
    QVERIFY(screen_->invoiceInput()->text().isEmpty());
  }

  void aFailedSaveKeepsThePurchaseAndSaysWhy() {
    // Refuses the purchase lines and not the purchase row, so the save breaks partway. The checks
    // at the end then prove that the whole save is undone: no purchase row and the stock still at
    // 200.
    exec("CREATE TRIGGER refuse_lines BEFORE INSERT ON purchase_items BEGIN SELECT RAISE(ABORT, 'disk penuh'); END");
    pick("indomie");
    screen_->supplierInput()->setText("Agen");
    submit();
    QCOMPARE(notificationKind(shell_.get()), QString("error"));
    QVERIFY2(notificationText(shell_.get()).startsWith("Gagal menyimpan pembelian: "),
             qPrintable(notificationText(shell_.get())));
    QVERIFY(notificationText(shell_.get()).contains("disk penuh"));
    // The composed line and the supplier stay, so the user can try again without entering them
    // anew.
    QCOMPARE(lines()->rowCount(), 1);
    QCOMPARE(screen_->supplierInput()->text(), QString("Agen"));
    QCOMPARE(shownText(screen_->submitButton()), QString("Simpan & Tambah Stok"));
    QVERIFY(screen_->submitButton()->isEnabled());
    QCOMPARE(queryNumber("SELECT COUNT(*) FROM purchases"), 0LL);
    QCOMPARE(queryDouble("SELECT stock_base FROM products WHERE code = 'IG001'"), 200.0);
  }

  void historyOpensTheInvoiceDetail() {
    pick("indomie");
    editLine(0, [](PurchaseLineDialog* dialog) {
      dialog->qtyInput()->setText("2");
      dialog->priceInput()->setText("120.000");
      press(Qt::Key_Return);
    });
    pick("aqua");
    screen_->invoiceInput()->setText("INV-77");
    screen_->supplierInput()->setText("Agen Jaya");
    screen_->noteInput()->setText("Lunas");
    // Choice 2 is "Tempo / Hutang" on screen; the history and the detail both show its code,
    // TEMPO.
    screen_->paymentChoice()->setCurrentIndex(2);
    submit();
    RecordTableView* history = screen_->historyTable();
    QCOMPARE(history->model()->rowCount(), 1);
    // The detail dialog writes the year with four digits, the history list with two.
    const QString date = QDateTime::currentDateTime().toString("dd/MM/yyyy");
    const QString listDate = QDateTime::currentDateTime().toString("dd/MM/yy");
    QCOMPARE(text(history->model(), 0, 0), QString("INV-77"));
    // Only the beginning is compared, because the time that follows the date depends on when the
    // test runs.
    QVERIFY2(text(history->model(), 0, 0, RecordTableModelBase::SecondLineRole)
                 .startsWith("Agen Jaya \u2022 TEMPO\n" + listDate + " "),
             qPrintable(text(history->model(), 0, 0, RecordTableModelBase::SecondLineRole)));
    QCOMPARE(text(history->model(), 0, 1), QString("Rp 312.000"));

    bool opened = false;
    onModal("purchaseDetailDialog", [&](QWidget* modal) {
      opened = true;
      auto* dialog = qobject_cast<FormDialog*>(modal);
      QCOMPARE(dialog->titleLabel()->text(), QString("Detail Faktur INV-77"));
      const QStringList texts = labelTexts(dialog);
      QVERIFY(texts.contains("Supplier: Agen Jaya \u2022 Metode: TEMPO"));
      // filter() keeps the labels that match the pattern. The date is escaped to be taken
      // literally, and hour and minute may be any digits.
      QVERIFY(texts.filter(QRegularExpression("^Tanggal: " + QRegularExpression::escape(date) + " \\d\\d:\\d\\d$"))
                  .size() == 1);
      QVERIFY(texts.contains("Catatan: Lunas"));
      QVERIFY(texts.contains("Total Faktur: Rp 312.000"));
      auto* items = dialog->findChild<RecordTableView*>("purchaseItems");
      QVERIFY(items);
      QCOMPARE(items->model()->rowCount(), 2);
      QStringList rows;
      for (int r = 0; r < 2; ++r)
        rows << text(items->model(), r, 0) + " | " + text(items->model(), r, 0, RecordTableModelBase::SecondLineRole) +
                    " | " + text(items->model(), r, 1);
      // Sorted first, so the check does not depend on the order in which the dialog lists the
      // lines.
      rows.sort();
      QCOMPARE(rows, QStringList({"Aqua 600 ml (1 dus) | Harga Beli: Rp 72.000 | Rp 72.000",
                                  "Indomie Goreng (2 dus) | Harga Beli: Rp 120.000 | Rp 240.000"}));
      // The dialog only shows data, so the cancel button is hidden and the save button serves as
      // "Tutup"; Enter triggers it.
      QVERIFY(dialog->cancelButton()->isHidden());
      QCOMPARE(dialog->saveButton()->text(), QString("Tutup"));
      QCOMPARE(controlsWithoutName(dialog), QStringList());
      press(Qt::Key_Return);
      QVERIFY(!dialog->isVisible());
    });
    history->setFocus();
    history->setCurrentRow(0);
    QTest::keyClick(history, Qt::Key_Return);
    QVERIFY(opened);
  }

  void anUnreadableHistorySaysSoInsteadOfLoading() {
    // SQLite accepts a view on a table that does not exist and fails only when the view is read.
    // The name purchases is thus still there, but each query on it ends in an error.
    exec("DROP TABLE purchases");
    exec("CREATE VIEW purchases AS SELECT * FROM purchases_gone");
    // Leaving for another entry and coming back makes the screen load its history again, this time
    // from the broken view. Nothing is composed, so no question about discarding comes up.
    shell_->onMenuSelected(2);
    shell_->onMenuSelected(3);
    screen_ = qobject_cast<PurchaseScreen*>(shell_->activeScreen());
    QVERIFY(screen_);
    // The table must show a message of its own, so the failure stays visible apart from the
    // notification.
    QCOMPARE(screen_->historyTable()->shownMessage(), QString("Riwayat kulakan tidak dapat dimuat."));
    QCOMPARE(notificationKind(shell_.get()), QString("error"));
    QVERIFY2(notificationText(shell_.get()).startsWith("Gagal memuat riwayat kulakan: "),
             qPrintable(notificationText(shell_.get())));
  }

  void leavingTheScreenDropsTheComposedPurchase() {
    pick("indomie");
    // Another back-office screen asks first; "Tinggalkan" drops the purchase.
    bool asked = false;
    // Arranged before the menu switch, which waits for the answer. In this dialog the save button
    // is the one that confirms leaving.
    onModal("discardDialog", [&](QWidget* modal) {
      asked = true;
      QTest::mouseClick(qobject_cast<FormDialog*>(modal)->saveButton(), Qt::LeftButton);
    });
    shell_->onMenuSelected(4);
    QVERIFY(asked);
    shell_->onMenuSelected(3);
    screen_ = qobject_cast<PurchaseScreen*>(shell_->activeScreen());
    // Coming back must give an empty panel; the line picked before must not survive the switch.
    QCOMPARE(screen_->linesTable()->model()->rowCount(), 0);
  }
};

// Creates the QApplication and runs the private slots in the order they are declared. The moc file
// has to be included below because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(PurchaseScreenTest)
#include "purchase_screen_uitest.moc"

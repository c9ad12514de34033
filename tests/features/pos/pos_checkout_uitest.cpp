// Checkout from the keyboard: the End key's two steps, the shortfall, the
// quick amounts and the discount toggle, on-account sales and the credit
// limit, the completion dialog's keys and options, the reset for the next
// customer, one sale per checkout however often pay is pressed, what lands in
// the database, and the receipt preview key.

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "core/utils/date_time.h"
#include "core/widgets/floating_field.h"
#include "features/pos/widgets/cart_table.h"
#include "features/pos/widgets/checkout_completion_dialog.h"
#include "features/pos/widgets/pos_payment_panel.h"
#include "features/shell/widgets/key_chip.h"
#include "pos_ui_helpers.h"
#include "support/temp_dir.h"
#include "support/ui_support.h"

using namespace dagamo;
using namespace dagamo::test;
using Col = CartTableModel::Column;

namespace {

// Each reading of the clock is one second later than the one before, so two
// checkouts in one test never share an invoice number.
QDateTime clockStart(QDate(2025, 3, 7), QTime(9, 5, 2));
// Counts on through the whole program and is not reset between tests. databaseAfterCheckout()
// reads it just before paying to work out the invoice number it expects.
int clockReadings = 0;

// Reading 0 gives 09:05:02 and reading 58 gives 09:06:00: addSecs() carries into minutes and hours
// before the parts are copied out. The counter goes up on any call, so an extra reading of the
// clock shifts all later times by a second.
LocalDateTime steppingClock() {
  const QDateTime t = clockStart.addSecs(clockReadings++);
  LocalDateTime local;
  local.year = t.date().year();
  local.month = t.date().month();
  local.day = t.date().day();
  local.hour = t.time().hour();
  local.minute = t.time().minute();
  local.second = t.time().second();
  return local;
}

// Expected word for word by completionDialogKeys() when the direct print option is chosen.
const char* const kNoPrinter = "Tidak ada printer yang terpasang di Windows.";

}  // namespace

// The tests share one database, so sales, stock, debt and points left by one test are still there
// in the next. That is why they compare with a value read beforehand instead of a fixed number.
// The screen itself is built anew for each test.
class PosCheckoutTest : public QObject {
  Q_OBJECT
  TempDir home_;
  // Created in init() and destroyed in cleanup(). The references from shell(), pos() and panel()
  // are therefore good within one test and must not be kept beyond it.
  std::unique_ptr<PosShellScreen> shell_;

  PosShellScreen& shell() { return *shell_; }
  PosScreen& pos() { return *shell_->posScreen(); }
  PosPaymentPanel& panel() { return *shell_->posScreen()->paymentPanel(); }
  long long sales() { return queryNumber("SELECT COUNT(*) FROM sales"); }
  // The index is the number of Down presses from the row selected when the picker opens: 1 reaches
  // Bu Siti, 2 reaches Pak Budi. The handler is set up before F12 so that it is waiting when the
  // dialog appears.
  void pickCustomer(int index) {
    onModal("customerPicker", [index](QWidget*) {
      for (int i = 0; i < index; ++i) press(Qt::Key_Down);
      press(Qt::Key_Return);
    });
    press(Qt::Key_F12);
  }
  // Types without selecting first, so it relies on the dialog opening with the old quantity ready
  // to be overwritten. In the on-account test 5 becomes 4 and the debt is 4 × 124000 = 496000;
  // appended digits would give another amount.
  void setQty(int row, const QString& qty) {
    onModal("editCartItemDialog", [qty](QWidget* dialog) {
      type(qty);
      QTest::mouseClick(dialog->findChild<QPushButton*>("saveButton"), Qt::LeftButton);
    });
    clickCell(shell(), row, Col::Qty);
  }
  void clickPay() { QTest::mouseClick(panel().payButton(), Qt::LeftButton); }
  // The cart of the examples: 2 × 3500 and 1 × 124000, 10 % off = 117900.
  void buildExampleCart() {
    // Enter in the empty search field leads to the quantity, and Enter there leads back to the
    // search. The 2 counts for the next item alone, so the carton scanned after it goes in once:
    // 7000 + 124000 = 131000, less 13100 is 117900.
    press(Qt::Key_Return);
    type("2");
    press(Qt::Key_Return);
    type("IG001");
    press(Qt::Key_Return);
    scan(shell(), "IG001-DUS");
    pos().discountInput()->setFocus();
    pos().discountInput()->selectAll();
    type("10");
    // Puts the focus back where a fresh screen has it, so callers can go on as if they had just
    // scanned.
    pos().searchInput()->setFocus();
    QCOMPARE(panel().grandTotalText(), QString("Rp 117.900"));
  }

 private slots:
  void initTestCase() {
    home_.useAsHome();
    initUiTestEnvironment();
    // The clock is replaced for the whole program, not for one screen, so cleanupTestCase() has to
    // take it out again.
    setClockForTesting(steppingClock);
  }
  void cleanupTestCase() { setClockForTesting(nullptr); }
  // The tests type and press keys straight away, which works only if the search field already has
  // the keyboard. A failure here stops the test before its keys go to the wrong widget.
  void init() {
    shell_ = openShell();
    QVERIFY(pos().searchInput()->hasFocus());
  }
  // Qt Test runs this after a failed test as well, so a half-filled cart does not reach the next
  // one.
  void cleanup() { shell_.reset(); }

  void endKeyTwoSteps() {
    const long long before = sales();
    press(Qt::Key_End);  // empty cart: nothing
    QVERIFY(pos().searchInput()->hasFocus());

    scan(shell(), "IG001");
    press(Qt::Key_End);  // to the cash, its text selected
    QVERIFY(pos().cashInput()->hasFocus());
    QCOMPARE(pos().cashInput()->selectedText(), QString("0"));
    // The selected "0" is replaced by the typed digits, and the field groups them by thousands.
    // 5000 against a total of 3500 leaves 1500 in change.
    type("5000");
    QCOMPARE(pos().cashInput()->text(), QString("5.000"));
    QCOMPARE(panel().changeText(), QString("Rp 1.500"));

    // Set up before the paying key, because the dialog opens during that key press and the checks
    // after the press expect it to be closed again.
    onModal("completionDialog", [](QWidget* dialog) {
      auto* d = qobject_cast<CheckoutCompletionDialog*>(dialog);
      QCOMPARE(d->windowTitle(), QString("Pembayaran Berhasil"));
      QStringList texts;
      for (QLabel* l : d->findChildren<QLabel*>()) texts << l->text();
      QVERIFY(texts.contains("Total: Rp 3.500\nKembalian: Rp 1.500"));
      QVERIFY(texts.contains("Panah ← / → pindah opsi • Enter pilih • ESC tutup tanpa struk."));
      QCOMPARE(d->optionButton(0)->text(), QString("Tutup (ESC)"));
      QCOMPARE(d->optionButton(1)->text(), QString("Preview Struk"));
      // A button shows "&&" as one "&" (a single one would mark a shortcut letter).
      QCOMPARE(d->optionButton(2)->text(), QString("Selesai && Cetak Langsung"));
      // The dialog opens on the last option, and the "filled" style marks the selected one. Two
      // Lefts go from 2 over 1 to 0, so the Enter below closes without a receipt.
      QCOMPARE(d->selectedOption(), 2);
      QCOMPARE(d->optionButton(2)->property("dialogButton").toString(), QString("filled"));
      QVERIFY(d->hasFocus());
      QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(5, 5));  // a click beside it does nothing
      QVERIFY(d->isVisible());
      press(Qt::Key_Left);
      press(Qt::Key_Left);
      QCOMPARE(d->optionButton(0)->property("dialogButton").toString(), QString("filled"));
      QCOMPARE(d->optionButton(2)->property("dialogButton").toString(), QString("text"));
      press(Qt::Key_Return);
    });
    press(Qt::Key_End);  // the second End pays
    QCOMPARE(sales(), before + 1);
    QCOMPARE(cartRows(shell()), 0);
    QVERIFY(pos().searchInput()->hasFocus());
    // A direct print would have left the "no printer" message here, so an empty text shows that
    // printing was not attempted.
    QCOMPARE(notificationText(&shell()), QString());  // closed without a receipt
  }

  // Tries the pay button, Enter in the cash field and the End key against a total of 117900. Each
  // attempt must leave the sales count and the two cart rows as they were.
  void shortfallStoresNothing() {
    const long long before = sales();
    buildExampleCart();
    QCOMPARE(panel().subtotalText(), QString("Rp 131.000"));
    clickPay();  // cash "0"
    QCOMPARE(notificationText(&shell()), QString("Nominal pembayaran kurang dari Total Bayar!"));
    pos().cashInput()->setFocus();
    pos().cashInput()->selectAll();
    type("100000");
    QCOMPARE(panel().changeText(), QString("Rp 0"));  // -17900 shows as 0
    // Clears the first message. Otherwise the next comparison would pass on the old text even if
    // Enter did nothing.
    showNotification(&shell(), QString());
    press(Qt::Key_Return);  // Enter in the cash field pays
    QCOMPARE(notificationText(&shell()), QString("Nominal pembayaran kurang dari Total Bayar!"));
    // The cash field already has the focus, so this End is the paying step and not the jump to the
    // cash.
    press(Qt::Key_End);
    QCOMPARE(sales(), before);
    QCOMPARE(cartRows(shell()), 2);
  }

  // A key as a keyboard or scanner sends it, stamped with its arrival time.
  void keyAt(int key, const QString& text, ulong at) {
    // The focus is looked up for each key, since a key may move it: a scan that starts in the cash
    // field ends with the search field focused.
    QWidget* target = QApplication::focusWidget();
    QVERIFY(target);
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    // sendEvent() delivers at once, so hardly any real time passes between keys. The timestamp set
    // by hand is what makes a sequence look slow or fast to the code that receives it.
    down.setTimestamp(at);
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    // The release comes 1 ms after the press, which keeps the times in rising order even with the
    // 3 ms gap of a scan.
    up.setTimestamp(at + 1);
    QApplication::sendEvent(target, &up);
  }
  // Characters `gap` ms apart, then Enter after the same gap; returns the time after.
  ulong keysAt(const QString& text, ulong at, ulong gap, bool enter) {
    for (const QChar c : text) {
      // Qt's codes for letters and the dash equal the uppercase character code, and digits count
      // up from Key_0: "5" becomes Key_5, "q" becomes Key_Q and "-" becomes Key_Minus.
      const int key = c.isDigit() ? Qt::Key_0 + c.digitValue() : c.toUpper().unicode();
      keyAt(key, QString(c), at);
      at += gap;
    }
    if (enter) keyAt(Qt::Key_Return, "\r", at);
    // Example: "1000" from 10000 with a gap of 180 sends keys at 10000, 10180, 10360 and 10540.
    // `at` is then 10720, the time an Enter would get, and 10900 is returned either way.
    return at + gap;
  }

  // IG001 is already in the cart when the scan arrives, so a known code makes two rows. An unknown
  // one leaves one row and a message.
  void scanIntoTheCashFieldGoesToTheCart_data() {
    QTest::addColumn<QString>("scanned");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("message");
    QTest::newRow("product code") << "AQ001" << 2 << QString();
    QTest::newRow("barcode with a dash") << "IG001-DUS" << 2 << QString();
    QTest::newRow("unknown code") << "ZZ9" << 1 << "Barang \"ZZ9\" tidak ditemukan.";
  }
  void scanIntoTheCashFieldGoesToTheCart() {
    QFETCH(QString, scanned);
    QFETCH(int, rows);
    QFETCH(QString, message);
    const long long before = sales();
    scan(shell(), "IG001");
    press(Qt::Key_End);
    QVERIFY(pos().cashInput()->hasFocus());
    ulong at = keysAt("1000", 10000, 180, false);  // typed by hand
    // The refusal shows that the slowly typed 1000 was taken as cash, which is short of 3500, and
    // that the focus stays in the field the scan will hit.
    press(Qt::Key_End);
    QCOMPARE(notificationText(&shell()), QString("Nominal pembayaran kurang dari Total Bayar!"));
    QVERIFY(pos().cashInput()->hasFocus());
    showNotification(&shell(), QString());
    // Should the scan pay after all, the completion dialog must not hang the test.
    onModal(
        "completionDialog", [](QWidget*) { press(Qt::Key_Escape); }, 1000);
    // With 10900 returned above, the burst starts at 12900, well apart from the typed digits. For
    // "AQ001" the Enter follows at 12915.
    keysAt(scanned, at + 2000, 3, true);  // the scanner: a burst ending in Enter
    // The codes contain digits too. None of them may stay in the cash field, and the amount typed
    // before the scan must survive it.
    QCOMPARE(pos().cashInput()->text(), QString("1.000"));
    QCOMPARE(cartRows(shell()), rows);
    QCOMPARE(sales(), before);
    QCOMPARE(notificationText(&shell()), message);
    QVERIFY(pos().searchInput()->hasFocus());
  }

  void typedDigitsAndEnterStillPay() {
    const long long before = sales();
    scan(shell(), "IG001");
    press(Qt::Key_End);
    // However quickly digits come, they are cash; Enter pays with them.
    onModal("completionDialog", [](QWidget*) { press(Qt::Key_Escape); });
    // Same 3 ms gap and closing Enter as a scan, but digits alone. Speed by itself must not turn
    // an amount into a product code.
    keysAt("5000", 20000, 3, true);
    // Polls for the sale instead of checking once, so the test does not depend on the payment
    // being finished when the Enter returns.
    QTRY_COMPARE(sales(), before + 1);
    QCOMPARE(queryDouble("SELECT pay_amount FROM sales ORDER BY id DESC LIMIT 1"), 5000.0);
  }

  void quickAmounts() {
    buildExampleCart();
    // Index 2 is the 50.000 button. It is clicked twice because a button that added its amount
    // would show 100.000.
    QTest::mouseClick(panel().amountButtons()[2], Qt::LeftButton);
    QTest::mouseClick(panel().amountButtons()[2], Qt::LeftButton);
    QCOMPARE(pos().cashInput()->text(), QString("50.000"));  // set, not added
    QVERIFY(pos().cashInput()->hasFocus());
    QCOMPARE(panel().amountButtons()[2]->property("selected").toBool(), true);
    QCOMPARE(panel().amountButtons()[3]->property("selected").toBool(), false);
    QCOMPARE(panel().uangPasButton()->property("selected").toBool(), false);

    // Also serves the second half of the test: one sale is stored with the exact amount, and the
    // count must still be one higher after the short payment at the end.
    const long long before = sales();
    QTest::mouseClick(panel().uangPasButton(), Qt::LeftButton);
    QCOMPARE(pos().cashInput()->text(), QString("117.900"));
    QCOMPARE(panel().uangPasButton()->property("selected").toBool(), true);
    QCOMPARE(panel().changeText(), QString("Rp 0"));
    onModal("completionDialog", [](QWidget*) { press(Qt::Key_Escape); });
    clickPay();
    QCOMPARE(sales(), before + 1);
    QCOMPARE(queryDouble("SELECT change_amount FROM sales ORDER BY id DESC LIMIT 1"), 0.0);
    QCOMPARE(queryDouble("SELECT pay_amount FROM sales ORDER BY id DESC LIMIT 1"), 117900.0);

    // A grand total with a fraction: "UANG PAS" enters the whole part, which is short.
    scan(shell(), "IG001");
    onModal("editCartItemDialog", [](QWidget* dialog) {
      type("3333");
      QTest::mouseClick(dialog->findChild<QPushButton*>("saveButton"), Qt::LeftButton);
    });
    clickCell(shell(), 0, Col::Price);
    pos().discountInput()->selectAll();
    pos().discountInput()->setFocus();
    type("10");
    // 3333 less 10 % is 2999.7. The button enters 2999, which is 0.7 short, so the payment is
    // refused.
    QCOMPARE(panel().grandTotalText(), QString("Rp 2.999,7"));
    QTest::mouseClick(panel().uangPasButton(), Qt::LeftButton);
    QCOMPARE(pos().cashInput()->text(), QString("2.999"));
    clickPay();
    QCOMPARE(notificationText(&shell()), QString("Nominal pembayaran kurang dari Total Bayar!"));
    QCOMPARE(sales(), before + 1);
  }

  void discountToggle() {
    buildExampleCart();
    // The label belongs to the FloatingField around the line edit, so it is reached through the
    // parent. It has to follow the discount mode.
    auto* field = qobject_cast<FloatingField*>(pos().discountInput()->parentWidget());
    QCOMPARE(field->label(), QString("Diskon (%)"));
    QTest::mouseClick(panel().rupiahToggle(), Qt::LeftButton);
    QCOMPARE(pos().discountInput()->text(), QString("0"));
    QCOMPARE(field->label(), QString("Diskon (Rp)"));
    // Switching drops the 10 instead of reading it as Rp 10, so the total is back at the full
    // 131000.
    QCOMPARE(panel().grandTotalText(), QString("Rp 131.000"));
    pos().discountInput()->setFocus();
    pos().discountInput()->selectAll();
    type("5000");
    QCOMPARE(pos().discountInput()->text(), QString("5.000"));
    QCOMPARE(panel().grandTotalText(), QString("Rp 126.000"));
    // Either part resets the discount, also the one already selected.
    QTest::mouseClick(panel().rupiahToggle(), Qt::LeftButton);
    QCOMPARE(pos().discountInput()->text(), QString("0"));
    QTest::mouseClick(panel().percentToggle(), Qt::LeftButton);
    QCOMPARE(field->label(), QString("Diskon (%)"));
    pos().discountInput()->setFocus();
    pos().discountInput()->selectAll();
    type("1.50");  // the point is the decimal comma: 1,5 %, never 150 %
    QCOMPARE(pos().discountInput()->text(), QString("1,50"));
    // 1.5 % of 131000 is 1965, which leaves 129035.
    QCOMPARE(panel().grandTotalText(), QString("Rp 129.035"));
    QTest::mouseClick(panel().percentToggle(), Qt::LeftButton);
    QCOMPARE(pos().discountInput()->text(), QString("0"));
  }

  void kasbonRefusedAtTheLimitThenBooked() {
    // Read from the database instead of taken as 0, because the expected remaining limit and the
    // expected new debt are both worked out from it.
    const double debtBefore = queryDouble("SELECT debt_balance FROM customers WHERE name = 'Pak Budi'");
    const long long before = sales();
    pickCustomer(2);  // Pak Budi: limit 500000
    pos().qtyInput()->setText("5");
    scan(shell(), "IG001-DUS");
    QCOMPARE(panel().grandTotalText(), QString("Rp 620.000"));
    // Enough cash for the 620000, with 80000 over. The change of 0 below therefore comes from the
    // on-account mode, and the refusal comes from the limit and not from a shortfall.
    pos().cashInput()->setText("700.000");
    QVERIFY(panel().kasbonChip()->isVisible());
    QTest::mouseClick(panel().kasbonChip(), Qt::LeftButton);
    QVERIFY(!pos().cashInput()->isEnabled());
    QCOMPARE(pos().cashInput()->text(), QString("700.000"));  // the text stays
    QCOMPARE(panel().changeText(), QString("Rp 0"));
    QVERIFY(!panel().uangPasButton()->isEnabled());
    QCOMPARE(panel().amountButtons()[0]->property("selected").toBool(), false);

    pos().searchInput()->setFocus();
    press(Qt::Key_End);  // on account the first End pays
    // The message gives the limit less the existing debt, without thousands separators: with no
    // debt it reads "Rp 500000".
    QCOMPARE(notificationText(&shell()), QString("Melebihi plafon kasbon! Sisa limit: Rp %1").arg(500000 - debtBefore));
    QCOMPARE(notificationKind(&shell()), QString("error"));
    QCOMPARE(sales(), before);
    QCOMPARE(cartRows(shell()), 1);

    // 4 × 124000 = 496000 fits under the limit of 500000 where 620000 did not. The refused cart is
    // corrected and paid, not built again.
    setQty(0, "4");
    onModal("completionDialog", [](QWidget* dialog) {
      QCOMPARE(dialog->windowTitle(), QString("Transaksi Kasbon Tersimpan"));
      QStringList texts;
      for (QLabel* l : dialog->findChildren<QLabel*>()) texts << l->text();
      QVERIFY2(texts.contains("Piutang Rp 496.000 dicatat ke Pak Budi."), qPrintable(texts.join("|")));
      press(Qt::Key_Escape);
    });
    press(Qt::Key_End);
    QCOMPARE(sales(), before + 1);
    QCOMPARE(queryDouble("SELECT debt_balance FROM customers WHERE name = 'Pak Budi'"), debtBefore + 496000);
    SQLite::Statement sale(AppDatabase::instance().database(),
                           "SELECT payment_method, pay_amount, change_amount FROM sales ORDER BY id DESC LIMIT 1");
    QVERIFY(sale.executeStep());
    QCOMPARE(QString::fromStdString(sale.getColumn(0).getString()), QString("KASBON"));
    // Nothing is paid and no change is given on account, although the disabled cash field still
    // held 700.000.
    QCOMPARE(sale.getColumn(1).getDouble(), 0.0);
    QCOMPARE(sale.getColumn(2).getDouble(), 0.0);
  }

  // Options are numbered as the buttons stand: 0 closes, 1 previews, 2 prints. The dialog starts
  // at 2.
  void completionDialogKeys_data() {
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("option");
    QTest::newRow("Enter prints at once") << QList<int>{Qt::Key_Return} << 2;
    QTest::newRow("Left, Enter previews") << QList<int>{Qt::Key_Left, Qt::Key_Return} << 1;
    QTest::newRow("Left twice, Enter closes") << QList<int>{Qt::Key_Left, Qt::Key_Left, Qt::Key_Return} << 0;
    QTest::newRow("Right stays at print") << QList<int>{Qt::Key_Right, Qt::Key_Return} << 2;
    // Checks that the selection does not wrap: 2, 1, 0, then 0 again, and Right leads to 1.
    QTest::newRow("Left stops at close") << QList<int>{Qt::Key_Left, Qt::Key_Left, Qt::Key_Left, Qt::Key_Right,
                                                       Qt::Key_Return}
                                         << 1;
    QTest::newRow("keypad Enter") << QList<int>{Qt::Key_Left, Qt::Key_Enter} << 1;
    // Esc gives the closing option whatever is selected; here Right has left the selection on
    // printing.
    QTest::newRow("Esc closes without receipt") << QList<int>{Qt::Key_Right, Qt::Key_Escape} << 0;
  }

  void completionDialogKeys() {
    QFETCH(QList<int>, keys);
    QFETCH(int, option);
    const long long before = sales();
    scan(shell(), "AQ001");
    QTest::mouseClick(panel().uangPasButton(), Qt::LeftButton);
    // Shared ownership lets the nested handler keep its own hold on the flag, so it does not rely
    // on a local variable of this function still being alive.
    auto previewed = std::make_shared<bool>(false);
    onModal("completionDialog", [keys, previewed](QWidget* dialog) {
      // Releases and held keys do nothing.
      QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
      // This is what arrives when the key that paid is let go after the dialog has opened. Acting
      // on it would close the dialog before the cashier has chosen.
      QApplication::sendEvent(dialog, &release);
      // A held Left must not move the selection. If it did, the keys of the data row would start
      // from option 1 instead of 2.
      pressRepeated(Qt::Key_Left);
      QVERIFY(dialog->isVisible());
      QCOMPARE(qobject_cast<CheckoutCompletionDialog*>(dialog)->selectedOption(), 2);
      // Set up before the keys are sent, since the last of them may open the preview. The flag
      // stays false for the options that open none.
      onModal("receiptPreviewDialog", [previewed](QWidget* preview) {
        *previewed = true;
        qobject_cast<QDialog*>(preview)->reject();
      });
      for (int key : keys) press(key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    });
    clickPay();
    // Waits until both the completion dialog and a possible preview are gone before the screen is
    // checked.
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QCOMPARE(sales(), before + 1);
    QCOMPARE(cartRows(shell()), 0);  // reset whatever the option
    QCOMPARE(*previewed, option == 1);
    // The stand-in printing service knows no printer, so a direct print reports it.
    QCOMPARE(notificationText(&shell()), option == 2 ? QString(kNoPrinter) : QString());
    if (option == 2) QCOMPARE(notificationKind(&shell()), QString("error"));
    if (option != 2) QTRY_VERIFY(pos().searchInput()->hasFocus());
  }

  void resetAfterCheckoutKeepsDiscountMode() {
    // The wholesale price of 3300 less the discount of 300 gives the 3.000 expected below.
    pickCustomer(1);  // Bu Siti, wholesale
    scan(shell(), "IG001");
    QTest::mouseClick(panel().rupiahToggle(), Qt::LeftButton);
    pos().discountInput()->setFocus();
    type("300");
    // Left unused on purpose: the reset must empty a waiting quantity but keep the text in the
    // search field.
    pos().qtyInput()->setText("6");
    pos().searchInput()->setText("sisa");
    QTest::mouseClick(panel().uangPasButton(), Qt::LeftButton);
    QCOMPARE(pos().cashInput()->text(), QString("3.000"));
    onModal("completionDialog", [](QWidget*) { press(Qt::Key_Escape); });
    clickPay();
    QCOMPARE(cartRows(shell()), 0);
    QCOMPARE(pos().qtyInput()->text(), QString());
    QCOMPARE(pos().cashInput()->text(), QString("0"));
    QCOMPARE(pos().discountInput()->text(), QString("0"));
    // The amount goes back to 0 while the rupiah mode stays, so the next discount is again entered
    // in rupiah.
    QCOMPARE(panel().rupiahToggle()->property("selected").toBool(), true);
    QCOMPARE(qobject_cast<FloatingField*>(pos().discountInput()->parentWidget())->label(), QString("Diskon (Rp)"));
    QCOMPARE(shell().findChild<QPushButton*>("customerChip")->text(), QString("Pelanggan: Umum / Cash (F12)"));
    QVERIFY(!panel().kasbonChip()->isVisible());
    QCOMPARE(pos().searchInput()->text(), QString("sisa"));
    QVERIFY(pos().searchInput()->hasFocus());
    // Prices are retail again for the next customer.
    pos().searchInput()->clear();
    scan(shell(), "IG001");
    // 3500 instead of 3300 shows that the wholesale price left together with the customer.
    QCOMPARE(cell(shell(), 0, Col::Price), QString("3.500"));
  }

  void oneCheckoutStoresOneSale() {
    scan(shell(), "IG001");
    QTest::mouseClick(panel().uangPasButton(), Qt::LeftButton);
    const long long before = sales();
    auto secondDialogs = std::make_shared<int>(0);
    onModal("completionDialog", [this, before, secondDialogs](QWidget* dialog) {
      QCOMPARE(sales(), before + 1);
      // Should a second checkout start, its dialog is counted and closed at once.
      QTimer watch;
      QObject::connect(&watch, &QTimer::timeout, [dialog, secondDialogs] {
        QWidget* modal = QApplication::activeModalWidget();
        // Leaves the dialog of this checkout alone and closes any other. A second one left open
        // could block the pay call that raised it, and the test would hang.
        if (modal && modal != dialog && modal->isVisible()) {
          ++*secondDialogs;
          modal->close();
        }
      });
      watch.start(5);
      // Every way to pay, again, while the dialog of this checkout is open.
      panel().payButton()->click();
      QTest::mouseClick(panel().payButton(), Qt::LeftButton);
      QTest::keyClick(pos().cashInput(), Qt::Key_Return);
      QTest::keyClick(pos().cashInput(), Qt::Key_End);
      // Called directly, past the button and the key handling, so the payment method itself has to
      // refuse a second run.
      pos()._processPayment();
      QCOMPARE(QApplication::activeModalWidget(), dialog);
      QCOMPARE(sales(), before + 1);
      press(Qt::Key_Escape);
    });
    // If the focus is already in the cash field, the first End pays and the second meets an empty
    // cart, where it does nothing. Otherwise the first moves there and the second pays. Both ways
    // give one sale.
    press(Qt::Key_End);
    press(Qt::Key_End);
    QCOMPARE(*secondDialogs, 0);
    QCOMPARE(sales(), before + 1);
    // The state must end with the dialog. The sale below confirms that payment is open again.
    QVERIFY(!pos().checkoutInProgress());
    // The next sale goes through as usual.
    scan(shell(), "IG001");
    QTest::mouseClick(panel().uangPasButton(), Qt::LeftButton);
    onModal("completionDialog", [](QWidget*) { press(Qt::Key_Escape); });
    clickPay();
    QCOMPARE(sales(), before + 2);
  }

  void databaseAfterCheckout() {
    // Returns the stock in base units, the measure in which the checks at the end count cartons
    // and single packs together.
    auto stock = [](const char* code) {
      return queryDouble(std::string("SELECT stock_base FROM products WHERE code = '") + code + "'");
    };
    // Earlier tests sold Indomie down to 0; stock never falls below 0, so refill it.
    AppDatabase::instance().database().exec("UPDATE products SET stock_base = 1000 WHERE code = 'IG001'");
    const double indomie = stock("IG001");
    const double aqua = stock("AQ001");
    const long long points = queryNumber("SELECT points_balance FROM customers WHERE name = 'Bu Siti (Warung)'");
    pickCustomer(1);  // Bu Siti: wholesale member, cash sale
    pos().qtyInput()->setText("2");
    scan(shell(), "IG001-DUS");
    pos().qtyInput()->setText("5");
    scan(shell(), "IG001");
    scan(shell(), "AQ001");
    // 2 × 120000 + 5 × 3300 + 3800 = 260300
    QCOMPARE(panel().grandTotalText(), QString("Rp 260.300"));
    pos().cashInput()->setFocus();
    pos().cashInput()->selectAll();
    type("300000");
    // Must stay directly before the payment: the expected number assumes that the checkout's next
    // clock reading is the one used for the invoice. With 10 readings so far, that is 09:05:12 and
    // TRX-250307090512.
    const int readingsBefore = clockReadings;
    onModal("completionDialog", [](QWidget*) { press(Qt::Key_Escape); });
    press(Qt::Key_End);

    const QString invoice = "TRX-" + clockStart.addSecs(readingsBefore).toString("yyMMddHHmmss");
    SQLite::Statement sale(AppDatabase::instance().database(),
                           "SELECT s.id, s.invoice_no, s.subtotal, s.grand_total, s.pay_amount, s.change_amount, "
                           "s.payment_method, s.points_earned, c.name FROM sales s JOIN customers c "
                           "ON c.id = s.customer_id ORDER BY s.id DESC LIMIT 1");
    QVERIFY(sale.executeStep());
    QCOMPARE(QString::fromStdString(sale.getColumn(1).getString()), invoice);
    QCOMPARE(sale.getColumn(2).getDouble(), 260300.0);
    QCOMPARE(sale.getColumn(3).getDouble(), 260300.0);
    QCOMPARE(sale.getColumn(4).getDouble(), 300000.0);
    // 300000 - 260300 = 39700.
    QCOMPARE(sale.getColumn(5).getDouble(), 39700.0);
    QCOMPARE(QString::fromStdString(sale.getColumn(6).getString()), QString("TUNAI"));
    QCOMPARE(sale.getColumn(7).getInt64(), 26LL);
    QCOMPARE(QString::fromStdString(sale.getColumn(8).getString()), QString("Bu Siti (Warung)"));

    SQLite::Statement lines(AppDatabase::instance().database(),
                            "SELECT unit_name, conversion_qty, qty, unit_price, subtotal FROM sale_items "
                            "WHERE sale_id = ? ORDER BY id");
    // The `sale` statement still stands on its row, so its id can be used to fetch the lines of
    // exactly this sale.
    lines.bind(1, sale.getColumn(0).getInt64());
    QStringList stored;
    while (lines.executeStep())
      stored << QString("%1 %2 %3 %4 %5")
                    .arg(QString::fromStdString(lines.getColumn(0).getString()))
                    .arg(lines.getColumn(1).getDouble())
                    .arg(lines.getColumn(2).getDouble())
                    .arg(lines.getColumn(3).getDouble())
                    .arg(lines.getColumn(4).getDouble());
    // Ordering by id gives the lines as they were scanned. Each reads unit, base units per unit,
    // quantity, unit price and subtotal.
    QCOMPARE(stored, QStringList({"dus 40 2 120000 240000", "bks 1 5 3300 16500", "btl 1 1 3800 3800"}));
    // Two cartons of 40 and five single packs take 2 × 40 + 5 = 85 base units from the same
    // product.
    QCOMPARE(stock("IG001"), indomie - 85);
    QCOMPARE(stock("AQ001"), aqua - 1);
    // The balance must grow by the same 26 points that are stored with the sale.
    QCOMPARE(queryNumber("SELECT points_balance FROM customers WHERE name = 'Bu Siti (Warung)'"), points + 26);
  }

  void receiptPreviewKey() {
    // Earlier tests have left sales in the shared database, so the message also shows that F8 does
    // not pick up a sale made before this screen was opened.
    press(Qt::Key_F8);  // nothing sold in this run of the screen yet
    QCOMPARE(notificationText(&shell()), QString("Belum ada transaksi untuk dicetak."));
    QVERIFY(!QApplication::activeModalWidget());

    // With a cart: a preview of the sale being composed; nothing is stored.
    const long long before = sales();
    scan(shell(), "AQ001");
    QVERIFY(modalOpens("receiptPreviewDialog", [] { press(Qt::Key_F8); }));
    QCOMPARE(sales(), before);
    // The preview must leave the cart alone, because the same cart is paid for further down.
    QCOMPARE(cartRows(shell()), 1);
    QTRY_VERIFY(pos().searchInput()->hasFocus());

    // After a sale, with an empty cart: that sale again, also from the chip.
    QTest::mouseClick(panel().uangPasButton(), Qt::LeftButton);
    onModal("completionDialog", [](QWidget*) { press(Qt::Key_Escape); });
    clickPay();
    QVERIFY(modalOpens("receiptPreviewDialog", [] { press(Qt::Key_F8); }));
    // The chip in the bottom bar must do the same as the key, and a second preview of the same
    // sale must still be possible.
    QVERIFY(modalOpens("receiptPreviewDialog", [this] { QTest::mouseClick(shell().keyChip("F8"), Qt::LeftButton); }));
  }
};

// Supplies main() with the application object. The .moc include after it is needed because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(PosCheckoutTest)
#include "pos_checkout_uitest.moc"

// The cashier screen from the keyboard and on a small till: the Tab cycle,
// buttons that take the keyboard, the visible cart row, digits pasted into
// digits-only fields, the Qty hint, and the layout at 1024 x 700.

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "core/theme/dagamo_theme.h"
#include "core/widgets/fit_label.h"
#include "core/widgets/floating_field.h"
#include "core/widgets/notification.h"
#include "features/pos/widgets/cart_table.h"
#include "features/pos/widgets/pos_payment_panel.h"
#include "features/shell/widgets/key_chip.h"
#include "pos_ui_helpers.h"
#include "support/accessibility_check.h"
#include "support/temp_dir.h"
#include "support/ui_support.h"

using namespace dagamo;
using namespace dagamo::test;
using Col = CartTableModel;

class PosKeyboardLayoutTest : public QObject {
  Q_OBJECT
  TempDir home_;
  std::unique_ptr<PosShellScreen> shell_;
  PosScreen& pos() { return *shell_->posScreen(); }

  QString focusName() const {
    QWidget* focus = QApplication::focusWidget();
    return focus ? focus->objectName() : QString("<none>");
  }

 private slots:
  void initTestCase() {
    home_.useAsHome();
    initUiTestEnvironment();
  }
  void init() { shell_ = openShell(); }
  void cleanup() { shell_.reset(); }

  void tabCyclesTheWholeScreenInVisualOrder() {
    scan(*shell_, "IG001");
    scan(*shell_, "IG001-DUS");
    // Tab from Qty visits every part once in visual order and comes back;
    // the cart is one stop however many lines it has. Kasbon is hidden
    // without a customer and is stepped over.
    QStringList expected = {"searchField",   "cartTable", "percentToggle", "rupiahToggle",
                            "discountField", "cashField", "uangPasButton"};
    for (const char* amount : {"10000", "20000", "50000", "100000"}) expected << QString("quickAmount") + amount;
    expected << "payButton"
             << "qtyField";
    pos().qtyInput()->setFocus();
    QStringList visited;
    for (int i = 0; i < expected.size(); ++i) {
      press(Qt::Key_Tab);
      visited << focusName();
    }
    QCOMPARE(visited, expected);
    // Shift+Tab walks back the same way.
    QStringList back;
    for (int i = 0; i < expected.size(); ++i) {
      press(Qt::Key_Backtab);
      back << focusName();
    }
    QStringList reversed(expected.rbegin() + 1, expected.rend());
    reversed << "qtyField";
    QCOMPARE(back, reversed);
  }

  void tabLeavesTheCartAndTypedDigitsReachTheCash() {
    scan(*shell_, "IG001");
    scan(*shell_, "BR001");
    press(Qt::Key_F2);
    press(Qt::Key_Tab);
    QCOMPARE(focusName(), QString("cartTable"));
    press(Qt::Key_Down);  // arrows move inside the cart
    QCOMPARE(focusName(), QString("cartTable"));
    for (int i = 0; i < 4; ++i) press(Qt::Key_Tab);
    QCOMPARE(focusName(), QString("cashField"));
    type("20000");
    QCOMPARE(pos().cashInput()->text(), QString("20.000"));
  }

  void quickButtonsArePressedFromTheKeyboard() {
    scan(*shell_, "IG001");
    PosPaymentPanel* panel = pos().paymentPanel();
    // Space and Enter press a focused button, like a click.
    panel->amountButtons()[1]->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Space);
    QCOMPARE(pos().cashInput()->text(), QString("20.000"));
    panel->uangPasButton()->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Return);
    QCOMPARE(pos().cashInput()->text(), QString("3.500"));
    panel->rupiahToggle()->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Return);
    QVERIFY(!pos().state().isPercentDiscount());
    for (QPushButton* button : {panel->percentToggle(), panel->rupiahToggle(), panel->uangPasButton(),
                                panel->payButton(), panel->amountButtons()[0]})
      QVERIFY2(button->focusPolicy() & Qt::TabFocus, qPrintable(button->objectName()));
  }

  void currentCartRowIsTheOneEnterActsOn() {
    scan(*shell_, "IG001");
    scan(*shell_, "BR001");
    scan(*shell_, "IG001-DUS");
    CartTableView* cart = pos().cartTable();
    cart->setFocus(Qt::TabFocusReason);
    cart->setCurrentIndex(cart->model()->index(0, Col::Qty));
    press(Qt::Key_Down);
    QCOMPARE(cart->currentIndex().row(), 1);
    // The highlighted row is drawn in the soft colour; the others are white.
    const QImage image = cart->viewport()->grab().toImage();
    const auto tint = [&](int row) {
      const QRect rect = cart->visualRect(cart->model()->index(row, Col::Name));
      return image.pixelColor(rect.center().x(), rect.top() + 4);
    };
    QCOMPARE(tint(1), DagamoTheme::softBlueBg());
    QCOMPARE(tint(0), QColor(Qt::white));
    QCOMPARE(tint(2), QColor(Qt::white));
    // Delete removes exactly that row.
    const QString second = cell(*shell_, 1, Col::Name);
    press(Qt::Key_Delete);
    QCOMPARE(cartRows(*shell_), 2);
    QVERIFY(cell(*shell_, 0, Col::Name) != second || cell(*shell_, 1, Col::Name) != second);
  }

  void pastedAmountsKeepTheirDigits() {
    QApplication::clipboard()->setText("Rp 50.000,-");
    pos().qtyInput()->setFocus();
    QTest::keySequence(pos().qtyInput(), QKeySequence::Paste);
    QCOMPARE(pos().qtyInput()->text(), QString("50000"));
    // A pasted percentage keeps its decimal comma: 12,5 %, never 125 %.
    QApplication::clipboard()->setText("12,5 %");
    pos().discountInput()->setFocus();
    pos().discountInput()->selectAll();
    QTest::keySequence(pos().discountInput(), QKeySequence::Paste);
    QCOMPARE(pos().discountInput()->text(), QString("12,5"));
  }

  void qtyHintShowsWhileFocused() {
    auto* box = pos().findChild<FloatingField*>("qtyFieldBox");
    QVERIFY(box);
    pos().qtyInput()->setFocus();
    QTRY_VERIFY(pos().qtyInput()->hasFocus());
    // Something is drawn in the middle of the empty, focused field: the "1".
    const QImage image = box->grab().toImage();
    const QRect middle = pos().qtyInput()->geometry().adjusted(30, 8, -30, -8);
    int inked = 0;
    for (int x = middle.left(); x <= middle.right(); ++x)
      for (int y = middle.top(); y <= middle.bottom(); ++y)
        if (image.pixelColor(x, y).lightness() < 200) ++inked;
    QVERIFY2(inked > 5, qPrintable(QString::number(inked)));
  }

  void aSmallTillKeepsTheWindowAndEveryColumn() {
    // Rp 13.640.000 on one line, Rp 12.404.000 after a discount.
    pos().qtyInput()->setFocus();
    type("110");
    press(Qt::Key_Return);
    scan(*shell_, "IG001-DUS");
    QCOMPARE(cell(*shell_, 0, Col::Subtotal), QString("13.640.000"));
    shell_->resize(1024, 700);
    QTRY_COMPARE(shell_->size(), QSize(1024, 700));
    QVERIFY2(shell_->minimumSizeHint().width() <= 1024, qPrintable(QString::number(shell_->minimumSizeHint().width())));
    QVERIFY2(shell_->minimumSizeHint().height() <= 700,
             qPrintable(QString::number(shell_->minimumSizeHint().height())));
    CartTableView* cart = pos().cartTable();
    QTest::qWait(50);
    const int right = cart->horizontalHeader()->sectionViewportPosition(Col::Remove) +
                      cart->horizontalHeader()->sectionSize(Col::Remove);
    QVERIFY2(right <= cart->viewport()->width(),
             qPrintable(QString("%1 > %2").arg(right).arg(cart->viewport()->width())));
    // The money columns hold the largest amount without eliding.
    QFont bold;
    bold.setPixelSize(13);
    bold.setBold(true);
    const int widest = QFontMetrics(bold).horizontalAdvance("999.999.999");
    QVERIFY(cart->horizontalHeader()->sectionSize(Col::Subtotal) >= widest + 16);
    QVERIFY(cart->horizontalHeader()->sectionSize(Col::Price) >= widest + 20);
    // The big total shrinks to its box instead of widening the window.
    auto* total = pos().paymentPanel()->findChild<FitLabel*>("grandTotalValue");
    QVERIFY(total);
    QCOMPARE(total->text(), QString("Rp 13.640.000"));
    QVERIFY(QFontMetrics(total->fittedFont()).horizontalAdvance(total->text()) <= total->contentsRect().width());
    QVERIFY(total->geometry().right() <= total->parentWidget()->width());
  }

  void windowBehindADialogStaysLive() {
    auto* clock = shell_->header()->findChild<QLabel*>("clockText");
    QVERIFY(clock);
    const QRect clockArea(clock->mapTo(shell_.get(), QPoint(0, 0)), clock->size());
    bool changed = false;
    bool recoloured = false;
    onModal("", [&](QWidget* dialog) {
      const QImage before = dialog->grab(clockArea).toImage();
      // The clock goes on ticking under the dimmed layer.
      QElapsedTimer wait;
      wait.start();
      while (!changed && wait.elapsed() < 3000) {
        QTest::qWait(100);
        changed = dialog->grab(clockArea).toImage() != before;
      }
      // A theme change shows behind the dialog too (the Kasir menu button).
      QPushButton* kasir = shell_->header()->menuButton(0);
      const QPoint inKasir = kasir->mapTo(shell_.get(), QPoint(6, kasir->height() / 2));
      const QColor oldColour = dialog->grab(QRect(inKasir, QSize(1, 1))).toImage().pixelColor(0, 0);
      DagamoTheme::setTheme("green");
      QTRY_VERIFY_WITH_TIMEOUT(dialog->grab(QRect(inKasir, QSize(1, 1))).toImage().pixelColor(0, 0) != oldColour, 2000);
      recoloured = true;
      DagamoTheme::setTheme("blue");
    });
    press(Qt::Key_F12);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QVERIFY(changed);
    QVERIFY(recoloured);
  }

  void everyControlCanBeFoundByName() {
    scan(*shell_, "IG001");
    const QStringList unnamed = controlsWithoutName(shell_.get());
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(", ")));
    // The cashier's dialogs too: the customer picker, the line editor and
    // the receipt preview.
    QStringList missing = {"not opened"};
    const auto check = [&](QWidget* dialog) { missing = controlsWithoutName(dialog); };
    onModal("", check);
    press(Qt::Key_F12);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(", ")));
    missing = {"not opened"};
    onModal("", check);
    clickCell(*shell_, 0, Col::Qty);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(", ")));
    missing = {"not opened"};
    onModal("", check);
    press(Qt::Key_F8);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(", ")));
  }

  void longNotificationWrapsToThreeLines() {
    scan(*shell_, QString("X").repeated(300));
    QLabel* note = currentNotification(shell_.get());
    QVERIFY(note);
    const int line = note->fontMetrics().lineSpacing();
    QVERIFY2(note->height() < 4 * line + 40, qPrintable(QString::number(note->height())));
    QVERIFY(note->text().endsWith(QChar(0x2026)));
    QVERIFY(note->geometry().bottom() < shell_->keyChip("F1")->mapTo(shell_.get(), QPoint(0, 0)).y());
  }
};

QTEST_MAIN(PosKeyboardLayoutTest)
#include "pos_keyboard_layout_uitest.moc"

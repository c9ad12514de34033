// Every screen by keyboard alone, through the shell as the application shows
// it: the menu shortcuts from everywhere, where the keyboard starts on each
// screen, the menu in the Tab order of the back-office screens (and not in
// the cashier's cycle), the Tab order of the customers and settings screens,
// Enter on rows, buttons, the purchase search and the settings drop-downs,
// and the purchase being composed that survives a visit to the cashier.

#include <QAccessible>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include "core/widgets/record_table_view.h"
#include "core/widgets/search_field.h"
#include "features/inventory/screens/product_screen.h"
#include "features/inventory/widgets/product_picker.h"
#include "features/pos/pos_ui_helpers.h"
#include "features/purchases/screens/purchase_screen.h"
#include "features/shell/screen_registry.h"
#include "support/temp_dir.h"
#include "support/ui_support.h"

using namespace dagamo;
using namespace dagamo::test;

namespace {

QString focusName() {
  QWidget* focus = QApplication::focusWidget();
  return focus ? focus->objectName() : QStringLiteral("(nothing)");
}

}  // namespace

class BackOfficeKeyboardTest : public QObject {
  Q_OBJECT
  TempDir home_;
  std::unique_ptr<PosShellScreen> shell_;

  // Alt+1 … Alt+7 from wherever the keyboard is.
  void go(int index) {
    press(Qt::Key_1 + index, Qt::AltModifier);
    QTRY_COMPARE(shell_->selectedIndex(), index);
  }
  template <typename T>
  T* screen() {
    return qobject_cast<T*>(shell_->activeScreen());
  }
  // The objectNames the keyboard visits with `count` presses of Tab.
  QStringList tabs(int count, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QStringList visited;
    for (int i = 0; i < count; ++i) {
      press(Qt::Key_Tab, modifiers);
      visited << focusName();
    }
    return visited;
  }

 private slots:
  void initTestCase() {
    home_.useAsHome();
    initUiTestEnvironment();
  }
  void init() { shell_ = openShell(); }
  void cleanup() { shell_.reset(); }

  void menuShortcutsWorkFromEveryScreen() {
    for (int i = 0; i < 7; ++i) {
      const ScreenEntry& entry = screenRegistry()[static_cast<size_t>(i)];
      QCOMPARE(entry.shortcut, QString("Alt+%1").arg(i + 1));
      QVERIFY2(shell_->header()->menuButton(i)->toolTip().contains(entry.shortcut),
               qPrintable(shell_->header()->menuButton(i)->toolTip()));
    }
    for (int i = 1; i < 7; ++i) {
      go(i);
      QTest::qWait(20);
      go(0);  // back to the cashier from every screen, typing in the search field
      QTRY_VERIFY(shell_->posScreen()->searchInput()->hasFocus());
    }
    go(2);
    go(5);  // from one back-office screen to another
  }

  void eachScreenStartsInItsFirstField_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("field");
    QTest::newRow("Barang") << 1 << "productSearchField";
    QTest::newRow("Stok") << 2 << "stockSearchField";
    QTest::newRow("Pembelian") << 3 << "invoiceField";
    QTest::newRow("Pelanggan") << 4 << "customerSearchField";
    QTest::newRow("Laporan") << 5 << "presetChoice";
    QTest::newRow("Pengaturan") << 6 << "storeNameField";
  }
  void eachScreenStartsInItsFirstField() {
    QFETCH(int, index);
    QFETCH(QString, field);
    go(index);
    QTRY_COMPARE(focusName(), field);
  }

  void menuIsOneTabStopOnBackOfficeScreensOnly() {
    // The cashier's closed cycle never reaches the menu.
    const QStringList cashier = tabs(30);
    for (const QString& name : cashier) QVERIFY2(!name.startsWith("menuButton"), qPrintable(cashier.join(',')));
    go(1);
    QTRY_COMPARE(focusName(), QString("productSearchField"));
    press(Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(focusName(), QString("menuButton1"));  // the open screen's entry
    press(Qt::Key_Left);
    QCOMPARE(focusName(), QString("menuButton0"));
    press(Qt::Key_Right);
    press(Qt::Key_Right);
    QCOMPARE(focusName(), QString("menuButton2"));
    press(Qt::Key_Return);
    QTRY_COMPARE(shell_->selectedIndex(), 2);
    QTRY_COMPARE(focusName(), QString("stockSearchField"));
    // Round the screen and back to the menu, once.
    const QStringList round = tabs(12);
    // In the order the screen shows them: the lists and the stock card, the
    // menu's one stop, then the filter, the export and the search at the top.
    QCOMPARE(round.mid(0, 7), QStringList({"stockProductTable", "stockCardExportButton", "movementTable", "menuButton2",
                                           "chipAll", "stockExportButton", "stockSearchField"}));
    for (const QString& name : round)
      QVERIFY2(name == "menuButton2" || !name.startsWith("menuButton"), qPrintable(round.join(',')));
  }

  void customerTabReachesTheFilterAndTheAddButton() {
    go(4);
    QTRY_COMPARE(focusName(), QString("customerSearchField"));
    const QStringList round = tabs(10);
    QVERIFY2(round.contains("debtorChip"), qPrintable(round.join(',')));
    QVERIFY2(round.contains("addCustomerButton"), qPrintable(round.join(',')));
    QVERIFY2(round.indexOf("debtorChip") < round.indexOf("addCustomerButton"), qPrintable(round.join(',')));
  }

  void settingsTabFromRestoreComesRoundToTheStoreName() {
    go(6);
    QTRY_COMPARE(focusName(), QString("storeNameField"));
    auto* restore = shell_->activeScreen()->findChild<QPushButton*>("restoreButton");
    QVERIFY(restore);
    restore->setFocus(Qt::TabFocusReason);
    const QStringList next = tabs(2);
    // Through the menu's one stop, then the first field, not the second.
    QCOMPARE(next, QStringList({"menuButton6", "storeNameField"}));
    QCOMPARE(tabs(2, Qt::ShiftModifier), QStringList({"menuButton6", "restoreButton"}));
  }

  void enterOpensAProductAndTheAddForm() {
    go(1);
    QTRY_COMPARE(focusName(), QString("productSearchField"));
    press(Qt::Key_Tab);
    QCOMPARE(focusName(), QString("addProductButton"));
    QVERIFY(modalOpens("productFormDialog", [] { press(Qt::Key_Return); }));
    QTRY_COMPARE(focusName(), QString("addProductButton"));
    QCOMPARE(tabs(3), QStringList({"exportButton", "importProductsButton", "productTable"}));
    press(Qt::Key_Down);
    const int row = screen<ProductScreen>()->table()->currentRow();
    QVERIFY(row >= 0);
    const QString name = QString::fromStdString(screen<ProductScreen>()->products()[static_cast<size_t>(row)].name);
    bool shown = false;
    onModal("productFormDialog", [&](QWidget* dialog) {
      for (QLineEdit* field : dialog->findChildren<QLineEdit*>()) shown = shown || field->text() == name;
      press(Qt::Key_Escape);
    });
    press(Qt::Key_Return);
    QTRY_VERIFY2(shown, "Enter on the row did not open its form");
  }

  void enterInThePurchaseSearchAddsTheFirstMatch() {
    go(3);
    auto* purchase = screen<PurchaseScreen>();
    QVERIFY(purchase);
    purchase->productPicker()->searchField()->lineEdit()->setFocus();
    type("aqua");
    press(Qt::Key_Return);  // before the pause after typing is over: taken once the matches are read
    QTRY_COMPARE(static_cast<int>(purchase->draft().lines().size()), 1);
    QCOMPARE(purchase->draft().lines()[0].product.code, std::string("AQ001"));
    QCOMPARE(purchase->productPicker()->searchField()->lineEdit()->text(), QString());
    type("zzzz");
    press(Qt::Key_Return);
    QTRY_COMPARE(notificationText(shell_.get()), QString("Barang \"zzzz\" tidak ditemukan."));
    QCOMPARE(static_cast<int>(purchase->draft().lines().size()), 1);
  }

  void enterInTheSettingsDropDownsSaves() {
    go(6);
    QTRY_COMPARE(focusName(), QString("storeNameField"));
    auto* paper = shell_->activeScreen()->findChild<QComboBox*>("paperBox");
    QVERIFY(paper);
    paper->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Return);
    QCOMPARE(notificationText(shell_.get()), QString("Pengaturan toko & printer berhasil disimpan."));
  }

  void aComposedPurchaseWaitsThroughAVisitToTheCashier() {
    go(3);
    QTRY_COMPARE(focusName(), QString("invoiceField"));
    type("F-77");
    press(Qt::Key_Tab);
    type("Agen Jaya");
    screen<PurchaseScreen>()->productPicker()->searchField()->lineEdit()->setFocus();
    type("aqua");
    press(Qt::Key_Return);
    QTRY_COMPARE(static_cast<int>(screen<PurchaseScreen>()->draft().lines().size()), 1);
    // To the till and back: no question, nothing lost, the keyboard in the product search.
    QVERIFY(!modalOpens("discardDialog", [this] { go(0); }));
    QCOMPARE(shell_->selectedIndex(), 0);
    go(3);
    auto* purchase = screen<PurchaseScreen>();
    QCOMPARE(static_cast<int>(purchase->draft().lines().size()), 1);
    QCOMPARE(purchase->invoiceInput()->text(), QString("F-77"));
    QCOMPARE(purchase->supplierInput()->text(), QString("Agen Jaya"));
    QTRY_COMPARE(focusName(), QString("productSearchField"));
    // To another screen: asked first; "Batal" stays, "Tinggalkan" throws it away.
    QVERIFY(modalOpens("discardDialog", [] { press(Qt::Key_2, Qt::AltModifier); }));
    QCOMPARE(shell_->selectedIndex(), 3);
    QCOMPARE(static_cast<int>(screen<PurchaseScreen>()->draft().lines().size()), 1);
    onModal("discardDialog",
            [](QWidget* dialog) { QTest::mouseClick(dialog->findChild<QPushButton*>("saveButton"), Qt::LeftButton); });
    press(Qt::Key_2, Qt::AltModifier);
    QTRY_COMPARE(shell_->selectedIndex(), 1);
    go(3);
    QVERIFY(screen<PurchaseScreen>()->draft().lines().empty());
    QCOMPARE(screen<PurchaseScreen>()->supplierInput()->text(), QString());
  }

  void aChangedSettingsFormAsksBeforeItIsLost() {
    go(6);
    QTRY_COMPARE(focusName(), QString("storeNameField"));
    QVERIFY(!modalOpens("discardDialog", [this] { go(0); }));  // unchanged: no question
    go(6);
    QTRY_COMPARE(focusName(), QString("storeNameField"));
    type(" Baru");
    QVERIFY(modalOpens("discardDialog", [] { press(Qt::Key_1, Qt::AltModifier); }));
    QCOMPARE(shell_->selectedIndex(), 6);
    press(Qt::Key_Return);  // saves the form: leaving asks nothing now
    QVERIFY(!modalOpens("discardDialog", [this] { go(0); }));
    QCOMPARE(shell_->selectedIndex(), 0);
  }

  void paymentDropDownIsNamedByItsLabel() {
    go(3);
    auto* purchase = screen<PurchaseScreen>();
    QAccessibleInterface* combo = QAccessible::queryAccessibleInterface(purchase->paymentChoice());
    QVERIFY(combo);
    QCOMPARE(combo->text(QAccessible::Name), QString("Pembayaran"));
    QCOMPARE(combo->text(QAccessible::Value), QString("Tunai"));
    QCOMPARE(combo->role(), QAccessible::ComboBox);
  }
};

QTEST_MAIN(BackOfficeKeyboardTest)
#include "back_office_keyboard_uitest.moc"

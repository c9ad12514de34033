// F10 "Tahan" (hold the sale, recall it re-priced) and F1 "Bantuan" (the keys
// of the screen in front), driven from the keyboard as a cashier would.

#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "features/pos/widgets/held_sales_dialog.h"
#include "features/shell/key_help.h"
#include "features/shell/widgets/key_chip.h"
#include "features/shell/widgets/key_help_dialog.h"
#include "pos_ui_helpers.h"
#include "support/temp_dir.h"
#include "support/ui_support.h"

using namespace dagamo;
using namespace dagamo::test;

class PosHoldHelpTest : public QObject {
  Q_OBJECT
  TempDir home_;
  std::unique_ptr<PosShellScreen> shell_;

 private slots:
  void initTestCase() {
    home_.useAsHome();
    initUiTestEnvironment();
  }
  void init() {
    shell_ = openShell();
    // One database serves every test of this program: start without held sales.
    AppDatabase::instance().ensureTable(Table::HeldSales);
    AppDatabase::instance().ensureTable(Table::HeldSaleItems);
    AppDatabase::instance().database().exec("DELETE FROM held_sale_items; DELETE FROM held_sales");
  }
  void cleanup() { shell_.reset(); }

  void holdThenRecallAfterAPriceChange() {
    scan(*shell_, "IG001");
    scan(*shell_, "IG001");
    scan(*shell_, "AQ001");
    QCOMPARE(cartRows(*shell_), 2);
    press(Qt::Key_F10);
    QCOMPARE(cartRows(*shell_), 0);
    QVERIFY(notificationText(shell_.get()).startsWith("Transaksi ditahan: "));
    QVERIFY(notificationText(shell_.get()).contains("Indomie Goreng"));
    QCOMPARE(queryNumber("SELECT COUNT(*) FROM held_sales"), 1LL);

    // While it waits, noodles go up and the water's piece unit is withdrawn.
    auto& db = AppDatabase::instance().database();
    db.exec("UPDATE product_units SET price_general = 3700 WHERE barcode = 'IG001'");
    db.exec("DELETE FROM product_units WHERE barcode = 'AQ001'");

    onModal("heldSalesDialog", [](QWidget* dialog) {
      auto* list = dialog->findChild<QListWidget*>("heldSalesList");
      QCOMPARE(list->count(), 1);
      QVERIFY(list->item(0)->text().contains("Indomie Goreng"));
      press(Qt::Key_Return);
    });
    press(Qt::Key_F10);
    QTRY_COMPARE(cartRows(*shell_), 1);
    QCOMPARE(shell_->posScreen()->state().cartItems().at(0).qty, 2);
    QCOMPARE(shell_->posScreen()->state().cartItems().at(0).price, 3700.0);
    QVERIFY(notificationText(shell_.get()).contains("Aqua 600 ml (btl)"));
    QCOMPARE(queryNumber("SELECT COUNT(*) FROM held_sales"), 0LL);
  }

  void deleteDiscardsAfterTheQuestion() {
    scan(*shell_, "BR001");
    press(Qt::Key_F10);
    QCOMPARE(queryNumber("SELECT COUNT(*) FROM held_sales"), 1LL);
    QStringList asked;
    onModal("heldSalesDialog", [&](QWidget* dialog) {
      auto* held = static_cast<HeldSalesDialog*>(dialog);
      held->confirm = [&](const QString& question) {
        asked << question;
        return asked.size() > 1;  // "no" the first time, "yes" the second
      };
      press(Qt::Key_Delete);
      QCOMPARE(held->list()->count(), 1);
      press(Qt::Key_Delete);
    });
    press(Qt::Key_F10);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QCOMPARE(asked.size(), 2);
    QVERIFY(asked[0].contains("Beras Premium 5 kg"));
    QCOMPARE(queryNumber("SELECT COUNT(*) FROM held_sales"), 0LL);
    QCOMPARE(cartRows(*shell_), 0);
  }

  void f1ListsTheKeysOfTheScreenInFront() {
    QStringList rows;
    onModal("keyHelpDialog", [&](QWidget* dialog) {
      rows = static_cast<KeyHelpDialog*>(dialog)->rowTexts();
      press(Qt::Key_Escape);
    });
    press(Qt::Key_F1);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    // Every key chip of the bottom bar is explained on the cashier's screen.
    for (const char* key : {"F1", "F2", "F8", "F10", "F12", "Esc", "End"}) {
      bool found = false;
      for (const QString& row : rows) found = found || row.startsWith(QString(key) + " | ");
      QVERIFY2(found, key);
    }
    QCOMPARE(rows.size(), keysOfScreen(0).size());

    // On the reports screen, its own keys and not the cashier's.
    QTest::mouseClick(shell_->header()->menuButton(5), Qt::LeftButton);
    onModal("keyHelpDialog", [&](QWidget* dialog) {
      rows = static_cast<KeyHelpDialog*>(dialog)->rowTexts();
      QVERIFY(dialog->windowTitle().contains("Laporan"));
      press(Qt::Key_Escape);
    });
    QTest::mouseClick(shell_->keyChip("F1"), Qt::LeftButton);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QVERIFY(rows.join("\n").contains("Buka detail nota"));
    QVERIFY(!rows.join("\n").contains("Tahan transaksi"));
  }
};

QTEST_MAIN(PosHoldHelpTest)
#include "pos_hold_help_uitest.moc"

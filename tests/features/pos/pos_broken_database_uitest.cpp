// A database file that is not a database (a copy gone wrong, a foreign file)
// must not take the till down: the screen opens, every action that needs the
// data says why it cannot work, and the file itself is never overwritten.

#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/platform/user_folders.h"
#include "pos_ui_helpers.h"
#include "support/temp_dir.h"
#include "support/ui_support.h"

using namespace dagamo;
using namespace dagamo::test;

class PosBrokenDatabaseTest : public QObject {
  Q_OBJECT
  TempDir home_;
  std::filesystem::path file_;
  std::string content_ = "Catatan belanja bulan ini, bukan database. " + std::string(200, 'x');

  std::string fileContent() {
    std::ifstream in(file_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

 private slots:
  void initTestCase() {
    home_.useAsHome();
    initUiTestEnvironment();
    home_.useAsHome();  // this test's own home, prepared before anything opens the database
    file_ = applicationSupportFolder() / kDatabaseFileName;
    std::ofstream(file_, std::ios::binary) << content_;
  }

  void theTillStaysUpAndSaysWhy() {
    auto shell = openShell();
    QVERIFY(shell->isVisible());
    QVERIFY(shell->posScreen()->searchInput()->hasFocus());
    // Said right after the window appears, in words the cashier can act on,
    // with the technical text kept for whoever helps the shop.
    QLabel* atStart = currentNotification(shell.get());
    QVERIFY(atStart);
    QCOMPARE(atStart->property("kind").toString(), QString("error"));
    QVERIFY2(atStart->text().contains("bukan data Dagamo") && atStart->text().contains("not a database"),
             qPrintable(atStart->text()));

    scan(*shell, "IG001");
    QCOMPARE(cartRows(*shell), 0);
    QLabel* note = currentNotification(shell.get());
    QVERIFY(note);
    QCOMPARE(note->property("kind").toString(), QString("error"));
    QVERIFY2(note->text().contains("not a database"), qPrintable(note->text()));

    press(Qt::Key_F12);  // the picker cannot list customers: it says so and does not open
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(currentNotification(shell.get())->text().contains("not a database"));

    QTest::mouseClick(shell->findChild<QPushButton*>("backupButton"), Qt::LeftButton);
    QVERIFY2(currentNotification(shell.get())->text().startsWith("Gagal backup: "),
             qPrintable(currentNotification(shell.get())->text()));

    QCOMPARE(fileContent(), content_);
  }
};

QTEST_MAIN(PosBrokenDatabaseTest)
#include "pos_broken_database_uitest.moc"

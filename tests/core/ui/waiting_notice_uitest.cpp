// A write that waits for another program's lock says so in the window while
// it waits, and a wait on a worker thread touches no widget.

#include <QLabel>
#include <QThread>
#include <QtTest>
#include <chrono>
#include <thread>

#include "core/database/app_database.h"
#include "core/widgets/notification.h"
#include "support/temp_dir.h"
#include "support/ui_support.h"

using namespace dagamo;

class WaitingNoticeTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { test::initUiTestEnvironment(); }

  void theWindowSaysItIsWaitingWhileAWriteWaits() {
    test::TempDir temp;
    AppDatabase database([&] { return temp.path(); });
    database.database();
    QWidget window;
    window.resize(800, 500);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QStringList seen;  // what the window showed, read while the statement still waited
    database.setBusyListener([&](int waitedMs) {
      showWaitingForData(&window, waitedMs);
      if (QLabel* notice = currentNotification(&window); notice && notice->isVisible()) seen << notice->text();
    });
    SQLite::Database other(database.databaseFile().string(), SQLite::OPEN_READWRITE);
    other.exec("BEGIN EXCLUSIVE");
    std::thread release([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(800));
      other.exec("COMMIT");
    });
    database.database().exec("INSERT INTO products (code, name, base_unit) VALUES ('A1', 'Apel', 'pcs')");
    release.join();

    QVERIFY(!seen.isEmpty());
    QVERIFY2(seen.first().startsWith("Menunggu data yang sedang dipakai program lain... "), qPrintable(seen.first()));
    QVERIFY(seen.last().endsWith(" detik"));
    // The notice goes away by itself once the event loop runs again.
    QTRY_VERIFY_WITH_TIMEOUT(currentNotification(&window) == nullptr, 3000);
  }

  void aWaitOnAWorkerThreadTouchesNoWidget() {
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QThread* worker = QThread::create([&] { showWaitingForData(&window, 500); });
    worker->start();
    QVERIFY(worker->wait(2000));
    delete worker;
    QCOMPARE(currentNotification(&window), nullptr);
  }
};

QTEST_MAIN(WaitingNoticeTest)
#include "waiting_notice_uitest.moc"

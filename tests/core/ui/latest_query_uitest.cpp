// Reads in the background: the answer comes back on the UI thread, only the
// latest question is answered, failures carry their reason, and a list says
// "Memuat..." without flashing it over rows for a quick answer.

#include <QSignalSpy>
#include <QThread>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "core/utils/app_error.h"
#include "core/widgets/failure_boundary.h"
#include "core/widgets/latest_query.h"
#include "core/widgets/record_table_model.h"
#include "core/widgets/record_table_view.h"
#include "support/ui_support.h"

using namespace dagamo;

namespace {

// Holds a read on the worker until the test lets it go.
class Gate {
 public:
  void pass() {
    std::unique_lock lock(mutex_);
    entered_ = true;
    changed_.notify_all();
    changed_.wait(lock, [this] { return open_; });
  }
  void open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  // Whether a read has reached the gate (waits up to a few seconds for it).
  bool reached() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(5), [this] { return entered_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool entered_ = false;
  bool open_ = false;
};

}  // namespace

class LatestQueryTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { test::initUiTestEnvironment(); }

  void readsOffTheUiThreadAndAnswersOnIt() {
    LatestQuery<int> query;
    QSignalSpy settled(&query, &LatestQueryBase::settled);
    std::atomic<bool> readOnUiThread{true};
    bool doneOnUiThread = false;
    int answer = 0;
    query.request(
        [&] {
          readOnUiThread = QThread::currentThread() == qApp->thread();
          return 42;
        },
        [&](int value) {
          doneOnUiThread = QThread::currentThread() == qApp->thread();
          answer = value;
        },
        [](const std::exception_ptr&) { QFAIL("no failure expected"); });
    QVERIFY(query.isBusy());
    QCOMPARE(answer, 0);  // never before the event loop hands it over
    QTRY_COMPARE(settled.count(), 1);
    QCOMPARE(answer, 42);
    QVERIFY(!readOnUiThread);
    QVERIFY(doneOnUiThread);
    QVERIFY(!query.isBusy());
  }

  // Three searches while the first still runs: the first's answer is
  // dropped, the second never runs, the third is answered.
  void onlyTheLatestRequestIsAnswered() {
    LatestQuery<QString> query;
    QSignalSpy settled(&query, &LatestQueryBase::settled);
    Gate gate;
    std::atomic<int> reads{0};
    QStringList answers;
    const auto ask = [&](const QString& text, Gate* hold) {
      query.request(
          [&reads, text, hold] {
            ++reads;
            if (hold) hold->pass();
            return text;
          },
          [&answers](QString value) { answers << value; },
          [](const std::exception_ptr&) { QFAIL("no failure expected"); });
    };
    ask("k", &gate);
    QVERIFY(gate.reached());
    ask("ko", nullptr);
    ask("kop", nullptr);
    gate.open();
    QTRY_COMPARE(settled.count(), 1);
    QCOMPARE(answers, QStringList{"kop"});
    QCOMPARE(reads.load(), 2);
  }

  void failuresArriveWithTheirReason() {
    struct Case {
      const char* name;
      std::function<void()> prepare;
      std::function<int()> read;
      QString message;
    };
    const std::vector<Case> cases{
        {"read throws", {}, []() -> int { throw AppError("Data barang rusak."); }, "Data barang rusak."},
        {"prepare throws", [] { throw AppError("File data tidak dapat dibuka."); },
         []() -> int {
           qFatal("the read must not run after a failed preparation");
           return 0;
         },
         "File data tidak dapat dibuka."},
        {"unknown error", {}, []() -> int { throw 7; }, "Terjadi kesalahan yang tidak dikenal."},
    };
    for (const Case& c : cases) {
      LatestQuery<int> query;
      QSignalSpy settled(&query, &LatestQueryBase::settled);
      QString reason;
      bool done = false;
      query.request(
          c.prepare, c.read, [&](int) { done = true; },
          [&](const std::exception_ptr& error) { reason = failureMessage(error); });
      QTRY_COMPARE(settled.count(), 1);
      QVERIFY2(!done, c.name);
      QCOMPARE(reason, c.message);
    }
  }

  void cancelDropsTheRunningAnswer() {
    LatestQuery<int> query;
    QSignalSpy settled(&query, &LatestQueryBase::settled);
    Gate gate;
    bool done = false;
    query.request(
        [&] {
          gate.pass();
          return 1;
        },
        [&](int) { done = true; }, [](const std::exception_ptr&) {});
    QVERIFY(gate.reached());
    query.cancel();
    gate.open();
    QTRY_COMPARE(settled.count(), 1);
    QVERIFY(!done);
    QVERIFY(!query.isBusy());
  }

  void destructionWaitsForTheRunningRead() {
    std::atomic<bool> finished{false};
    bool done = false;
    {
      auto query = std::make_unique<LatestQuery<int>>();
      Gate gate;
      query->request(
          [&] {
            gate.pass();
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            finished = true;
            return 1;
          },
          [&](int) { done = true; }, [](const std::exception_ptr&) {});
      QVERIFY(gate.reached());
      gate.open();
      query.reset();
      QVERIFY(finished);  // the read had ended before the query was gone
    }
    QTest::qWait(10);
    QVERIFY(!done);
  }

  // A list answering a search: rows stay while a quick answer comes, a long
  // one says "Memuat..." after the busy delay, a message in place of rows
  // gives way to "Memuat..." at once, and a failure's reason stays.
  void aListSaysItLoadsWithoutFlashing() {
    RecordTableModel<QString> model({{.title = "Nama", .text = [](const QString& s) { return s; }}});
    RecordTableView view;
    view.setRecordModel(&model);
    view.setEmptyText("Belum ada data.");
    LatestQuery<QStringList> query;
    view.showLoadsOf(&query);
    QSignalSpy settled(&query, &LatestQueryBase::settled);
    QSignalSpy busy(&query, &LatestQueryBase::busyChanged);

    const auto ask = [&](Gate* hold, bool fail = false) {
      query.request(
          [hold, fail] {
            if (hold) hold->pass();
            if (fail) throw AppError("Disk penuh.");
            return QStringList{"Beras", "Gula"};
          },
          [&](QStringList rows) {
            model.setRows({rows.begin(), rows.end()});
            view.setStatusText({});
          },
          [&](const std::exception_ptr& error) { view.setStatusText(failureMessage(error)); });
    };

    ask(nullptr);  // the empty text shows: "Memuat..." at once
    QCOMPARE(view.shownMessage(), QString("Memuat..."));
    QTRY_COMPARE(settled.count(), 1);
    QCOMPARE(view.shownMessage(), QString());

    Gate slow;
    ask(&slow);
    QVERIFY(slow.reached());
    QCOMPARE(view.shownMessage(), QString());  // the rows stay for now
    QTRY_COMPARE(busy.count(), 1);
    QCOMPARE(view.shownMessage(), QString("Memuat..."));
    slow.open();
    QTRY_COMPARE(settled.count(), 2);
    QCOMPARE(busy.last().at(0).toBool(), false);
    QCOMPARE(view.shownMessage(), QString());

    ask(nullptr, true);
    QTRY_COMPARE(settled.count(), 3);
    QCOMPARE(view.shownMessage(), QString("Disk penuh."));
  }
};

QTEST_MAIN(LatestQueryTest)
#include "latest_query_uitest.moc"

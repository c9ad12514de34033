// The period picker of the reports: dates kept within the allowed span and
// in order, confirmed with Enter and cancelled with Esc.

#include <QCalendarWidget>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "core/theme/dagamo_theme.h"
#include "core/widgets/date_range_picker.h"
#include "support/accessibility_check.h"
#include "support/modal.h"
#include "support/ui_support.h"

using namespace dagamo;
using test::pressKey;

namespace {
// Drives the date range picker through its own date edits and through key presses, and checks
// which pair of dates comes out. Some tests build a picker on the stack and read it without a
// modal loop; the others go through pickWith, which opens it with the blocking
// DateRangePicker::pick and runs their steps from a timer. All pickers here share one allowed
// span, 1 January 2024 to 1 January 2030. Each test gets a new parent window, which has to become
// active before the test body starts.
const QDate kFirst(2024, 1, 1);
const QDate kLast(2030, 1, 1);

// Also true when the focus sits on a child of the field, as a date edit types through an inner
// line edit. With no focused widget the answer is false.
bool hasKeyboard(QWidget* field) {
  QWidget* focus = QApplication::focusWidget();
  return focus && (focus == field || field->isAncestorOf(focus));
}

// Runs `steps` inside the picker that pick() opens.
std::optional<std::pair<QDate, QDate>> pickWith(QWidget* parent, QDate start, QDate end,
                                                const std::function<void(DateRangePicker&)>& steps) {
  // pick() blocks until the picker closes, so the steps must be queued before it is called; the
  // zero timer then fires inside the picker's own event loop.
  QTimer::singleShot(0, [steps] {
    QElapsedTimer wait;
    wait.start();
    DateRangePicker* picker = nullptr;
    // Being modal is not enough: the steps check and use the keyboard focus, which needs an active
    // window. After 3 seconds the wait ends, and the steps still run if a picker was found.
    while (wait.elapsed() < 3000) {
      picker = qobject_cast<DateRangePicker*>(QApplication::activeModalWidget());
      if (picker && QApplication::activeWindow() == picker) break;
      QTest::qWait(5);
    }
    if (!picker) return;
    steps(*picker);
    // A failed QVERIFY returns only from the steps and leaves the picker open. Rejecting it here
    // lets pick() return, so the test ends instead of hanging.
    if (picker->isVisible()) picker->reject();
  });
  return DateRangePicker::pick(parent, start, end, kFirst, kLast);
}
}  // namespace

class DateRangePickerTest : public QObject {
  Q_OBJECT
  std::unique_ptr<QWidget> window_;

 private slots:
  void initTestCase() {
    test::initUiTestEnvironment();
    DagamoTheme::apply();
  }
  void init() {
    window_ = std::make_unique<QWidget>();
    window_->resize(1000, 700);
    window_->show();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  }
  // Runs after every test, also a failed one, so no window is left to take the focus from the
  // next.
  void cleanup() { window_.reset(); }

  void datesAreKeptWithinTheSpanAndInOrder_data() {
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<QDate>("shownStart");
    QTest::addColumn<QDate>("shownEnd");
    QTest::newRow("inside") << QDate(2025, 3, 4) << QDate(2025, 3, 10) << QDate(2025, 3, 4) << QDate(2025, 3, 10);
    QTest::newRow("one day") << QDate(2025, 3, 10) << QDate(2025, 3, 10) << QDate(2025, 3, 10) << QDate(2025, 3, 10);
    QTest::newRow("before the first") << QDate(2023, 12, 1) << QDate(2024, 1, 5) << kFirst << QDate(2024, 1, 5);
    // Both dates lie past the span, so both land on its last day, 1 January 2030.
    QTest::newRow("after the last") << QDate(2031, 1, 1) << QDate(2031, 2, 1) << kLast << kLast;
    // The start wins: it stays on 9 May and the end is raised from 1 May to meet it.
    QTest::newRow("end before start") << QDate(2025, 5, 9) << QDate(2025, 5, 1) << QDate(2025, 5, 9)
                                      << QDate(2025, 5, 9);
  }
  void datesAreKeptWithinTheSpanAndInOrder() {
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    QFETCH(QDate, shownStart);
    QFETCH(QDate, shownEnd);
    DateRangePicker picker(start, end, kFirst, kLast, window_.get());
    QCOMPARE(picker.startDate(), shownStart);
    QCOMPARE(picker.endDate(), shownEnd);
    QCOMPARE(picker.startEdit()->minimumDate(), kFirst);
    QCOMPARE(picker.endEdit()->maximumDate(), kLast);
  }

  void theEndFollowsAStartMovedPastIt() {
    DateRangePicker picker(QDate(2025, 3, 4), QDate(2025, 3, 10), kFirst, kLast, window_.get());
    // The end was 10 March; a start of 20 March passes it and pulls it along to the same day.
    picker.startEdit()->setDate(QDate(2025, 3, 20));
    QCOMPARE(picker.endDate(), QDate(2025, 3, 20));
    picker.endEdit()->setDate(QDate(2025, 3, 1));  // refused: not before the start
    QCOMPARE(picker.endDate(), QDate(2025, 3, 20));
    picker.startEdit()->setDate(QDate(2025, 3, 2));  // an earlier start leaves the end
    QCOMPARE(picker.endDate(), QDate(2025, 3, 20));
    // Accepted now, because the start went back to 2 March and 5 March is no longer before it.
    picker.endEdit()->setDate(QDate(2025, 3, 5));
    QCOMPARE(picker.endDate(), QDate(2025, 3, 5));
  }

  // Two presses of Up take the start from 4 to 6 March, and after Tab one press of Down takes the
  // end from 10 to 9 March.
  void enterConfirmsWhatTheKeysChose() {
    const auto picked = pickWith(window_.get(), QDate(2025, 3, 4), QDate(2025, 3, 10), [](DateRangePicker& picker) {
      QVERIFY(hasKeyboard(picker.startEdit()));  // typing starts in the start date
      pressKey(Qt::Key_Up);                      // the day under the caret
      pressKey(Qt::Key_Up);
      pressKey(Qt::Key_Tab);
      QVERIFY(hasKeyboard(picker.endEdit()));
      pressKey(Qt::Key_Down);
      pressKey(Qt::Key_Return);
    });
    QVERIFY(picked);
    QCOMPARE(picked->first, QDate(2025, 3, 6));
    QCOMPARE(picked->second, QDate(2025, 3, 9));
  }

  void typedDatesLandInTheFieldTyped_data() {
    QTest::addColumn<QString>("startKeys");
    QTest::addColumn<QString>("endKeys");
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    QTest::newRow("with slashes") << "01/11/2026"
                                  << "15/11/2026" << QDate(2026, 11, 1) << QDate(2026, 11, 15);
    // Eight digits without separators: the caret has to move on from day to month to year by
    // itself.
    QTest::newRow("digits only") << "01112026"
                                 << "15112026" << QDate(2026, 11, 1) << QDate(2026, 11, 15);
    // One-digit parts: the typed slash has to close the day and the month before they are full.
    QTest::newRow("short day and month") << "1/2/2026"
                                         << "3/2/2026" << QDate(2026, 2, 1) << QDate(2026, 2, 3);
    QTest::newRow("dashes") << "05-06-2025"
                            << "07-06-2025" << QDate(2025, 6, 5) << QDate(2025, 6, 7);
  }
  void typedDatesLandInTheFieldTyped() {
    QFETCH(QString, startKeys);
    QFETCH(QString, endKeys);
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    // The steps capture the locals by reference, which holds because pickWith does not return
    // before the picker has closed.
    const auto picked = pickWith(window_.get(), QDate(2025, 3, 4), QDate(2025, 3, 10), [&](DateRangePicker& picker) {
      QVERIFY(hasKeyboard(picker.startEdit()));
      QTest::keyClicks(QApplication::focusWidget(), startKeys);
      QVERIFY2(hasKeyboard(picker.startEdit()), "typing left the start field");
      // Checked before Tab, so the date must already count while the field still has the keyboard.
      // A start in 2026 also lies past the old end of 10 March 2025.
      QCOMPARE(picker.startDate(), start);
      pressKey(Qt::Key_Tab);
      QVERIFY(hasKeyboard(picker.endEdit()));
      QTest::keyClicks(QApplication::focusWidget(), endKeys);
      QVERIFY2(hasKeyboard(picker.endEdit()), "typing left the end field");
      QCOMPARE(picker.endDate(), end);
      pressKey(Qt::Key_Return);
    });
    QVERIFY(picked);
    QCOMPARE(picked->first, start);
    QCOMPARE(picked->second, end);
  }

  void escAndBatalCancel_data() {
    QTest::addColumn<bool>("escape");
    QTest::newRow("Esc") << true;
    QTest::newRow("Batal") << false;
  }
  void escAndBatalCancel() {
    QFETCH(bool, escape);
    const auto picked = pickWith(window_.get(), QDate(2025, 3, 4), QDate(2025, 3, 10), [escape](DateRangePicker& p) {
      // Changes the start first, so that an empty result shows a changed choice being dropped too.
      pressKey(Qt::Key_Up);
      if (escape)
        pressKey(Qt::Key_Escape);
      else
        QTest::mouseClick(p.cancelButton(), Qt::LeftButton);
    });
    QVERIFY(!picked);
    // The window system hands activation back with a delay, so this is retried rather than checked
    // once.
    QTRY_COMPARE(QApplication::activeWindow(), window_.get());
  }

  void speaksIndonesianAndNamesItsFields() {
    DateRangePicker picker(QDate(2025, 3, 4), QDate(2025, 3, 10), kFirst, kLast, window_.get());
    QCOMPARE(picker.titleLabel()->text(), QString("Pilih Periode"));
    QCOMPARE(picker.saveButton()->text(), QString("Terapkan"));
    QCOMPARE(picker.cancelButton()->text(), QString("Batal"));
    QCOMPARE(picker.startEdit()->accessibleName(), QString("Tanggal Awal"));
    QCOMPARE(picker.endEdit()->accessibleName(), QString("Tanggal Akhir"));
    QCOMPARE(picker.startEdit()->text(), QString("04/03/2025"));
    QCalendarWidget* month = picker.startEdit()->calendarWidget();
    QCOMPARE(month->locale().language(), QLocale::Indonesian);
    QCOMPARE(month->firstDayOfWeek(), Qt::Monday);
    // show() returns at once, unlike pick(), so the names can be checked from the test body
    // itself.
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    const QStringList missing = test::controlsWithoutName(&picker);
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join('\n')));
  }
};

QTEST_MAIN(DateRangePickerTest)
#include "date_range_picker_uitest.moc"

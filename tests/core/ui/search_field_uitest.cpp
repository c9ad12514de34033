// The search field: one search per pause in typing, at once on Enter and on
// clearing, never for text the program sets.

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include "core/widgets/search_field.h"
#include "support/accessibility_check.h"
#include "support/ui_support.h"

using namespace dagamo;

class SearchFieldTest : public QObject {
  Q_OBJECT
  std::unique_ptr<SearchField> field_;

  // Keys are sent to the inner line edit, which is where a user types.
  QLineEdit* edit() { return field_->lineEdit(); }

 private slots:
  void initTestCase() { test::initUiTestEnvironment(); }

  void init() {
    field_ = std::make_unique<SearchField>("Cari Kode / Nama Barang...", "contoh: indomie");
    field_->resize(300, 60);
    field_->show();
    QVERIFY(QTest::qWaitForWindowActive(field_.get()));
    // Comes after the window is active, as the clearing test checks that the focus is still here.
    edit()->setFocus();
  }
  void cleanup() { field_.reset(); }

  void aBurstOfTypingEndsInOneSearchWithTheLastText() {
    QSignalSpy spy(field_.get(), &SearchField::searchRequested);
    QTest::keyClicks(edit(), "indo");
    QCOMPARE(spy.count(), 0);  // not on every key
    QVERIFY(field_->isSearchPending());
    // wait() returns as soon as the signal comes; the 2000 ms are only the limit for a failure.
    QVERIFY(spy.wait(2000));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.takeFirst().at(0).toString(), QString("indo"));
    QVERIFY(!field_->isSearchPending());

    // Deleting is typing too.
    QTest::keyClick(edit(), Qt::Key_Backspace);
    QVERIFY(spy.wait(2000));
    QCOMPARE(spy.takeFirst().at(0).toString(), QString("ind"));
    // Three pauses are long enough for a leftover search to show itself. takeFirst() has emptied
    // the spy, so anything counted here is new.
    QTest::qWait(3 * SearchField::kPauseMs);
    QCOMPARE(spy.count(), 0);
  }

  void enterSearchesAtOnceAndDropsThePendingSearch() {
    QSignalSpy spy(field_.get(), &SearchField::searchRequested);
    QTest::keyClicks(edit(), "ab ");
    QTest::keyClick(edit(), Qt::Key_Return);
    // Checked with no wait in between: the search has to leave while the key is handled. The wait
    // further down shows that the pause after typing adds no second one.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), QString("ab "));  // as typed: the services trim
    QVERIFY(!field_->isSearchPending());
    QTest::qWait(3 * SearchField::kPauseMs);
    QCOMPARE(spy.count(), 1);
  }

  void clearingSearchesOnceAtOnceWithNothing() {
    QPushButton* clear = field_->clearButton();
    // isHidden() asks for the button's own state, while isVisible() also needs its parents to be
    // shown.
    QVERIFY(clear->isHidden());  // nothing to clear yet
    QTest::keyClicks(edit(), "aqua");
    QVERIFY(clear->isVisible());
    QCOMPARE(clear->toolTip(), QString("Hapus pencarian"));
    // Set up after the typing, so it hears only the click and whatever the typing left pending.
    QSignalSpy spy(field_.get(), &SearchField::searchRequested);
    QTest::mouseClick(clear, Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), QString());
    QCOMPARE(edit()->text(), QString());
    QVERIFY(clear->isHidden());
    QVERIFY(edit()->hasFocus());  // typing goes on where it was
    QTest::qWait(3 * SearchField::kPauseMs);
    QCOMPARE(spy.count(), 1);  // the typing before the click searches no more
  }

  void textSetByTheProgramSearchesNothing() {
    QSignalSpy spy(field_.get(), &SearchField::searchRequested);
    // The button still appears, as there is text to clear; only the search is left out.
    field_->setText("beras");
    QVERIFY(!field_->isSearchPending());
    QVERIFY(field_->clearButton()->isVisible());
    QTest::qWait(3 * SearchField::kPauseMs);
    QCOMPARE(spy.count(), 0);
  }

  void fieldAndClearButtonCarryTheirNames() {
    // With a text in the field the clear button is shown while the names are checked.
    QTest::keyClicks(edit(), "x");
    QCOMPARE(edit()->accessibleName(), QString("Cari Kode / Nama Barang..."));
    const QStringList missing = test::controlsWithoutName(field_.get());
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join('\n')));
  }
};

QTEST_MAIN(SearchFieldTest)
#include "search_field_uitest.moc"

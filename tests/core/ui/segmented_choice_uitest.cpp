// The segmented choice: exactly one chosen, one Tab stop, arrows choose,
// clicks choose without taking the keyboard, names for screen readers.

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

#include "core/theme/dagamo_theme.h"
#include "core/widgets/form_dialog.h"
#include "core/widgets/segmented_choice.h"
#include "support/accessibility_check.h"
#include "support/modal.h"
#include "support/ui_support.h"

using namespace dagamo;

// init() builds a new window for each test, with the choice between two fields and its first
// segment chosen. The raw pointers belong to that window and are valid until cleanup().
class SegmentedChoiceTest : public QObject {
  Q_OBJECT
  std::unique_ptr<QWidget> window_;
  QLineEdit* before_ = nullptr;
  QLineEdit* after_ = nullptr;
  SegmentedChoice* choice_ = nullptr;

  // A flag is true only if the button is checked and its "selected" property says so too. If the
  // two fall out of step, the list shows no choice where one is expected, and the comparison
  // fails.
  QList<bool> chosenFlags() const {
    QList<bool> flags;
    for (int i = 0; i < choice_->count(); ++i)
      flags << (choice_->button(i)->isChecked() && choice_->button(i)->property("selected").toBool());
    return flags;
  }

 private slots:
  void initTestCase() {
    test::initUiTestEnvironment();
    DagamoTheme::apply();
  }

  // Created in the order in which Tab has to visit them, as Qt's default Tab order follows
  // creation.
  void init() {
    window_ = std::make_unique<QWidget>();
    auto* column = new QVBoxLayout(window_.get());
    before_ = new QLineEdit(window_.get());
    before_->setAccessibleName("Cari");
    choice_ = new SegmentedChoice({"Hari Ini", "7 Hari", "Bulan Ini"}, "Periode", window_.get());
    after_ = new QLineEdit(window_.get());
    after_->setAccessibleName("Catatan");
    column->addWidget(before_);
    column->addWidget(choice_);
    column->addWidget(after_);
    window_->show();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  }
  void cleanup() { window_.reset(); }

  void joinedButtonsWithTheFirstChosen() {
    QCOMPARE(choice_->count(), 3);
    QCOMPARE(choice_->currentIndex(), 0);
    QCOMPARE(chosenFlags(), QList<bool>({true, false, false}));
    const char* sides[] = {"left", "middle", "right"};
    for (int i = 0; i < 3; ++i) {
      QCOMPARE(choice_->button(i)->property("segment").toBool(), true);
      QCOMPARE(choice_->button(i)->property("side").toString(), QString(sides[i]));
    }
    // right() is the last pixel inside the rectangle, so the next button starts one further: if
    // the first covers 0 to 99, the second begins at 100, with no gap and no overlap.
    QCOMPARE(choice_->button(0)->geometry().right() + 1, choice_->button(1)->geometry().left());
  }

  void oneTabStopWhereArrowsChoose() {
    QSignalSpy changed(choice_, &SegmentedChoice::currentChanged);
    before_->setFocus();
    QTest::keyClick(before_, Qt::Key_Tab);
    QVERIFY(choice_->hasFocus());
    // Key, then the chosen index; the ends do not wrap.
    const QList<std::pair<int, int>> steps = {{Qt::Key_Right, 1}, {Qt::Key_Right, 2}, {Qt::Key_Right, 2},
                                              {Qt::Key_Left, 1},  {Qt::Key_Home, 0},  {Qt::Key_Left, 0},
                                              {Qt::Key_End, 2},   {Qt::Key_Space, 2}};
    // From 0 the index goes 1, 2, 2, 1, 0, 0, 2, 2. Three of the eight keys change nothing, which
    // leaves the five reports counted below.
    for (const auto& [key, index] : steps) {
      QTest::keyClick(choice_, static_cast<Qt::Key>(key));
      QCOMPARE(choice_->currentIndex(), index);
    }
    QCOMPARE(changed.count(), 5);  // only real changes are reported
    QCOMPARE(changed.last().at(0).toInt(), 2);
    QCOMPARE(chosenFlags(), QList<bool>({false, false, true}));
    QTest::keyClick(choice_, Qt::Key_Tab);
    QVERIFY(after_->hasFocus());
    QTest::keyClick(after_, Qt::Key_Backtab);
    QVERIFY(choice_->hasFocus());
  }

  void theRingShowsOnTheChosenButtonWhileTheGroupHasTheKeyboard() {
    // Read from all the buttons, so a ring left behind on the one chosen before would be seen.
    const auto rings = [this] {
      QList<bool> on;
      for (int i = 0; i < choice_->count(); ++i) on << choice_->button(i)->property("focusRing").toBool();
      return on;
    };
    QCOMPARE(rings(), QList<bool>({false, false, false}));
    choice_->setFocus();
    QCOMPARE(rings(), QList<bool>({true, false, false}));
    QTest::keyClick(choice_, Qt::Key_Right);
    QCOMPARE(rings(), QList<bool>({false, true, false}));
    // Drawn: the ring's dark ink on the chosen button's edge.
    const QImage image = choice_->button(1)->grab().toImage();
    // The middle of the top edge is clear of the corners. The names are compared as "#rrggbb",
    // which leaves the alpha out.
    QCOMPARE(QColor(image.pixel(image.width() / 2, 0)).name(), DagamoTheme::color(ColorRole::Ink).name());
    after_->setFocus();
    QCOMPARE(rings(), QList<bool>({false, false, false}));
  }

  void aClickChoosesWithoutTakingTheKeyboard() {
    QSignalSpy changed(choice_, &SegmentedChoice::currentChanged);
    // Gives the keyboard to another widget first, so that a click which took it would be noticed.
    before_->setFocus();
    QTest::mouseClick(choice_->button(2), Qt::LeftButton);
    QCOMPARE(choice_->currentIndex(), 2);
    QVERIFY(before_->hasFocus());
    QTest::mouseClick(choice_->button(2), Qt::LeftButton);  // the chosen one stays chosen
    QCOMPARE(chosenFlags(), QList<bool>({false, false, true}));
    QCOMPARE(changed.count(), 1);
    choice_->setCurrentIndex(7);  // out of range: nothing
    // The one valid change of these two: the reports go from 1 to 2, which also shows that a
    // choice made by the program is reported like a click.
    choice_->setCurrentIndex(0);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(chosenFlags(), QList<bool>({true, false, false}));
  }

  void aChoiceThatIsNoTabStopIsSkipped() {
    choice_->setTabStop(false);
    before_->setFocus();
    QTest::keyClick(before_, Qt::Key_Tab);
    QVERIFY(after_->hasFocus());
  }

  void enterGoesOnToTheForm() {
    FormDialog dialog("Tambah Pelanggan Baru", "Simpan", window_.get());
    // Made without a parent and handed to the dialog, which is still in scope when the index is
    // read at the end.
    auto* type = new SegmentedChoice({"Member Ecer (Poin)", "Member Grosir (+Harga Grosir)"}, "Jenis Member");
    dialog.addWidget(type);
    int saves = 0;
    dialog.setSaveAction([&] { ++saves; });
    // The keys are sent while the dialog is open. A failed QVERIFY in the lambda leaves only the
    // lambda, so the test goes on to the checks after it.
    const int result = test::execWith(dialog, [&](QDialog&) {
      QVERIFY(type->hasFocus());
      QTest::keyClick(type, Qt::Key_Right);
      // Return is not a key for the choice: it has to reach the form, which saves once and closes
      // as accepted, with the segment chosen by Right kept.
      QTest::keyClick(type, Qt::Key_Return);
    });
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(saves, 1);
    QCOMPARE(type->currentIndex(), 1);
  }

  void theGroupAndEachButtonHaveNames() {
    // Renames one segment for screen readers only; its neighbour goes on using its label as its
    // name.
    choice_->setSegmentAccessibleName(1, "Tujuh hari terakhir");
    QCOMPARE(choice_->accessibleName(), QString("Periode"));
    QCOMPARE(choice_->button(0)->accessibleName(), QString("Hari Ini"));
    QCOMPARE(choice_->button(1)->accessibleName(), QString("Tujuh hari terakhir"));
    const QStringList missing = test::controlsWithoutName(window_.get());
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join('\n')));
  }
};

QTEST_MAIN(SegmentedChoiceTest)
#include "segmented_choice_uitest.moc"

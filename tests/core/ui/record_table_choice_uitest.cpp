// A drop-down in a record table row (an action that reads its cell's text,
// such as a purchase line's unit): what it reads, where it is hit, how the
// keyboard reaches it, and the plain text where the row offers no choice.

#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

#include "core/widgets/record_table_model.h"
#include "core/widgets/record_table_view.h"
#include "support/accessibility_check.h"
#include "support/ui_support.h"

using namespace dagamo;

namespace {

struct Line {
  QString product;
  QString unit;
  int units = 1;  // how many units the product has
};

constexpr int kUnitWidth = 110;

}  // namespace

class RecordTableChoiceTest : public QObject {
  Q_OBJECT
  std::unique_ptr<QWidget> window_;
  RecordTableModel<Line>* model_ = nullptr;
  RecordTableView* view_ = nullptr;

 private slots:
  void initTestCase() { test::initUiTestEnvironment(); }

  void init() {
    window_ = std::make_unique<QWidget>();
    auto* column = new QVBoxLayout(window_.get());
    model_ = new RecordTableModel<Line>(
        {{.title = "Nama Barang", .text = [](const Line& l) { return l.product; }},
         {.title = "Satuan",
          .width = kUnitWidth,
          .style = CellStyle::Actions,
          .text = [](const Line& l) { return l.unit; },
          .actions = {{.name = "unit", .icon = "chevron_down", .tooltip = "Ganti Satuan", .showsCellText = true}},
          .showAction = [](const Line& l, const QString&) { return l.units > 1; }},
         {.title = "",
          .width = 40,
          .style = CellStyle::Actions,
          .actions = {RecordAction::remove()},
          .accessibleTitle = "Hapus"}},
        window_.get());
    model_->setRows({{"Indomie Goreng", "dus", 2}, {"Beras", "sak", 1}, {"Kopi", "renceng panjang sekali", 3}});
    view_ = new RecordTableView(window_.get());
    view_->setRecordModel(model_);
    column->addWidget(view_);
    window_->resize(600, 300);
    window_->show();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  }
  void cleanup() { window_.reset(); }

  void readsTheCellTextAndIsHitWhereDrawn() {
    QCOMPARE(model_->data(model_->index(0, 1), Qt::DisplayRole).toString(), QString("dus"));
    QCOMPARE(model_->data(model_->index(0, 1), Qt::AccessibleTextRole).toString(), QString("Ganti Satuan: dus"));
    QCOMPARE(test::controlsWithoutName(window_.get()), QStringList());

    // Wider than an icon button, narrower than its cell, even for a long text.
    const QRect dus = view_->actionRect(0, "unit");
    QVERIFY(dus.width() > 30);
    const QRect cell = view_->visualRect(model_->index(2, 1));
    const QRect longOne = view_->actionRect(2, "unit");
    QVERIFY(cell.contains(longOne));
    QCOMPARE(longOne.width(), kUnitWidth - 20);

    QSignalSpy actions(view_, &RecordTableView::actionTriggered);
    QSignalSpy activations(view_, &RecordTableView::rowActivated);
    QTest::mouseClick(view_->viewport(), Qt::LeftButton, {}, QPoint(dus.right() - 3, dus.center().y()));
    QCOMPARE(actions.size(), 1);
    QCOMPARE(actions.takeFirst(), QVariantList({0, QString("unit")}));
    QCOMPARE(activations.size(), 0);
  }

  void aRowWithoutChoiceShowsThePlainText() {
    QCOMPARE(model_->data(model_->index(1, 1), Qt::DisplayRole).toString(), QString("sak"));
    QVERIFY(view_->actionRect(1, "unit").isEmpty());
    QSignalSpy actions(view_, &RecordTableView::actionTriggered);
    QTest::mouseClick(view_->viewport(), Qt::LeftButton, {}, view_->visualRect(model_->index(1, 1)).center());
    QCOMPARE(actions.size(), 0);
  }

  void theKeyboardReachesItFirst() {
    view_->setFocus();
    view_->setCurrentRow(0);
    QSignalSpy actions(view_, &RecordTableView::actionTriggered);
    QTest::keyClick(view_, Qt::Key_Right);
    QCOMPARE(view_->focusedAction(), QString("unit"));
    QTest::keyClick(view_, Qt::Key_Return);
    QCOMPARE(actions.size(), 1);
    QCOMPARE(actions.takeFirst(), QVariantList({0, QString("unit")}));
    // On a row without the choice, Right goes straight to the next button.
    view_->setCurrentRow(1);
    QTest::keyClick(view_, Qt::Key_Left);
    QTest::keyClick(view_, Qt::Key_Right);
    QCOMPARE(view_->focusedAction(), QString("delete"));
  }
};

QTEST_MAIN(RecordTableChoiceTest)
#include "record_table_choice_uitest.moc"

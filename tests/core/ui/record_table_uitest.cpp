// The record table: a model declared by its columns that reads records only
// when asked, and a view whose painted buttons, texts and keys behave like
// the widgets they stand for.

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

#include "core/theme/dagamo_theme.h"
#include "core/widgets/record_table_model.h"
#include "core/widgets/record_table_view.h"
#include "support/accessibility_check.h"
#include "support/ui_support.h"

using namespace dagamo;

namespace {

// Rows are written as brace lists in the order name, phone, debt, member, so a reordering of the
// fields changes what those lists mean. A debt above zero decides both the ink of the money cell
// and whether the row has the "pay" button.
struct Customer {
  QString name;
  QString phone;
  double debt = 0;
  bool member = false;
};

// Shared by all tests and never put back by init(), so a test that checks it has to zero it first.
int textReads = 0;  // how often the name column was read

// The tests address the columns by number: 0 the name, 1 the status, 2 the debt, 3 the buttons. A
// column put in between moves all those numbers, and the widths of 1 to 3 enter the folding test
// too.
RecordTableModel<Customer>* customerModel(QObject* parent) {
  return new RecordTableModel<Customer>(
      {
          {.title = "Nama Pelanggan",
           .style = CellStyle::TwoLine,
           .text =
               [](const Customer& c) {
                 // Counts calls, not rows: a name read twice for one painting counts twice, which
                 // is why the reading test allows a few reads per row.
                 ++textReads;
                 return c.name;
               },
           .secondLine = [](const Customer& c) { return "HP: " + c.phone; }},
          {.title = "Status",
           .width = 110,
           .style = CellStyle::Badge,
           .text = [](const Customer& c) { return c.member ? QString("Member") : QString("Reguler"); },
           .badge = [](const Customer& c) { return c.member ? BadgeTone::primary() : BadgeTone::neutral(); }},
          {.title = "Sisa Kasbon",
           .width = 130,
           .style = CellStyle::Money,
           .amount = [](const Customer& c) { return c.debt; },
           .ink = [](const Customer& c) -> std::optional<ColorRole> {
             // A debt of exactly zero is Muted; Budi's 15000 gives Danger.
             return c.debt > 0 ? ColorRole::Danger : ColorRole::Muted;
           },
           .tooltip = [](const Customer& c) { return "Kasbon " + c.name; }},
          {.title = "",
           .width = 170,
           .style = CellStyle::Actions,
           .actions =
               {{.name = "pay", .tooltip = "Bayar kasbon", .text = "Bayar", .tone = ColorRole::Success, .filled = true},
                RecordAction::edit(),
                RecordAction::remove()},
           .showAction = [](const Customer& c, const QString& action) { return action != "pay" || c.debt > 0; },
           .accessibleTitle = "Aksi"},
      },
      parent);
}

// Rows 0 and 2 (Budi, Joko) owe money and have the buttons pay, edit, delete; rows 1 and 3 (Siti,
// Ani) have only edit and delete. The tests lean on this alternation: one step up or down from a
// debtor lands on a row without "pay".
std::vector<Customer> sampleCustomers() {
  return {{"Budi", "0812", 15000, true},
          {"Siti", "0813", 0, false},
          {"Joko", "0814", 2500, false},
          {"Ani", "0815", 0, true}};
}

}  // namespace

// Each test, and each row of a _data table, runs between its own init() and cleanup(), so no
// selection, focus or row change carries over. Only window_ owns anything here: the raw pointers
// are set by init() and dangle once cleanup() has destroyed the window.
class RecordTableTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QWidget> window_;
  // The neighbours above and below the table, between which Tab has to pass through it.
  QLineEdit* before_ = nullptr;
  QLineEdit* after_ = nullptr;
  RecordTableView* view_ = nullptr;
  RecordTableModel<Customer>* model_ = nullptr;

  // Sent to the viewport, where an item view gets its mouse events; visualRect() and the button
  // rectangles are in the same coordinates.
  void click(const QPoint& point) { QTest::mouseClick(view_->viewport(), Qt::LeftButton, {}, point); }
  // For taps on the row itself the tests take a cell of columns 0 to 2, since the middle of column
  // 3 may lie on a button.
  QPoint cellCentre(int row, int column) { return view_->visualRect(model_->index(row, column)).center(); }
  // The cast picks the Qt::Key overload of keyClick; a plain int would go to the one that takes a
  // char.
  void key(int key) { QTest::keyClick(view_, static_cast<Qt::Key>(key)); }

 private slots:
  // Runs once, before the first init(), so the windows are painted in the theme whose colours the
  // pixel checks compare with.
  void initTestCase() {
    test::initUiTestEnvironment();
    DagamoTheme::apply();
  }

  // The field, the table and the second field are created in this order because Qt's default Tab
  // order follows the creation of the widgets, not their place in the layout. The keyboard test
  // depends on it.
  void init() {
    window_ = std::make_unique<QWidget>();
    auto* column = new QVBoxLayout(window_.get());
    before_ = new QLineEdit(window_.get());
    before_->setAccessibleName("Cari");
    model_ = customerModel(window_.get());
    model_->setRows(sampleCustomers());
    view_ = new RecordTableView(window_.get());
    view_->setRecordModel(model_);
    after_ = new QLineEdit(window_.get());
    after_->setAccessibleName("Catatan");
    view_->setRowHeight(RecordTableView::kTwoLineRowHeight);
    view_->setEmptyText("Belum ada data pelanggan.");
    column->addWidget(before_);
    column->addWidget(view_, 1);
    column->addWidget(after_);
    window_->resize(760, 420);
    window_->show();
    // A widget has the keyboard focus only in an active window, so the focus checks would fail if
    // the test went on before this.
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  }
  void cleanup() { window_.reset(); }

  // The tester listens to the model's signals and reports a broken rule as a test failure. The
  // three calls take the list from four rows to none, from none to four and from four to one, so
  // it shrinks, empties and grows under watch.
  void modelKeepsTheItemModelRules() {
    QAbstractItemModelTester tester(model_, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model_->setRows({});
    model_->setRows(sampleCustomers());
    model_->setRows({{"Sendiri", "", 0, false}});
    QCOMPARE(model_->rowCount(), 1);
    QCOMPARE(model_->columnCount(), 4);
  }

  // A list read page by page: the view scrolled to the end asks once for
  // the next page, which is added below the rows it holds.
  void aPagedListAsksForMoreAtItsEnd() {
    // Listening starts before the rows are set, so a request made too early would be counted as
    // well.
    QSignalSpy asked(model_, &RecordTableModelBase::moreRequested);
    std::vector<Customer> page;
    // The number is padded to two digits: "Pelanggan 00" to "Pelanggan 29".
    for (int i = 0; i < 30; ++i) page.push_back({QString("Pelanggan %1").arg(i, 2, 10, QChar('0')), "", 0, false});
    // The second argument says that more rows may follow; it is what makes canFetchMore() true.
    model_->setRows(page, true);
    QVERIFY(model_->canFetchMore());
    view_->setCurrentRow(3);
    view_->scrollToBottom();
    // Retried while events run, since the request need not have come by the time scrollToBottom()
    // returns.
    QTRY_COMPARE(asked.count(), 1);
    QVERIFY(!model_->canFetchMore());  // once, until the page has come
    // A direct call while the page is awaited must be swallowed: the count stays at 1.
    model_->fetchMore();
    QCOMPARE(asked.count(), 1);

    {
      // (The tester asks for more itself: only while a page is on its way.)
      QAbstractItemModelTester tester(model_, QAbstractItemModelTester::FailureReportingMode::QtTest);
      QSignalSpy resets(model_, &QAbstractItemModel::modelReset);
      // One row joins the 30, so it is found at index 30. The false marks the end of the list.
      model_->appendRows({{"Zaenal", "", 0, false}}, false);
      QCOMPARE(model_->rowCount(), 31);
      QCOMPARE(model_->row(30).name, QString("Zaenal"));
      QCOMPARE(resets.count(), 0);  // added, not reset: the keyboard row stays
      QCOMPARE(view_->currentRow(), 3);
      QVERIFY(!model_->canFetchMore());  // that was the last page
    }

    model_->setRows(page, true);  // a new list starts asking afresh
    QVERIFY(model_->canFetchMore());
    // Left out, the second argument means a complete list.
    model_->setRows(page);
    QVERIFY(!model_->canFetchMore());
  }

  // A narrow table hides the columns that give way to the name, and shows
  // them again once there is room; hiding them does not flip the decision.
  void columnsGiveWayToTheNameOnANarrowTable() {
    QSignalSpy folded(view_, &RecordTableView::foldedChanged);
    // The three columns are declared 110, 130 and 170 wide, 410 together; the name column takes
    // what is left.
    const int fixed = view_->columnWidth(1) + view_->columnWidth(2) + view_->columnWidth(3);
    // The limit lies 40 below the width the name has now, so the table starts unfolded. With a
    // viewport of 740, the name has 330 and the limit is 290. Narrowed by 80 it would get 250 and
    // the table folds. Hiding column 1 then gives it 360, above the limit again, so a decision
    // taken from the name's current width would unfold at once and go back and forth.
    const int room = view_->viewport()->width() - fixed - 40;
    const int rowHeight = view_->rowHeight();
    // As the checks below show, these are the columns to hide, the least width for the name and
    // the row height while folded.
    view_->foldWhenNarrow({1}, room, rowHeight + 20);
    QVERIFY(!view_->isFolded());
    QVERIFY(!view_->isColumnHidden(1));

    // Twice the 40 of slack, so the limit is surely crossed. The new layout may come later than
    // resize() returns, hence the retried check.
    window_->resize(window_->width() - 80, window_->height());
    QTRY_VERIFY(view_->isFolded());
    QVERIFY(view_->isColumnHidden(1));
    QVERIFY(!view_->isColumnHidden(2));
    QCOMPARE(folded.count(), 1);
    QCOMPARE(folded.at(0).at(0).toBool(), true);
    QVERIFY(view_->columnWidth(0) >= room);        // the name took the room it gave
    QCOMPARE(view_->rowHeight(), rowHeight + 20);  // a line more for what moved under the name
    // Lets the event loop run, so that a table which flips back has time to report it; without the
    // wait the second count would prove little.
    QTest::qWait(20);
    QCOMPARE(folded.count(), 1);

    // The same 80 back restores the starting width, and with it the column and the old row height.
    window_->resize(window_->width() + 80, window_->height());
    QTRY_VERIFY(!view_->isFolded());
    QVERIFY(!view_->isColumnHidden(1));
    QCOMPARE(folded.count(), 2);
    QCOMPARE(view_->rowHeight(), rowHeight);
  }

  // Each row names one cell, one role and what it reads as. The roles are turned into int because
  // a value streamed into a test table must have exactly the type its column was added with.
  void cellsReadAsTheColumnsDeclare_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("role");
    QTest::addColumn<QVariant>("expected");
    const int display = Qt::DisplayRole;
    QTest::newRow("first line") << 0 << 0 << display << QVariant("Budi");
    QTest::newRow("second line") << 0 << 0 << int(RecordTableModelBase::SecondLineRole) << QVariant("HP: 0812");
    QTest::newRow("two lines read out") << 0 << 0 << int(Qt::AccessibleTextRole) << QVariant("Budi, HP: 0812");
    QTest::newRow("badge") << 1 << 1 << display << QVariant("Reguler");
    // The amount 15000 is shown with a dot between the thousands.
    QTest::newRow("money") << 0 << 2 << display << QVariant("Rp 15.000");
    QTest::newRow("money without debt") << 1 << 2 << display << QVariant("Rp 0");
    QTest::newRow("money right-aligned") << 0 << 2 << int(Qt::TextAlignmentRole)
                                         << QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
    QTest::newRow("tooltip") << 2 << 2 << int(Qt::ToolTipRole) << QVariant("Kasbon Joko");
    QTest::newRow("actions of a debtor") << 0 << 3 << int(RecordTableModelBase::ActionsRole)
                                         << QVariant(QStringList{"pay", "edit", "delete"});
    // Siti's debt is 0, so showAction turns down "pay" and lets the other two through.
    QTest::newRow("no Bayar without debt")
        << 1 << 3 << int(RecordTableModelBase::ActionsRole) << QVariant(QStringList{"edit", "delete"});
    QTest::newRow("actions read out") << 1 << 3 << int(Qt::AccessibleTextRole) << QVariant("Ubah, Hapus");
    QTest::newRow("actions show no text") << 0 << 3 << display << QVariant(QString());
  }
  void cellsReadAsTheColumnsDeclare() {
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, role);
    QFETCH(QVariant, expected);
    const QVariant value = model_->data(model_->index(row, column), role);
    // The values are compared by what they read as, not as QVariants, so the model may hold an
    // alignment as any type that converts to int. Lists need their own branch, because a list of
    // several strings does not convert to one string.
    if (expected.typeId() == QMetaType::QStringList)
      QCOMPARE(value.toStringList(), expected.toStringList());
    else if (role == Qt::TextAlignmentRole)
      QCOMPARE(Qt::Alignment(value.toInt()), expected.value<Qt::Alignment>());
    else
      QCOMPARE(value.toString(), expected.toString());
    // Does not depend on the data row, so it is simply checked again with each of them.
    QCOMPARE(model_->cellInk(0, 2), std::optional<ColorRole>(ColorRole::Danger));
  }

  void headersAndAccessibleNames() {
    QCOMPARE(model_->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), QString("Sisa Kasbon"));
    // The buttons column shows no title; a screen reader gets the declared accessibleTitle
    // instead, so the two roles differ for this column.
    QCOMPARE(model_->headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), QString());
    QCOMPARE(model_->headerData(3, Qt::Horizontal, Qt::AccessibleTextRole).toString(), QString("Aksi"));
    QCOMPARE(Qt::Alignment(model_->headerData(2, Qt::Horizontal, Qt::TextAlignmentRole).toInt()),
             Qt::AlignRight | Qt::AlignVCenter);
    QCOMPARE(view_->horizontalHeader()->sectionSize(1), 110);
    QCOMPARE(view_->property("recordTable").toBool(), true);
    QVERIFY(!view_->showGrid());
    QCOMPARE(view_->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    // Looks through the whole window, which is why init() also names the two plain fields. The
    // failure message lists the controls found.
    const QStringList missing = test::controlsWithoutName(window_.get());
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join('\n')));
  }

  void recordsAreReadOnlyWhenPainted() {
    // A catalogue-sized list costs nothing until its rows are drawn, and
    // then only the rows in sight.
    std::vector<Customer> many(100000, Customer{"Pelanggan", "08", 0, false});
    // Painting in init() and in earlier tests may have raised the count, so it starts again here,
    // before the rows are set.
    textReads = 0;
    // Moved, to spare a copy of 100000 records; the vector is not used afterwards.
    model_->setRows(std::move(many));
    QCOMPARE(textReads, 0);
    view_->viewport()->repaint();
    // The division drops a part of a row, and the list may be cut at the top and at the bottom,
    // hence the 2. A viewport of 300 with rows of 50 gives 8, and so at most 24 reads below.
    const int visibleRows = view_->viewport()->height() / view_->rowHeight() + 2;
    QVERIFY(textReads > 0);
    QVERIFY2(textReads <= 3 * visibleRows, qPrintable(QString::number(textReads)));
    // Going to the last of 100000 rows has to work without walking through them: the index is
    // 99999.
    key(Qt::Key_End);
    QCOMPARE(view_->currentRow(), 99999);
  }

  void emptyAndStatusTextsTakeThePlaceOfTheRows() {
    // Counts the pixels darker than grey 200, of 255, along the middle line of the viewport. A
    // message drawn there leaves some, a light background leaves none, so the count tells whether
    // a text is really painted and not only stored.
    const auto inkInTheMiddle = [this] {
      const QImage image = view_->viewport()->grab().toImage();
      int dark = 0;
      for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, image.height() / 2)) < 200 ? 1 : 0;
      return dark;
    };
    QCOMPARE(view_->shownMessage(), QString());
    model_->setRows({});
    QCOMPARE(view_->shownMessage(), QString("Belum ada data pelanggan."));
    QVERIFY(inkInTheMiddle() > 0);
    // The control for the check above: with no rows and no text the line is blank, so the ink
    // counted before was the message.
    view_->setEmptyText("");
    QCOMPARE(inkInTheMiddle(), 0);

    // A status hides the rows, also for the keyboard and the mouse.
    model_->setRows(sampleCustomers());
    // The rows are still in the model; the status alone covers them.
    view_->setStatusText("Memuat...");
    QCOMPARE(view_->shownMessage(), QString("Memuat..."));
    QVERIFY(inkInTheMiddle() > 0);
    QSignalSpy activated(view_, &RecordTableView::rowActivated);
    view_->setFocus();
    key(Qt::Key_Return);
    click(cellCentre(0, 0));
    QCOMPARE(activated.count(), 0);
    view_->setStatusText("");
    QCOMPARE(view_->shownMessage(), QString());
    // The very click that did nothing a moment ago now activates the row, so it was the status
    // that held it back and not a badly chosen point.
    click(cellCentre(0, 0));
    QCOMPARE(activated.count(), 1);
  }

  // "pay" has to be tried on a debtor, here row 0, as other rows lack it. The rows differ, so a
  // view that reported a fixed row would fail.
  void aClickOnAPaintedButtonTriggersThatButtonOnly_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("action");
    QTest::newRow("Bayar") << 0 << "pay";
    QTest::newRow("edit") << 2 << "edit";
    QTest::newRow("delete") << 3 << "delete";
  }
  void aClickOnAPaintedButtonTriggersThatButtonOnly() {
    QFETCH(int, row);
    QFETCH(QString, action);
    QSignalSpy triggered(view_, &RecordTableView::actionTriggered);
    QSignalSpy activated(view_, &RecordTableView::rowActivated);
    const QRect button = view_->actionRect(row, action);
    // A button the row lacks has an empty rectangle, and a click at its centre would prove
    // nothing.
    QVERIFY(!button.isEmpty());
    QVERIFY(view_->visualRect(model_->index(row, 3)).contains(button));
    // The button is drawn where it is hit: its colour shows inside the rectangle.
    const QImage image = view_->viewport()->grab().toImage();
    // The tone each button is expected to show; "edit" is the case left over, with Primary.
    const QColor tone = action == "pay"      ? DagamoTheme::color(ColorRole::Success)
                        : action == "delete" ? DagamoTheme::color(ColorRole::Danger)
                                             : DagamoTheme::color(ColorRole::Primary);
    // One pixel of exactly the tone is enough. Smoothed edges blend with the background and do not
    // match, so the search goes over the whole rectangle until it finds a solid one.
    bool toneFound = false;
    // bottom() and right() of a QRect are the last pixels inside it, hence the <= in both loops.
    for (int y = button.top(); y <= button.bottom() && !toneFound; ++y)
      for (int x = button.left(); x <= button.right() && !toneFound; ++x) toneFound = QColor(image.pixel(x, y)) == tone;
    QVERIFY2(toneFound, qPrintable(tone.name()));

    click(button.center());
    QCOMPARE(triggered.count(), 1);
    QCOMPARE(triggered.at(0).at(0).toInt(), row);
    QCOMPARE(triggered.at(0).at(1).toString(), action);
    QCOMPARE(activated.count(), 0);

    // Beside the buttons, in the same cell, is the row itself.
    const QRect cell = view_->visualRect(model_->index(row, 3));
    // Two pixels in from the edge is still the cell but left of its buttons. The button count
    // stays at 1 while the row's goes from 0 to 1.
    click(QPoint(cell.left() + 2, cell.center().y()));
    QCOMPARE(triggered.count(), 1);
    QCOMPARE(activated.count(), 1);
    QCOMPARE(activated.at(0).at(0).toInt(), row);
  }

  void aButtonARowDoesNotHaveIsNeitherPaintedNorHit() {
    QSignalSpy triggered(view_, &RecordTableView::actionTriggered);
    QVERIFY(view_->actionRect(1, "pay").isEmpty());
    // Where a debtor's Bayar sits, Siti's row has its pencil: that is what a click there gets.
    const QRect payOfBudi = view_->actionRect(0, "pay");
    // Budi's x and Siti's y: the point where "pay" would be if her row had it.
    const QPoint samePlaceOnSiti(payOfBudi.center().x(), cellCentre(1, 3).y());
    click(samePlaceOnSiti);
    // Rules out "pay" only; a click that reaches another button, or none, passes this loop.
    for (const QList<QVariant>& call : triggered) QVERIFY(call.at(1).toString() != "pay");
    QCOMPARE(view_->actionAt(samePlaceOnSiti).second == "pay", false);
  }

  void aDoubleClickActsOnce() {
    QSignalSpy triggered(view_, &RecordTableView::actionTriggered);
    QSignalSpy activated(view_, &RecordTableView::rowActivated);
    // What a mouse sends for a double click: press, release, double click, release.
    const auto doubleClick = [this](const QPoint& point) {
      QTest::mousePress(view_->viewport(), Qt::LeftButton, {}, point);
      QTest::mouseRelease(view_->viewport(), Qt::LeftButton, {}, point);
      QMouseEvent second(QEvent::MouseButtonDblClick, point, view_->viewport()->mapToGlobal(point), Qt::LeftButton,
                         Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(view_->viewport(), &second);
      QTest::mouseRelease(view_->viewport(), Qt::LeftButton, {}, point);
    };
    // Only the spy listens, so no record is really deleted and the rows stay where they are for
    // the second gesture.
    doubleClick(view_->actionRect(0, "delete").center());
    QCOMPARE(triggered.count(), 1);
    doubleClick(cellCentre(1, 0));
    QCOMPARE(activated.count(), 1);
  }

  void keyboardReachesRowsAndTheirButtons() {
    QSignalSpy triggered(view_, &RecordTableView::actionTriggered);
    QSignalSpy activated(view_, &RecordTableView::rowActivated);
    before_->setFocus();
    // Coming in by Tab must also give the table a current row, or the arrows would have nowhere to
    // start from.
    QTest::keyClick(before_, Qt::Key_Tab);
    QVERIFY(view_->hasFocus());
    QCOMPARE(view_->currentRow(), 0);

    key(Qt::Key_Down);
    key(Qt::Key_Down);
    QCOMPARE(view_->currentRow(), 2);
    // With no button focused, both Return and Space stand for the row.
    key(Qt::Key_Return);
    key(Qt::Key_Space);
    QCOMPARE(activated.count(), 2);
    QCOMPARE(activated.at(1).at(0).toInt(), 2);
    // These two keys act on the current row without a button being focused first.
    key(Qt::Key_F2);
    key(Qt::Key_Delete);
    QCOMPARE(triggered.count(), 2);
    QCOMPARE(triggered.at(0).at(1).toString(), QString("edit"));
    QCOMPARE(triggered.at(1).at(1).toString(), QString("delete"));
    QCOMPARE(triggered.at(1).at(0).toInt(), 2);

    // Right walks Joko's buttons (Bayar, pencil, bin) and stops at the last; Left goes back to the row.
    key(Qt::Key_Right);
    QCOMPARE(view_->focusedAction(), QString("pay"));
    key(Qt::Key_Right);
    key(Qt::Key_Right);
    key(Qt::Key_Right);
    QCOMPARE(view_->focusedAction(), QString("delete"));
    key(Qt::Key_Left);
    QCOMPARE(view_->focusedAction(), QString("edit"));
    // With a button focused, Return presses that button and leaves the row alone: the activations
    // stay at the 2 counted before.
    key(Qt::Key_Return);
    QCOMPARE(triggered.count(), 3);
    QCOMPARE(triggered.at(2).at(1).toString(), QString("edit"));
    QCOMPARE(activated.count(), 2);
    // The focused button stays on rows that have it ...
    key(Qt::Key_Up);
    QCOMPARE(view_->focusedAction(), QString("edit"));
    // ... and never slides onto another one: Siti has no Bayar.
    key(Qt::Key_Left);
    key(Qt::Key_Left);
    QCOMPARE(view_->focusedAction(), QString());
    key(Qt::Key_Right);
    QCOMPARE(view_->focusedAction(), QString("edit"));
    // On Budi's row "edit" stays focused, and one Left from there is "pay".
    key(Qt::Key_Up);
    key(Qt::Key_Left);
    QCOMPARE(view_->focusedAction(), QString("pay"));
    // "pay" does not exist one row down, so the focus falls back to the row. Were the buttons
    // remembered by position, it would land on "edit", and Return would then do something the user
    // did not choose.
    key(Qt::Key_Down);
    QCOMPARE(view_->currentRow(), 1);
    QCOMPARE(view_->focusedAction(), QString());
    key(Qt::Key_Right);
    // Escape leaves a button for the row in one step, from wherever it stands.
    key(Qt::Key_Escape);
    QCOMPARE(view_->focusedAction(), QString());

    key(Qt::Key_End);
    QCOMPARE(view_->currentRow(), 3);
    key(Qt::Key_Home);
    QCOMPARE(view_->currentRow(), 0);

    // One Tab stop: Tab leaves for the next field, Shift+Tab comes back.
    key(Qt::Key_Tab);
    QVERIFY(after_->hasFocus());
    QTest::keyClick(after_, Qt::Key_Backtab);
    QVERIFY(view_->hasFocus());
  }

  void aScreenMayHaveTheDeleteKeyAskFirstWhileTheBinStaysTheBin() {
    QSignalSpy triggered(view_, &RecordTableView::actionTriggered);
    // Changes only the name the Delete key reports.
    view_->setDeleteKeyAction("askDelete");
    view_->setFocus();
    view_->setCurrentRow(2);
    key(Qt::Key_Delete);
    // The bin, reached from the keyboard or by the mouse, is still "delete".
    key(Qt::Key_Right);
    key(Qt::Key_Right);
    key(Qt::Key_Right);
    QCOMPARE(view_->focusedAction(), QString("delete"));
    key(Qt::Key_Return);
    QTest::mouseClick(view_->viewport(), Qt::LeftButton, {}, view_->actionRect(1, "delete").center());
    // In order: the Delete key on row 2, Return on the bin of row 2, the mouse on the bin of row
    // 1.
    QCOMPARE(triggered.count(), 3);
    QCOMPARE(triggered.at(0).at(1).toString(), QString("askDelete"));
    QCOMPARE(triggered.at(0).at(0).toInt(), 2);
    QCOMPARE(triggered.at(1).at(1).toString(), QString("delete"));
    QCOMPARE(triggered.at(2).at(1).toString(), QString("delete"));
    QCOMPARE(triggered.at(2).at(0).toInt(), 1);
  }

  void theKeyboardRowIsOutlinedAndTheSelectedRowFilled() {
    // Reads the row six pixels below its top, past the three lines where the outline is looked for
    // further down, so it sees the fill and not the edge.
    const auto colourAt = [this](int row, int x) {
      const QImage image = view_->viewport()->grab().toImage();
      return QColor(image.pixel(x, view_->visualRect(model_->index(row, 0)).top() + 6));
    };
    const QColor soft = DagamoTheme::color(ColorRole::PrimarySoft);
    view_->setSelectionToggles(true);
    view_->setSelectedRow(2);
    QCOMPARE(colourAt(2, 200), soft);
    // An ordinary row must differ, or the match on the selected one would mean nothing.
    QVERIFY(colourAt(1, 200) != soft);
    view_->setFocus();
    view_->setCurrentRow(1);
    // Row 1 is not selected, yet as the keyboard's row it is filled as well; the outline below is
    // what tells it apart.
    QCOMPARE(colourAt(1, 200), soft);
    const QImage image = view_->viewport()->grab().toImage();
    const QRect rowRect = view_->visualRect(model_->index(1, 0));
    bool outlined = false;  // the theme colour on the row's top edge
    // The bounds are loose so that a smoothed line counts too. White does not pass, as its red is
    // 255.
    for (int y = rowRect.top(); y <= rowRect.top() + 2; ++y)
      outlined |= QColor(image.pixel(300, y)).blue() > 200 && QColor(image.pixel(300, y)).red() < 120;
    QVERIFY(outlined);
  }

  void tappingSelectsAndTappingAgainClears() {
    view_->setSelectionToggles(true);
    QSignalSpy selected(view_, &RecordTableView::selectedRowChanged);
    // The selection goes from none to 1, to 2 and back to none: three reports, the last with -1.
    // The third tap is on another column than the second, since it is the row that counts, not the
    // cell.
    click(cellCentre(1, 0));
    QCOMPARE(view_->selectedRow(), 1);
    click(cellCentre(2, 1));
    QCOMPARE(view_->selectedRow(), 2);
    click(cellCentre(2, 0));
    QCOMPARE(view_->selectedRow(), -1);
    QCOMPARE(selected.count(), 3);
    QCOMPARE(selected.at(2).at(0).toInt(), -1);
    // A button is not a tap on the row.
    click(view_->actionRect(0, "edit").center());
    QCOMPARE(view_->selectedRow(), -1);
    // The keyboard toggles as a tap does.
    view_->setFocus();
    view_->setCurrentRow(3);
    // The fourth report. The reload below must not add a fifth.
    key(Qt::Key_Space);
    QCOMPARE(view_->selectedRow(), 3);

    // A reload clears the selection without a report (the screen selects its
    // record again) and keeps the keyboard's row.
    model_->setRows(sampleCustomers());
    QCOMPARE(view_->selectedRow(), -1);
    QCOMPARE(selected.count(), 4);
    QCOMPARE(view_->currentRow(), 3);
    // Searched by content, because a row number from before a reload may belong to another record
    // after it.
    view_->setSelectedRow(model_->findRow([](const Customer& c) { return c.name == "Joko"; }));
    QCOMPARE(view_->selectedRow(), 2);
    // Row 3 no longer exists in a list of one, so the current row moves to the last one there is,
    // 0.
    model_->setRows({{"Satu", "", 0, false}});
    QCOMPARE(view_->currentRow(), 0);  // kept within the shorter list
  }
};

// Writes the main() that runs the private slots. The .moc file has to follow the class, as it
// holds the meta-object code of a Q_OBJECT class declared in this source file.
QTEST_MAIN(RecordTableTest)
#include "record_table_uitest.moc"

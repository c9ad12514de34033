// The accessibility check every kit test runs: it must name exactly the
// controls a screen reader could not find, and nothing else.

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

#include "core/widgets/app_icon.h"
#include "core/widgets/floating_field.h"
#include "core/widgets/record_table_model.h"
#include "core/widgets/record_table_view.h"
#include "support/accessibility_check.h"
#include "support/ui_support.h"

using namespace dagamo;

namespace {
struct Row {
  QString name;
};
}  // namespace

// Tests the checker on single controls, one window per data row, and then walks a filled record
// table through Qt's accessibility interfaces the way a screen reader would.
class AccessibilityCheckTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { test::initUiTestEnvironment(); }

  // Qt Test pairs this with the slot of the same name without "_data" and runs that slot once per
  // row. The kind must match a branch there: one that matches none ends up in the last branch and
  // builds a table.
  void findsExactlyTheUnnamedControls_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("named");
    QTest::newRow("line edit with a name") << "namedEdit" << true;
    QTest::newRow("line edit without one") << "bareEdit" << false;
    QTest::newRow("floating field") << "floatingField" << true;
    QTest::newRow("button with text") << "textButton" << true;
    QTest::newRow("icon button with tooltip") << "tipButton" << true;
    QTest::newRow("icon button without tooltip") << "bareButton" << false;
    QTest::newRow("check box with text") << "textCheck" << true;
    QTest::newRow("check box without text") << "bareCheck" << false;
    QTest::newRow("table with headers") << "namedTable" << true;
    QTest::newRow("table with a blank header") << "blankHeaderTable" << false;
    QTest::newRow("blank header read out by name") << "spokenHeaderTable" << true;
    QTest::newRow("row button without a name") << "unnamedButtonTable" << false;
  }
  void findsExactlyTheUnnamedControls() {
    QFETCH(QString, kind);
    QFETCH(bool, named);
    QWidget root;
    auto* column = new QVBoxLayout(&root);
    QWidget* control = nullptr;
    // Built for each kind, though only the table kinds show it. Each of those has at most one
    // thing to find: the table with the unnamed button keeps its "Aksi" header, and the blank
    // header comes with a remove button that has a name.
    RecordTableModel<Row> model(
        {{.title = "Nama", .text = [](const Row& r) { return r.name; }},
         {.title = kind == "namedTable" || kind == "unnamedButtonTable" ? "Aksi" : "",
          .width = 40,
          .style = CellStyle::Actions,
          .actions = {kind == "unnamedButtonTable" ? RecordAction{.name = "delete", .icon = "delete"}
                                                   : RecordAction::remove()},
          .accessibleTitle = kind == "spokenHeaderTable" ? "Hapus" : ""}});
    // Row buttons exist only where there are rows, so an empty table would hide the unnamed button
    // from the check.
    model.setRows({{"Satu"}});
    if (kind == "namedEdit") {
      control = new QLineEdit(&root);
      control->setAccessibleName("Nama Barang");
    } else if (kind == "bareEdit") {
      control = new QLineEdit(&root);
    } else if (kind == "floatingField") {
      control = floatingInput("Nama Barang", "contoh", {}, nullptr, &root);
    } else if (kind == "textButton") {
      control = new QPushButton("Simpan", &root);
    } else if (kind == "tipButton" || kind == "bareButton") {
      auto* button = new QToolButton(&root);
      // An icon says nothing to a reader, so without a tooltip this button must be reported.
      button->setIcon(appIcon("edit"));
      if (kind == "tipButton") button->setToolTip("Ubah");
      control = button;
    } else if (kind == "textCheck") {
      control = new QCheckBox("Member aktif", &root);
    } else if (kind == "bareCheck") {
      control = new QCheckBox(&root);
    } else {
      auto* table = new RecordTableView(&root);
      table->setRecordModel(&model);
      control = table;
    }
    // The name by which the report must point at the control; for an unnamed row button it is the
    // table's name that has to appear.
    control->setObjectName("probe");
    column->addWidget(control);
    root.show();
    QVERIFY(QTest::qWaitForWindowExposed(&root));

    const QStringList missing = test::controlsWithoutName(&root);
    if (named) {
      QVERIFY2(missing.isEmpty(), qPrintable(missing.join('\n')));
    } else {
      // Exactly one entry: the window itself, or a second part of the same control, must not be
      // reported along with it.
      QCOMPARE(missing.size(), 1);
      QVERIFY2(missing.first().contains("probe"), qPrintable(missing.first()));
    }
  }
  // What the record table paints is what a reader reads: both lines of a
  // two-line cell, amounts, every badge, the text shown instead of the rows,
  // and the row buttons, which it can also press.
  void recordTableIsReadAndPressedLikeItIsSeen() {
    struct Customer {
      QString name, phone;
      double debt;
      QStringList badges;
    };
    // Here the actions' internal names differ from what is read out: "pay" is read as "Bayar" and
    // "edit" as "Ubah". The showAction rule hides "pay" where the debt is 0, so the two rows below
    // carry different buttons.
    RecordTableModel<Customer> model(
        {{.title = "Pelanggan",
          .style = CellStyle::TwoLine,
          .text = [](const Customer& c) { return c.name; },
          .secondLine = [](const Customer& c) { return c.phone; }},
         {.title = "Kasbon",
          .width = 120,
          .style = CellStyle::Money,
          .amount = [](const Customer& c) { return c.debt; }},
         {.title = "Status",
          .width = 80,
          .style = CellStyle::Badge,
          .badges = [](const Customer& c) { return c.badges; }},
         {.title = "Aksi",
          .width = 160,
          .style = CellStyle::Actions,
          .actions = {{.name = "pay", .tooltip = "Bayar kasbon", .text = "Bayar"}, RecordAction::edit()},
          .showAction = [](const Customer& c, const QString& name) { return name != "pay" || c.debt > 0; }}});
    QWidget root;
    auto* column = new QVBoxLayout(&root);
    auto* table = new RecordTableView(&root);
    table->setRecordModel(&model);
    table->setEmptyText("Belum ada data pelanggan.");
    column->addWidget(table);
    root.resize(700, 400);
    root.show();
    QVERIFY(QTest::qWaitForWindowExposed(&root));

    // Empty: the painted text is the table's description.
    QCOMPARE(test::unreadableTexts(&root, {"Belum ada data pelanggan.", "Pelanggan", "Aksi"}), QStringList());
    // A status text takes the place of the empty text while it is set; clearing it brings the
    // empty text back.
    table->setStatusText("Memuat...");
    QCOMPARE(QAccessible::queryAccessibleInterface(table)->text(QAccessible::Description), QString("Memuat..."));
    table->setStatusText("");

    // The first customer owes 1250000 and has two badges; the second owes nothing, which takes the
    // "Bayar" button off that row.
    model.setRows({{"Bu Siti (Warung)", "0812-3456-7890", 1250000, {"Member Grosir", "Kasbon"}},
                   {"Pak Budi", "0899", 0, {"Umum"}}});
    // unreadableTexts returns those of the given texts that a reader would not find, so an empty
    // list means each one is read. The two lines of a cell are joined by a comma, and the amount
    // is read as it is painted.
    QCOMPARE(test::unreadableTexts(&root, {"Bu Siti (Warung), 0812-3456-7890", "Rp 1.250.000", "Member Grosir",
                                           "Kasbon", "Umum", "Bayar", "Ubah"}),
             QStringList());
    // The empty text has to leave the description once there are rows, or a reader would announce
    // an empty list over a full one.
    QVERIFY(!test::readableTexts(&root).contains("Belum ada data pelanggan."));
    QCOMPARE(test::controlsWithoutName(&root), QStringList());

    // The buttons a row shows, each found by its name and pressed like a click.
    QVERIFY(test::rowButton(table, 0, "Bayar"));
    QVERIFY(!test::rowButton(table, 1, "Bayar"));  // nothing owed: no "Bayar" on that row
    QAccessibleInterface* edit = test::rowButton(table, 1, "Ubah");
    QVERIFY(edit);
    QCOMPARE(edit->role(), QAccessible::Button);
    // actionRect counts from the viewport's corner and accessibility rectangles from the screen's,
    // so the corner is mapped before the two are compared.
    QCOMPARE(edit->rect(), QRect(table->viewport()->mapToGlobal(table->actionRect(1, "edit").topLeft()),
                                 table->actionRect(1, "edit").size()));
    QSignalSpy actions(table, &RecordTableView::actionTriggered);
    QVERIFY(test::pressRowButton(table, 0, "Bayar"));
    QVERIFY(test::pressRowButton(table, 1, "Ubah"));
    QCOMPARE(actions.size(), 2);
    // The signal carries the row index and the action's internal name, not the text on the button,
    // so handlers do not depend on the wording.
    QCOMPARE(actions.at(0), (QVariantList{0, QString("pay")}));
    QCOMPARE(actions.at(1), (QVariantList{1, QString("edit")}));

    // A plain cell's press opens its row; the reader finds a cell by where it is.
    QSignalSpy rows(table, &RecordTableView::rowActivated);
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(table);
    QAccessibleInterface* name = view->tableInterface()->cellAt(1, 0);
    QCOMPARE(name->text(QAccessible::Name), QString("Pak Budi, 0899"));
    // Looks the cell up by a screen position, its own centre, and must get back the very same
    // interface object that cellAt returned.
    QCOMPARE(view->childAt(name->rect().center().x(), name->rect().center().y()), name);
    // Pressing through the interface has to emit rowActivated just as a click would, here with row
    // 1.
    name->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().first().toInt(), 1);

    // Rows gone: the buttons go too, and the empty text is read again.
    model.setRows({});
    QVERIFY(!test::pressRowButton(table, 0, "Bayar"));
    // Still the two presses from before: a button that is gone must not send a signal for a row
    // that no longer exists.
    QCOMPARE(actions.size(), 2);
    QCOMPARE(view->text(QAccessible::Description), QString("Belum ada data pelanggan."));
  }
};

// Supplies main(). The moc file is included below because the Q_OBJECT class is defined in this
// .cpp and not in a header.
QTEST_MAIN(AccessibilityCheckTest)
#include "accessibility_check_uitest.moc"

// The accessibility check every kit test runs: it must name exactly the
// controls a screen reader could not find, and nothing else.

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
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

class AccessibilityCheckTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { test::initUiTestEnvironment(); }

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
  }
  void findsExactlyTheUnnamedControls() {
    QFETCH(QString, kind);
    QFETCH(bool, named);
    QWidget root;
    auto* column = new QVBoxLayout(&root);
    QWidget* control = nullptr;
    RecordTableModel<Row> model({{.title = "Nama", .text = [](const Row& r) { return r.name; }},
                                 {.title = kind == "namedTable" ? "Aksi" : "",
                                  .width = 40,
                                  .style = CellStyle::Actions,
                                  .actions = {RecordAction::remove()},
                                  .accessibleTitle = kind == "spokenHeaderTable" ? "Hapus" : ""}});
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
    control->setObjectName("probe");
    column->addWidget(control);
    root.show();
    QVERIFY(QTest::qWaitForWindowExposed(&root));

    const QStringList missing = test::controlsWithoutName(&root);
    if (named) {
      QVERIFY2(missing.isEmpty(), qPrintable(missing.join('\n')));
    } else {
      QCOMPARE(missing.size(), 1);
      QVERIFY2(missing.first().contains("probe"), qPrintable(missing.first()));
    }
  }
};

QTEST_MAIN(AccessibilityCheckTest)
#include "accessibility_check_uitest.moc"

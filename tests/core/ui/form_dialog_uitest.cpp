// The form dialog: it saves through the failure boundary and closes only on
// success, answers the keyboard the same way everywhere, and hands the
// keyboard back to the window it covered.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QtTest>

#include "core/theme/dagamo_theme.h"
#include "core/utils/app_error.h"
#include "core/widgets/floating_field.h"
#include "core/widgets/form_dialog.h"
#include "support/accessibility_check.h"
#include "support/modal.h"
#include "support/ui_support.h"

using namespace dagamo;
using test::execWith;
using test::pressKey;

// Works the form dialog by keys and clicks and checks when it saves, stays open or closes. Each
// test builds a dialog over a new active window, adds fields and often a save action, then gives
// its steps to execWith, which runs them on the open dialog and returns its result code. Steps
// record what they see in captured locals, which can be compared after the dialog has ended. On a
// save, the check from setCanSave can refuse silently; an AppError from the save action shows its
// message and keeps the form open, while a normal return accepts it.
class FormDialogTest : public QObject {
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
    // Focus checks and key presses in the tests depend on an active window, so a test stops here
    // if the window never becomes active.
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  }
  void cleanup() { window_.reset(); }

  void aFailedSaveKeepsTheFormOpenWithItsInputAndSaysWhy() {
    FormDialog dialog("Tambah Barang Baru", "Simpan Barang", window_.get());
    FloatingField* code = dialog.addField("Kode / Barcode Utama *");
    FloatingField* name = dialog.addField("Nama Barang *");
    int attempts = 0;
    bool busyWhileSaving = false;
    // The first attempt throws and the second returns, so one dialog goes through both outcomes.
    // busyWhileSaving is overwritten on each attempt and ends up holding what the second one saw.
    dialog.setSaveAction([&] {
      ++attempts;
      busyWhileSaving = !dialog.saveButton()->isEnabled() && dialog.saveButton()->text() == "Menyimpan...";
      if (attempts == 1) throw AppError("Kode barang sudah dipakai.");
    });
    const int result = execWith(dialog, [&](QDialog&) {
      QVERIFY(dialog.errorLabel()->isHidden());
      QTest::keyClicks(code->lineEdit(), "IG001");
      QTest::keyClicks(name->lineEdit(), "Indomie");
      QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);
      QVERIFY(dialog.isVisible());
      QCOMPARE(code->text(), QString("IG001"));
      QCOMPARE(name->text(), QString("Indomie"));
      QVERIFY(dialog.errorLabel()->isVisible());
      QCOMPARE(dialog.errorLabel()->objectName(), QString("dialogError"));
      QCOMPARE(dialog.errorLabel()->text(), QString("Kode barang sudah dipakai."));
      // The busy state has to be undone after a failure, otherwise the form could not be sent
      // again.
      QVERIFY(dialog.saveButton()->isEnabled());
      QCOMPARE(dialog.saveButton()->text(), QString("Simpan Barang"));
      // The retry succeeds and closes the dialog, so no step may follow that expects it to be
      // open.
      QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);
    });
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(attempts, 2);
    QVERIFY(busyWhileSaving);
    QVERIFY(dialog.errorLabel()->isHidden());
  }

  void aSaveStartedDuringASaveIsIgnored() {
    FormDialog dialog("Edit Pelanggan", "Simpan", window_.get());
    dialog.addField("Nama Pelanggan *", "Budi");
    int saves = 0;
    // The action calls back into the dialog in two ways, directly and by Enter. Without a guard in
    // save(), each call would start the action again and recurse without end.
    dialog.setSaveAction([&] {
      ++saves;
      dialog.save();  // a second press arriving while the first one runs
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    QCOMPARE(execWith(dialog, [](QDialog&) { pressKey(Qt::Key_Return); }), int(QDialog::Accepted));
    QCOMPARE(saves, 1);
  }

  void aRefusingCheckKeepsTheFormOpenSilently() {
    FormDialog dialog("Tambah Pelanggan Baru", "Simpan", window_.get());
    FloatingField* name = dialog.addField("Nama Pelanggan *");
    int saves = 0;
    // Trimming makes a name of three spaces count as empty. Typing "Siti" after them gives a name
    // that passes, so the second Enter saves.
    dialog.setCanSave([&] { return !name->text().trimmed().isEmpty(); });
    dialog.setSaveAction([&] { ++saves; });
    const int result = execWith(dialog, [&](QDialog&) {
      QTest::keyClicks(name->lineEdit(), "   ");
      pressKey(Qt::Key_Return);
      QVERIFY(dialog.isVisible());
      QVERIFY(dialog.errorLabel()->isHidden());
      QCOMPARE(saves, 0);
      QTest::keyClicks(name->lineEdit(), "Siti");
      pressKey(Qt::Key_Return);
    });
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(saves, 1);
  }

  void keysAndButtonsSaveOrCancel_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("saved");
    QTest::newRow("Enter in a field") << "enterInField" << true;
    QTest::newRow("Enter on the save button") << "enterOnSave" << true;
    QTest::newRow("Space on the save button") << "spaceOnSave" << true;
    QTest::newRow("Enter on Batal") << "enterOnCancel" << false;
    QTest::newRow("click on Batal") << "clickCancel" << false;
    QTest::newRow("Esc") << "escape" << false;
    QTest::newRow("click beside the card") << "clickBeside" << false;
  }
  void keysAndButtonsSaveOrCancel() {
    QFETCH(QString, how);
    QFETCH(bool, saved);
    FormDialog dialog("Detail Kulakan", "Simpan", window_.get());
    dialog.addField("Jumlah Beli (dus)", "1");
    int saves = 0;
    dialog.setSaveAction([&] { ++saves; });
    const int result = execWith(dialog, [&](QDialog&) {
      // No focus is set here: the case relies on the dialog opening with the keyboard in its first
      // field.
      if (how == "enterInField") {
        pressKey(Qt::Key_Return);
      } else if (how == "enterOnSave" || how == "spaceOnSave") {
        // Enter is also the save key inside fields, so the focus is moved first to test the
        // button's own answer to the key.
        dialog.saveButton()->setFocus();
        pressKey(how == "spaceOnSave" ? Qt::Key_Space : Qt::Key_Return);
      } else if (how == "enterOnCancel") {
        dialog.cancelButton()->setFocus();
        pressKey(Qt::Key_Return);
      } else if (how == "clickCancel") {
        QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
      } else if (how == "escape") {
        pressKey(Qt::Key_Escape);
      } else {
        // The dialog's area reaches beyond its card, so the point 5, 5 from its top left corner
        // falls beside the card.
        QTest::mouseClick(&dialog, Qt::LeftButton, {}, QPoint(5, 5));
      }
    });
    QCOMPARE(result, int(saved ? QDialog::Accepted : QDialog::Rejected));
    // Counting the saves as well as the result shows that a cancelled form never ran its action.
    QCOMPARE(saves, saved ? 1 : 0);
  }

  void aFormMayIgnoreClicksBesideIt() {
    FormDialog dialog("Tambah Barang Baru", "Simpan Barang", window_.get());
    dialog.addField("Nama Barang *");
    dialog.setCloseOnOutsideClick(false);
    bool stayed = false;
    execWith(dialog, [&](QDialog&) {
      QTest::mouseClick(&dialog, Qt::LeftButton, {}, QPoint(5, 5));
      // Noted while the steps run, because the dialog has ended by the time execWith returns.
      stayed = dialog.isVisible();
    });
    QVERIFY(stayed);
  }

  void tabFollowsTheRowsAsTheyLookThenTheButtons() {
    FormDialog dialog("Edit Barang", "Simpan Barang", window_.get());
    // Made in another order than shown: the order shown is what counts.
    FloatingField* note = dialog.makeField("Catatan");
    FloatingField* stock = dialog.makeField("Stok Awal");
    FloatingField* cost = dialog.makeField("Harga Modal");
    FloatingField* name = dialog.makeField("Nama Barang *");
    FloatingField* code = dialog.makeField("Kode *");
    dialog.addSection("Informasi Utama");
    // The second list gives the shares of the width, so the name gets about twice the width of the
    // code.
    dialog.addRow({code, name}, {1, 2});
    dialog.addRow({cost, stock});
    dialog.addWidget(note);
    QList<QWidget*> visited;
    execWith(dialog, [&](QDialog&) {
      // Each turn notes the focus before pressing Tab: five fields, then Batal, then the save
      // button. The seventh Tab wraps round to the code field.
      for (int i = 0; i < 7; ++i) {
        visited << QApplication::focusWidget();
        pressKey(Qt::Key_Tab);
      }
      visited << QApplication::focusWidget();  // round again to the first field
      // From the code field, the first step back wraps to the save button and the second reaches
      // Batal, the last entry expected.
      pressKey(Qt::Key_Backtab);
      pressKey(Qt::Key_Backtab);
      visited << QApplication::focusWidget();  // and back
    });
    const QList<QWidget*> expected = {code->lineEdit(),    name->lineEdit(), cost->lineEdit(),
                                      stock->lineEdit(),   note->lineEdit(), dialog.cancelButton(),
                                      dialog.saveButton(), code->lineEdit(), dialog.cancelButton()};
    QCOMPARE(visited, expected);
    QVERIFY(name->width() > code->width());  // the shares of the row
  }

  void aTallFormScrollsToTheFieldThatHasTheKeyboard() {
    FormDialog dialog("Tambah Barang Baru", "Simpan Barang", window_.get());
    dialog.setCardWidth(720);
    // Caps the height of the scrolled rows at 420; the 17 fields below need more than that, so the
    // last one starts out of view.
    dialog.setScrollable(420);
    QList<FloatingField*> fields;
    for (int i = 1; i <= 17; ++i) fields << dialog.addField("Isian " + QString::number(i));
    execWith(dialog, [&](QDialog&) {
      QCOMPARE(dialog.card()->width(), 720);
      auto* scroll = dialog.findChild<QScrollArea*>();
      QVERIFY(scroll);
      QVERIFY(scroll->height() <= 420);
      QVERIFY(scroll->height() > 300);  // as tall as allowed, not a few rows
      QVERIFY(dialog.card()->geometry().bottom() < dialog.height());
      QVERIFY(fields.last()->mapTo(scroll->viewport(), QPoint()).y() > scroll->viewport()->height());
      // The keyboard starts in field 1, so 16 presses of Tab reach field 17.
      for (int i = 0; i < 16; ++i) pressKey(Qt::Key_Tab);
      QVERIFY(fields.last()->lineEdit()->hasFocus());
      // Measured against the viewport, so it changes with scrolling. The field is fully in view
      // when its top is not negative and its bottom edge is within the viewport's height.
      const int top = fields.last()->mapTo(scroll->viewport(), QPoint()).y();
      QVERIFY(top >= 0 && top + fields.last()->height() <= scroll->viewport()->height());
      QVERIFY(dialog.saveButton()->isVisible());  // the buttons stay under the scrolled rows
    });
  }

  void theCoveredWindowGetsTheKeyboardBack() {
    auto* field = new QLineEdit(window_.get());
    field->setAccessibleName("Cari");
    field->show();
    // The field must hold the focus before the dialog opens, or there would be nothing to give
    // back.
    field->setFocus();
    FormDialog dialog("Edit", "Simpan", window_.get());
    dialog.addField("Nama");
    execWith(dialog, [](QDialog&) { pressKey(Qt::Key_Escape); });
    // Waits for the window to be active again, as hasFocus() is true only for a widget in the
    // active window.
    QTRY_COMPARE(QApplication::activeWindow(), window_.get());
    QVERIFY(field->hasFocus());
  }

  void everyControlHasAName() {
    FormDialog dialog("Tambah Pelanggan Baru", "Simpan", window_.get());
    dialog.addSection("Data");
    dialog.addRow({dialog.makeField("Nama Pelanggan *"), dialog.makeField("No. HP / WhatsApp")});
    dialog.addField("Saldo Poin", "0");
    // Starts non-empty so that the test fails, rather than passing unnoticed, if the steps never
    // run.
    QStringList missing{"not checked"};
    execWith(dialog, [&](QDialog&) { missing = test::controlsWithoutName(&dialog); });
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join('\n')));
  }
};

QTEST_MAIN(FormDialogTest)
#include "form_dialog_uitest.moc"

// The theme (saved choice, recolouring open screens) and the shared field
// widgets (floating label, thousands input), driven as a user would.

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>
#include <fstream>

#include "core/theme/dagamo_theme.h"
#include "core/widgets/floating_field.h"
#include "core/widgets/notification.h"
#include "core/widgets/number_input.h"
#include "dagamo_app.h"
#include "support/temp_dir.h"
#include "support/ui_support.h"

using namespace dagamo;

class ThemeAndFieldsTest : public QObject {
  Q_OBJECT

  void writeThemeFile(const std::string& content) {
    std::ofstream(DagamoTheme::themeFile(), std::ios::binary | std::ios::trunc) << content;
  }

 private slots:
  void initTestCase() { test::initUiTestEnvironment(); }

  void init() {
    home = std::make_unique<test::TempDir>();
    home->useAsHome();
    DagamoTheme::setTheme("blue");
    std::filesystem::remove(DagamoTheme::themeFile());
  }

  void themeOptionsAreTheFourInOrder() {
    const auto& options = DagamoTheme::options();
    QCOMPARE(options.size(), size_t(4));
    const char* codes[] = {"blue", "green", "red", "dark_grey"};
    const char* labels[] = {"Biru", "Hijau", "Merah", "Abu-abu Tua"};
    const QRgb primaries[] = {0xFF0D59F2, 0xFF16A34A, 0xFFDC2626, 0xFF334155};
    const QRgb softs[] = {0xFFEAF1FF, 0xFFDCFCE7, 0xFFFEE2E2, 0xFFE2E8F0};
    const QRgb backgrounds[] = {0xFFF3F7FC, 0xFFF2FBF5, 0xFFFEF6F6, 0xFFF1F5F9};
    for (int i = 0; i < 4; ++i) {
      QCOMPARE(options[i].code, std::string(codes[i]));
      QCOMPARE(options[i].label, std::string(labels[i]));
      QCOMPARE(options[i].primary, primaries[i]);
      QCOMPARE(options[i].soft, softs[i]);
      QCOMPARE(options[i].background, backgrounds[i]);
    }
  }

  void savedThemeIsRestoredTrimmedAndExact_data() {
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("expected");
    QTest::newRow("green with line break") << "green\n"
                                           << "green";
    QTest::newRow("padded red") << "  red  "
                                << "red";
    QTest::newRow("other letter case") << "GREEN"
                                       << "blue";
    QTest::newRow("unknown code") << "purple"
                                  << "blue";
    QTest::newRow("empty") << ""
                           << "blue";
  }
  void savedThemeIsRestoredTrimmedAndExact() {
    QFETCH(QString, content);
    QFETCH(QString, expected);
    writeThemeFile(content.toStdString());
    DagamoTheme::loadSavedTheme();
    QCOMPARE(QString::fromStdString(DagamoTheme::current().code), expected);
  }

  void noFileStartsBlueAndWritesNothing() {
    DagamoTheme::loadSavedTheme();
    QCOMPARE(DagamoTheme::current().code, std::string("blue"));
    QVERIFY(!std::filesystem::exists(DagamoTheme::themeFile()));
  }

  void setThemeSavesTheCodeAndUnknownCodesChangeNothing() {
    DagamoTheme::setTheme("red");
    QCOMPARE(DagamoTheme::primaryBlue(), QColor(0xFFDC2626));
    std::ifstream in(DagamoTheme::themeFile(), std::ios::binary);
    std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    QCOMPARE(saved, std::string("red"));

    std::filesystem::remove(DagamoTheme::themeFile());
    DagamoTheme::setTheme("ungu");
    QCOMPARE(DagamoTheme::current().code, std::string("red"));
    QVERIFY(!std::filesystem::exists(DagamoTheme::themeFile()));
  }

  void aThemeChangeRecoloursOpenScreensAtOnce() {
    std::unique_ptr<DagamoApp> app(createDagamoApp());
    app->resize(1280, 720);
    app->show();
    QVERIFY(QTest::qWaitForWindowExposed(app.get()));
    QCOMPARE(qApp->palette().color(QPalette::Window), QColor(0xFFF3F7FC));
    DagamoTheme::setTheme("red");
    QCOMPARE(qApp->palette().color(QPalette::Window), QColor(0xFFFEF6F6));
    QVERIFY(qApp->styleSheet().contains(QColor(0xFFDC2626).name()));
    // The first frame after the change is drawn in the new background.
    const QImage frame = app->grab().toImage();
    QCOMPARE(QColor(frame.pixel(frame.width() - 2, frame.height() / 2)), QColor(0xFFFEF6F6));
  }

  void fieldLabelFloatsWhenFocusedOrFilled() {
    QWidget window;
    auto* first = floatingInput("Nama Barang", "contoh: Indomie", {}, nullptr, &window);
    auto* second = floatingInput("Qty", "1", {}, nullptr, &window);
    first->move(0, 0);
    second->move(0, 80);
    window.resize(300, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    second->lineEdit()->setFocus();
    QVERIFY(!first->isLabelFloating());
    QCOMPARE(first->lineEdit()->placeholderText(), QString());  // the label sits where the hint would
    first->lineEdit()->setFocus();
    QVERIFY(first->isLabelFloating());
    QCOMPARE(first->lineEdit()->placeholderText(), QString("contoh: Indomie"));
    second->lineEdit()->setFocus();
    QVERIFY(!first->isLabelFloating());
    QTest::keyClicks(second->lineEdit(), "3");
    first->lineEdit()->setFocus();
    QVERIFY(second->isLabelFloating());  // filled, though no longer focused

    // Focused border in the primary colour, normal border in slate grey.
    const QImage image = window.grab().toImage();
    const int y = second->y() + second->height() / 2;
    QCOMPARE(QColor(image.pixel(second->x(), y)).name(), QColor(0xFFCBD5E1).name());
    const int fy = first->y() + first->height() / 2;
    QColor focusedBorder(image.pixel(first->x() + 1, fy));
    // Antialiased, but plainly the primary blue rather than the slate grey.
    QVERIFY2(focusedBorder.blue() - focusedBorder.red() > 80, qPrintable(focusedBorder.name()));
  }

  void thousandsInputShapesEveryEdit() {
    QLineEdit edit;
    ThousandsInput::attach(&edit);
    edit.show();
    QVERIFY(QTest::qWaitForWindowActive(&edit));
    const char* shown[] = {"1", "12", "125", "1.250", "12.500"};
    for (int i = 0; i < 5; ++i) {
      QTest::keyClick(&edit, "12500"[i]);
      QCOMPARE(edit.text(), QString(shown[i]));
      QCOMPARE(edit.cursorPosition(), edit.text().size());
    }
    QCOMPARE(ThousandsInput::value(&edit), 12500.0);

    // Delete the 3 of 12.345 with the caret after it: 1.245, caret at the end.
    edit.setText("12.345");
    edit.setCursorPosition(4);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QCOMPARE(edit.text(), QString("1.245"));
    QCOMPARE(edit.cursorPosition(), 5);

    QTest::keyClick(&edit, Qt::Key_A);  // a letter changes nothing
    QCOMPARE(edit.text(), QString("1.245"));

    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_Delete);
    QCOMPARE(edit.text(), QString());
    QCOMPARE(ThousandsInput::value(&edit), 0.0);

    QTest::keyClicks(&edit, "07");
    QCOMPARE(edit.text(), QString("7"));

    // Sen: a comma (or the number pad's point) starts the fraction, at most
    // three digits after it; the value is read with its fraction.
    edit.clear();
    QTest::keyClicks(&edit, "3201.389");
    QCOMPARE(edit.text(), QString("3.201,389"));
    QCOMPARE(ThousandsInput::value(&edit), 3201.389);
    QTest::keyClick(&edit, '4');
    QCOMPARE(edit.text(), QString("3.201,389"));
    QVERIFY(!edit.property("refusedInput").toString().isEmpty());
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QCOMPARE(edit.text(), QString("3.201,38"));

    // Pasted text keeps only its digits.
    edit.clear();
    QApplication::clipboard()->setText("Rp 50.000,-");
    edit.paste();
    QCOMPARE(edit.text(), QString("50.000"));

    // A number beyond 64 bits keeps the previous value, also after typing
    // the largest one key by key.
    edit.clear();
    QTest::keyClicks(&edit, "9223372036854775807");
    QCOMPARE(edit.text(), QString("9.223.372.036.854.775.807"));
    QTest::keyClick(&edit, '9');
    QCOMPARE(edit.text(), QString("9.223.372.036.854.775.807"));
    edit.setText("922.337.203.685.477.580");
    edit.end(false);
    QTest::keyClick(&edit, '9');
    QCOMPARE(edit.text(), QString("922.337.203.685.477.580"));
  }

  void digitsOnlyFieldRefusesOtherCharacters() {
    QLineEdit edit;
    makeDigitsOnly(&edit);
    edit.show();
    QVERIFY(QTest::qWaitForWindowActive(&edit));
    QTest::keyClicks(&edit, "1a2-3");
    QCOMPARE(edit.text(), QString("123"));
    // A typed point is the decimal comma, kept so that the reader can refuse
    // a fraction where none fits instead of taking "1,5" for 15.
    QTest::keyClicks(&edit, ".5");
    QCOMPARE(edit.text(), QString("123,5"));
    QTest::keyClick(&edit, ',');  // a second comma is refused, and said
    QCOMPARE(edit.text(), QString("123,5"));
    QCOMPARE(edit.property("refusedInput").toString(), QString("Angka hanya boleh memakai satu koma."));
    // A pasted amount keeps its digits, as typing it key by key would.
    edit.clear();
    QGuiApplication::clipboard()->setText("Rp 50.000,-");
    QTest::keySequence(&edit, QKeySequence::Paste);
    QCOMPARE(edit.text(), QString("50000"));
    QCOMPARE(edit.cursorPosition(), 5);
    // Pasted in the middle, the caret stays behind the pasted digits.
    edit.setCursorPosition(2);
    QGuiApplication::clipboard()->setText("x7y");
    QTest::keySequence(&edit, QKeySequence::Paste);
    QCOMPARE(edit.text(), QString("507000"));
    QCOMPARE(edit.cursorPosition(), 3);
  }

  void notificationShowsAtTheBottomAndReplacesTheLastOne() {
    QWidget window;
    window.resize(800, 600);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    showNotification(&window, "Satu");
    showNotification(&window, "Gagal", NotificationKind::Error, 200);
    QLabel* shown = currentNotification(&window);
    QVERIFY(shown);
    QCOMPARE(shown->text(), QString("Gagal"));
    QCOMPARE(shown->property("kind").toString(), QString("error"));
    QVERIFY(shown->geometry().bottom() > window.height() / 2);
    QTRY_VERIFY_WITH_TIMEOUT(currentNotification(&window) == nullptr, 2000);
  }

 private:
  std::unique_ptr<test::TempDir> home;
};

QTEST_MAIN(ThemeAndFieldsTest)
#include "theme_and_fields_uitest.moc"

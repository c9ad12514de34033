// The settings screen on a private home: the store form with its trimming and
// default name, the theme tiles, the printer and paper drop-downs, backup into
// a typed folder and its failure, the restore dialog's refusals, and the
// restore that ends the program (in a child process with the real exit, and
// through the replaceable exit function).

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "core/database/app_database.h"
#include "core/platform/desktop.h"
#include "core/platform/printing.h"
#include "core/theme/dagamo_theme.h"
#include "core/theme/style.h"
#include "core/widgets/floating_field.h"
#include "core/widgets/floating_text_area.h"
#include "core/widgets/form_dialog.h"
#include "core/widgets/progress_task_dialog.h"
#include "core/widgets/qt_text.h"
#include "features/pos/pos_ui_helpers.h"
#include "features/settings/screens/settings_screen.h"
#include "features/settings/services/settings_service.h"
#include "features/settings/widgets/database_copy_progress.h"
#include "features/settings/widgets/settings_dialogs.h"
#include "features/settings/widgets/theme_tile.h"
#include "support/accessibility_check.h"
#include "support/temp_dir.h"
#include "support/ui_support.h"

namespace fs = std::filesystem;
using namespace dagamo;
using namespace dagamo::test;

namespace {

// Gives the settings screen a printer list that the tests decide. They change `printers` or
// `broken` and then open the screen again, because an open screen has already filled its
// drop-down. init() resets `broken` only, so a test that changes `printers` has to put the two
// entries back itself.
class FakePrinters : public PrintingPlugin {
 public:
  std::vector<PrinterInfo> listPrinters() override {
    // The text of this exception is looked for in the notification by
    // missingPrinterShowsAutomaticAndStaysStored(), so the two strings must stay the same.
    if (broken) throw std::runtime_error("CUPS tidak menjawab");
    return printers;
  }
  bool printPdf(const std::string&, const std::string&, const std::string&) override { return true; }
  std::vector<PrinterInfo> printers{{"Kasir-58", true}, {"Gudang-80", false}};
  bool broken = false;
};

// Reads in binary mode so that whole files can be compared byte for byte. A file that cannot be
// opened gives an empty string, not an error.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

QStringList comboTexts(QComboBox* box) {
  QStringList texts;
  for (int i = 0; i < box->count(); ++i) texts << box->itemText(i);
  return texts;
}

// Returns null when no tile has the code. The callers use the result at once, so they may pass
// only codes that the screen offers.
ThemeTile* tile(SettingsScreen& screen, const std::string& code) {
  for (ThemeTile* t : screen.themeTiles())
    if (t->code() == code) return t;
  return nullptr;
}

// The shell's window with the settings screen in it.
struct Opened {
  // Owns the screen, which is its child widget. `screen` is therefore valid just as long as this
  // window is.
  std::unique_ptr<QWidget> window;
  SettingsScreen* screen;
  // Goes up with each call of the callback given to the screen. This is how the tests tell a
  // completed save from a refused one or from a change of theme, which leave it at 0.
  int changed = 0;
};

// The result lives on the heap because the callback keeps the address of the Opened object.
// Handing the unique_ptr on, as `opened_ = openSettings()` does, leaves that address valid, while
// returning the struct by value could move it.
std::unique_ptr<Opened> openSettings() {
  auto opened = std::make_unique<Opened>();
  opened->window = std::make_unique<QWidget>();
  opened->window->resize(1280, 720);
  auto* layout = new QVBoxLayout(opened->window.get());
  layout->setContentsMargins(0, 0, 0, 0);
  Opened* raw = opened.get();
  opened->screen = new SettingsScreen([raw] { ++raw->changed; }, opened->window.get());
  layout->addWidget(opened->screen);
  opened->window->show();
  // Key presses and focus checks need the active window. A window that does not become active is
  // only logged here, and the test goes on.
  if (!QTest::qWaitForWindowActive(opened->window.get())) qWarning("settings window did not become active");
  return opened;
}

// Runs the restore of `path` through the dialog and answers "Restore
// Berhasil" with its one button: the path a child process takes with the
// real exit function.
int restoreAndClose(const QString& path) {
  // The handlers are set up from the outside in: the one for the restore dialog before anything
  // opens it, and the one for the done dialog before Return is pressed, since that key starts the
  // restore that leads there.
  auto opened = openSettings();
  onModal("restoreDialog", [path](QWidget*) {
    type(path);
    onModal("restoreDoneDialog", [](QWidget* done) {
      QTest::mouseClick(static_cast<RestoreDoneDialog*>(done)->closeAppButton(), Qt::LeftButton);
    });
    press(Qt::Key_Return);
  });
  // The zero timer opens the dialog from inside the event loop that the next line starts, as a
  // real click would. Naming the screen as context drops the call if the screen is gone by then.
  QTimer::singleShot(0, opened->screen, [screen = opened->screen] { screen->_openRestoreDialog(); });
  return QApplication::exec();
}

}  // namespace

// Qt Test runs the private slots in the order of their declaration, each one between init() and
// cleanup(). The order matters at the end: the last slot closes the connection that the whole
// process shares, so new tests belong above it.
class SettingsScreenTest : public QObject {
  Q_OBJECT
  FakePrinters printers_;
  // Assigning openSettings() to this builds and shows the new window before the old one is
  // destroyed. Tests that want no settings window open in between call reset() first.
  std::unique_ptr<Opened> opened_;
  SettingsScreen* screen() { return opened_->screen; }
  QWidget* window() { return opened_->window.get(); }

 private slots:
  // Runs once, before the first init(). The printer plug-in is registered by address, which works
  // because `printers_` lives as long as the test object in main(). The folder opener is replaced
  // so that no test starts a real file manager.
  void initTestCase() {
    WindowManagerStandIn::install();
    registerPrintingPlugin(&printers_);
    setOpenFolderForTesting([](const fs::path&) { return true; });
  }
  // Stores known values before the screen opens, so that what an earlier test saved does not
  // matter. Name, address and paper size differ from the defaults ("80mm" against "58mm", for
  // instance), so a screen that showed the defaults would be noticed.
  void init() {
    printers_.broken = false;
    DagamoTheme::setTheme("blue");
    StoreSettingsModel stored;
    stored.store_name = "Toko Maju";
    stored.store_address = "Jl. Melati 5";
    stored.store_phone = "0812";
    stored.receipt_footer = "Terima kasih\nDatang lagi";
    stored.paper_size = "80mm";
    stored.default_printer_name = "Gudang-80";
    SettingsService::instance().saveSettings(stored);
    opened_ = openSettings();
  }
  void cleanup() { opened_.reset(); }

  void opensWithTheStoredSettings() {
    QVERIFY(screen()->isLoaded());
    QCOMPARE(screen()->storeNameField()->text(), QString("Toko Maju"));
    QCOMPARE(screen()->storeAddressField()->text(), QString("Jl. Melati 5"));
    QCOMPARE(screen()->storePhoneField()->text(), QString("0812"));
    QCOMPARE(screen()->receiptFooterField()->text(), QString("Terima kasih\nDatang lagi"));
    // The fixed automatic entry comes first, then the plug-in's names in their own order: index 0
    // is automatic, 1 is "Kasir-58" and 2 is "Gudang-80". Later tests move through the list by
    // these positions.
    QCOMPARE(comboTexts(screen()->printerBox()), (QStringList{"Otomatis (Default Windows)", "Kasir-58", "Gudang-80"}));
    QCOMPARE(screen()->printerBox()->currentText(), QString("Gudang-80"));
    QCOMPARE(comboTexts(screen()->paperBox()), (QStringList{"58 mm (Kecil)", "80 mm (Lebar)"}));
    // The entry shows a label, but carries the stored code as its data. Checking the data proves
    // that "80 mm (Lebar)" stands for "80mm".
    QCOMPARE(screen()->paperBox()->currentData().toString(), QString("80mm"));
    QCOMPARE(screen()->databasePathText()->text(), qs(AppDatabase::instance().databaseFile().string()));
    QVERIFY(screen()->databasePathText()->textInteractionFlags() & Qt::TextSelectableByMouse);
    // One of the three is enough: a font asked for as fixed pitch, one with the monospace hint, or
    // one that resolves to fixed pitch. The last depends on the fonts installed on the machine.
    QVERIFY(screen()->databasePathText()->font().fixedPitch() ||
            screen()->databasePathText()->font().styleHint() == QFont::Monospace ||
            QFontInfo(screen()->databasePathText()->font()).fixedPitch());
    QVERIFY2(controlsWithoutName(screen()).isEmpty(), qPrintable(controlsWithoutName(screen()).join("\n")));
  }

  // Checks the tab order from the store name to the save button, and what Return does in each kind
  // of control along the way.
  void tabWalksTheFormInOrder() {
    screen()->storeNameField()->lineEdit()->setFocus();
    QList<QWidget*> expected = {screen()->storeAddressField()->lineEdit(), screen()->storePhoneField()->lineEdit(),
                                screen()->receiptFooterField()->editor()};
    // The tiles are taken from the screen, between the footer and the printer box, so the walk
    // holds for any number of themes.
    for (ThemeTile* t : screen()->themeTiles()) expected << t;
    expected << screen()->printerBox() << screen()->paperBox() << screen()->saveButton();
    for (QWidget* next : expected) {
      press(Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget(), next);
    }
    press(Qt::Key_Return);  // on "Simpan Pengaturan"
    QCOMPARE(opened_->changed, 1);
    // Enter in a one-line store field saves too.
    screen()->storePhoneField()->lineEdit()->setFocus();
    press(Qt::Key_Return);
    // The counter runs on within one test: 1 from the button and 1 from the phone field.
    QCOMPARE(opened_->changed, 2);
    // Enter in the footer breaks the line; Tab leaves it.
    screen()->receiptFooterField()->editor()->setFocus();
    press(Qt::Key_Return);
    // The stored footer already has one line break, so one press of Return makes two.
    QVERIFY(screen()->receiptFooterField()->text().count('\n') >= 2);
  }

  // Covers a stored printer that the system no longer lists. The box falls back to the automatic
  // entry, yet saving must not wipe the stored name, and only a choice made in the box replaces
  // it.
  void missingPrinterShowsAutomaticAndStaysStored() {
    printers_.printers = {{"Kasir-58", true}};
    // The window from init() was filled with both printers, so the screen has to be opened again
    // to see the shorter list.
    opened_ = openSettings();
    QCOMPARE(screen()->printerBox()->currentIndex(), 0);
    QCOMPARE(screen()->printerBox()->currentText(), QString("Otomatis (Default Windows)"));
    QTest::mouseClick(screen()->saveButton(), Qt::LeftButton);
    // The box showed index 0 while this was saved. The stored name therefore cannot simply come
    // from the text shown in the box.
    QCOMPARE(SettingsService::instance().loadSettings().default_printer_name, std::string("Gudang-80"));
    // Choosing an entry is what changes it.
    screen()->printerBox()->setFocus();
    // Moves from index 0 to index 1, the one printer left in the list.
    press(Qt::Key_Down);
    QCOMPARE(screen()->chosenPrinterName(), std::string("Kasir-58"));
    QTest::mouseClick(screen()->saveButton(), Qt::LeftButton);
    QCOMPARE(SettingsService::instance().loadSettings().default_printer_name, std::string("Kasir-58"));
    // `printers_` outlives this test and init() does not refill it. Without this line the tests
    // below would see a single printer.
    printers_.printers = {{"Kasir-58", true}, {"Gudang-80", false}};

    // A printer list that cannot be read leaves only the automatic entry, and says why.
    printers_.broken = true;
    opened_ = openSettings();
    QCOMPARE(comboTexts(screen()->printerBox()), QStringList{"Otomatis (Default Windows)"});
    QVERIFY(notificationText(window()).contains("CUPS tidak menjawab"));
  }

  // Follows blanks around each text through to the database. The name "   " is empty after
  // trimming and becomes the default name, while the other fields just lose their outer blanks and
  // line breaks.
  void saveTrimsAndFallsBackToTheDefaultName() {
    screen()->storeNameField()->setText("   ");
    screen()->storeAddressField()->setText("  Jl. Kenanga 7  ");
    screen()->storePhoneField()->setText(" 0813 ");
    screen()->receiptFooterField()->setText("  Sampai jumpa  \n");
    screen()->paperBox()->setFocus();
    // init() stored "80mm", the second entry, so one step up selects "58mm".
    press(Qt::Key_Up);
    QTest::mouseClick(screen()->saveButton(), Qt::LeftButton);

    const StoreSettingsModel saved = SettingsService::instance().loadSettings();
    QCOMPARE(saved.store_name, std::string("Toko Berkah"));
    QCOMPARE(saved.store_address, std::string("Jl. Kenanga 7"));
    QCOMPARE(saved.store_phone, std::string("0813"));
    QCOMPARE(saved.receipt_footer, std::string("Sampai jumpa"));
    QCOMPARE(saved.paper_size, std::string("58mm"));
    // The printer box was not touched, so the stored name has to come through the save unchanged.
    QCOMPARE(saved.default_printer_name, std::string("Gudang-80"));
    // loadSettings() reads the table again, while currentSettings() is what the service remembers.
    // A save has to bring both to the same values.
    QCOMPARE(SettingsService::instance().currentSettings(), saved);  // what the header reads
    QCOMPARE(opened_->changed, 1);
    QCOMPARE(notificationText(window()), QString("Pengaturan toko & printer berhasil disimpan."));
    QCOMPARE(notificationKind(window()), QString("success"));
    // The field keeps what was typed until the screen is opened again.
    QCOMPARE(screen()->storeNameField()->text(), QString("   "));
    QCOMPARE(screen()->saveButton()->text(), QString("Simpan Pengaturan"));
    QVERIFY(screen()->saveButton()->isEnabled());
  }

  void savingInTheShellShowsTheNewStoreInTheHeaderAtOnce() {
    // The shell brings a settings screen of its own, so the separate window goes first.
    opened_.reset();
    auto shell = openShell();
    // Entry 6 of the menu is expected to open the settings. If the menu order changes, the cast
    // below gives null and QVERIFY ends the test before the pointer is used.
    shell->onMenuSelected(6);
    auto* settings = qobject_cast<SettingsScreen*>(shell->activeScreen());
    QVERIFY(settings);
    settings->storeNameField()->setText("Toko Sinar Pagi");
    settings->storeAddressField()->setText("");
    QTest::mouseClick(settings->saveButton(), Qt::LeftButton);
    // No clock tick needed: the shell was told.
    QCOMPARE(shell->header()->storeName(), QString("Toko Sinar Pagi"));
    // An empty address stays empty, unlike an empty name, which
    // saveTrimsAndFallsBackToTheDefaultName() shows being replaced.
    QCOMPARE(shell->header()->storeAddress(), QString());
    shell.reset();
    opened_ = openSettings();
  }

  void failedSaveSaysWhyAndIsNotBusy() {
    // A trigger that refuses every write to the settings table.
    SQLite::Database& db = AppDatabase::instance().database();
    // A BEFORE INSERT trigger also fires for an insert that would replace or update an existing
    // row, so it stops the save whichever form is used. The text given to RAISE becomes SQLite's
    // error message, which the notification must contain.
    db.exec(
        "CREATE TRIGGER refuse_settings BEFORE INSERT ON app_settings BEGIN SELECT RAISE(ABORT, 'disk penuh'); "
        "END");
    screen()->storeNameField()->setText("Toko Baru");
    QTest::mouseClick(screen()->saveButton(), Qt::LeftButton);
    // Dropped before the first check, because a failing QVERIFY leaves the function at once. A
    // trigger left behind would make saveSettings() fail in the init() of every later test.
    db.exec("DROP TRIGGER refuse_settings");
    QVERIFY(notificationText(window()).startsWith("Gagal menyimpan pengaturan: "));
    QVERIFY(notificationText(window()).contains("disk penuh"));
    QCOMPARE(notificationKind(window()), QString("error"));
    // The callback must stay silent after a failed save, or the shell would refresh its header for
    // nothing.
    QCOMPARE(opened_->changed, 0);
    QCOMPARE(screen()->saveButton()->text(), QString("Simpan Pengaturan"));
    QVERIFY(screen()->saveButton()->isEnabled());
    QCOMPARE(SettingsService::instance().loadSettings().store_name, std::string("Toko Maju"));
  }

  void failedLoadIsShownInPlaceOfThePanels() {
    opened_.reset();
    SQLite::Database& db = AppDatabase::instance().database();
    // The real table is only renamed, so its rows survive the test and come back under the old
    // name below.
    db.exec("ALTER TABLE app_settings RENAME TO app_settings_kept");
    db.exec("CREATE TABLE app_settings (kunci TEXT)");  // a table the settings cannot be read from
    opened_ = openSettings();
    // The real table can return while the window is still open, because the screen has finished
    // its attempt to load by the time openSettings() returns. As with the trigger above, this
    // comes before the checks so that a failing one leaves the database whole.
    db.exec("DROP TABLE app_settings");
    db.exec("ALTER TABLE app_settings_kept RENAME TO app_settings");
    QVERIFY(!screen()->isLoaded());
    QVERIFY(screen()->statusText()->isVisible());
    QVERIFY(screen()->statusText()->text().startsWith("Pengaturan tidak dapat dimuat: "));
    QCOMPARE(screen()->statusText()->property("tone").toString(), QString("danger"));
    // isVisible() is also false for a widget whose parent is hidden, so this holds whether the
    // button or the panel around it is hidden.
    QVERIFY(!screen()->saveButton()->isVisible());
    QCOMPARE(notificationText(window()), screen()->statusText()->text());
    QCOMPARE(notificationKind(window()), QString("error"));
  }

  // The theme is applied and stored by the click itself, apart from the form: the colour and the
  // theme file change at once, while `changed` stays at 0.
  void themeTileRecoloursAtOnceWithoutSaving() {
    QVERIFY(tile(*screen(), "blue")->isCurrent());
    // Relies on green being the second entry of options(). The pixel check below compares with
    // this colour, so the index must follow that list if its order changes.
    const QColor green = QColor::fromRgba(DagamoTheme::options()[1].primary);
    QTest::mouseClick(tile(*screen(), "green"), Qt::LeftButton);
    QCOMPARE(DagamoTheme::current().code, std::string("green"));
    QVERIFY(tile(*screen(), "green")->isCurrent());
    QVERIFY(!tile(*screen(), "blue")->isCurrent());
    // The theme file holds the bare code, with no line break after it.
    QCOMPARE(readFile(DagamoTheme::themeFile()), std::string("green"));
    // The save button, drawn by the application style, wears the new colour.
    QApplication::processEvents();
    const QImage button = screen()->saveButton()->grab().toImage();
    // The point lies 8 pixels in from the left edge at half height, chosen to hit the button's
    // fill and not its border or caption.
    QCOMPARE(button.pixelColor(8, button.height() / 2), green);
    QCOMPARE(opened_->changed, 0);  // nothing of the form was saved
    // The keyboard chooses too.
    tile(*screen(), "red")->setFocus();
    press(Qt::Key_Space);
    QCOMPARE(DagamoTheme::current().code, std::string("red"));
    tile(*screen(), "blue")->setFocus();
    press(Qt::Key_Return);
    QCOMPARE(DagamoTheme::current().code, std::string("blue"));
  }

  void backupGoesIntoTheTypedFolder() {
    TempDir target;
    // Neither level of this folder exists yet and one name holds a space, so the backup has to
    // create the parents and treat the text as one path.
    const fs::path folder = target.path() / "cadangan toko" / "maret";
    fs::path opened;
    setOpenFolderForTesting([&](const fs::path& path) {
      opened = path;
      return true;
    });
    screen()->backupFolderField()->setText("  " + qs(folder.string()) + "  ");
    QString shownPath;
    bool stayedOpen = false;
    // The click on the backup button returns only after this dialog has closed. The handler must
    // therefore be in place before the click, and it leaves what it saw in local variables for the
    // checks that follow.
    onModal("backupDoneDialog", [&](QWidget* modal) {
      auto* done = static_cast<BackupDoneDialog*>(modal);
      QCOMPARE(done->windowTitle(), QString("Backup Database Berhasil"));
      shownPath = done->pathText()->text();
      QVERIFY(done->pathText()->textInteractionFlags() & Qt::TextSelectableByMouse);
      QVERIFY2(controlsWithoutName(done).isEmpty(), qPrintable(controlsWithoutName(done).join("\n")));
      QTest::mouseClick(done->openFolderButton(), Qt::LeftButton);
      // Read before the done button is clicked, as that click closes the dialog. It shows that
      // opening the folder does not.
      stayedOpen = done->isVisible();
      QTest::mouseClick(done->doneButton(), Qt::LeftButton);
    });
    QTest::mouseClick(screen()->backupButton(), Qt::LeftButton);
    QVERIFY(shownPath.startsWith("File backup tersimpan di:\n" + qs(folder.string()) + "/backup_dagamo_"));
    // The label holds a heading line and then the path, so everything after the first line break
    // is the file.
    const fs::path file = ss(shownPath.section('\n', 1));
    QVERIFY(fs::exists(file));
    // An SQLite file starts with these 15 characters followed by a zero byte, which is left out of
    // the comparison.
    QCOMPARE(readFile(file).substr(0, 15), std::string("SQLite format 3"));
    QCOMPARE(opened, folder);
    QVERIFY(stayedOpen);
    // The replacement above writes to a local variable of this function, so it must not stay in
    // place for later tests.
    setOpenFolderForTesting([](const fs::path&) { return true; });
  }

  void failedBackupShowsTheWholeError() {
    TempDir target;
    // A plain file stands where a folder would be needed, so creating "berkas/sub" fails even for
    // root, whom folder permissions would not stop.
    std::ofstream(target.path() / "berkas") << "bukan folder";
    screen()->backupFolderField()->setText(qs((target.path() / "berkas" / "sub").string()));
    QVERIFY(!modalOpens("backupDoneDialog", [&] { QTest::mouseClick(screen()->backupButton(), Qt::LeftButton); }));
    QVERIFY(notificationText(window()).startsWith("Gagal backup: "));
    // A longer text than the prefix means that a reason really follows it.
    QVERIFY(notificationText(window()).size() > QString("Gagal backup: ").size());
    QCOMPARE(notificationKind(window()), QString("error"));

    // The service's own refusals are shown whole, "Exception: " included.
    const fs::path live = AppDatabase::instance().databaseFile();
    const fs::path away = live.string() + ".away";
    fs::rename(live, away);  // the open connection keeps its file
    // An empty field means the default folder, so the missing database file is the only thing left
    // that can fail.
    screen()->backupFolderField()->setText("");
    QTest::mouseClick(screen()->backupButton(), Qt::LeftButton);
    // The file goes back before the comparison, so that a failing check cannot leave the later
    // tests without their database.
    fs::rename(away, live);
    QCOMPARE(notificationText(window()), QString("Gagal backup: Exception: File database utama tidak ditemukan."));
  }

  void restoreRefusesWhatIsNoBackup() {
    TempDir files;
    const fs::path textFile = files.path() / "backup.db";
    std::ofstream(textFile) << "ini hanya teks";
    // Starts like SQLite, so it passes the quick check and fails behind the progress dialog.
    const fs::path damaged = files.path() / "rusak.db";
    // The length 16 is given because the literal contains a zero byte, at which a plain conversion
    // to std::string would stop. With the 4080 filler bytes the file is 4096 bytes long.
    std::ofstream(damaged, std::ios::binary) << std::string("SQLite format 3\0", 16) << std::string(4080, 'x');
    const std::string liveBefore = readFile(AppDatabase::instance().databaseFile());
    const struct {
      QString typed;
      QString error;
    } cases[] = {
        {"   ", ""},  // nothing to restore: nothing happens
        {qs((files.path() / "hilang.db").string()), "File backup tidak ditemukan pada lokasi tersebut."},
        {"  " + qs(textFile.string()) + " ", "File yang dipilih bukan database SQLite yang valid."},
        {qs(damaged.string()),
         "File backup rusak atau tidak lengkap, jadi tidak dipulihkan. Data yang sekarang tidak diubah."},
    };
    for (const auto& c : cases) {
      // A QCOMPARE that fails inside the handler only returns from the handler. `checked` then
      // stays false, as it does when the dialog never opens, and the QVERIFY after the click ends
      // the test.
      bool checked = false;
      onModal("restoreDialog", [&](QWidget* modal) {
        auto* dialog = static_cast<FormDialog*>(modal);
        QCOMPARE(dialog->titleLabel()->text(), QString("Restore Database dari File Backup"));
        QCOMPARE(dialog->saveButton()->text(), QString("Pulihkan Database"));
        QVERIFY2(controlsWithoutName(dialog).isEmpty(), qPrintable(controlsWithoutName(dialog).join("\n")));
        type(c.typed);
        press(Qt::Key_Return);
        QVERIFY(dialog->isVisible());  // kept open with its input for another try
        QCOMPARE(dialog->findChild<QLineEdit*>("restorePathField")->text(), c.typed);
        // A hidden label counts as an empty text, which is what the blank path in the first case
        // expects.
        QCOMPARE(dialog->errorLabel()->isVisible() ? dialog->errorLabel()->text() : QString(), c.error);
        // For the damaged file the progress dialog took the keyboard in the meantime, so this
        // waits until the form is active again. Otherwise the Escape below could miss it.
        QTRY_COMPARE(QApplication::activeWindow(), dialog);  // the keyboard is back in the form
        checked = true;
        press(Qt::Key_Escape);
      });
      QTest::mouseClick(screen()->restoreButton(), Qt::LeftButton);
      QVERIFY(checked);
    }
    // The live data is untouched and still open.
    QVERIFY(AppDatabase::instance().isOpen());
    QCOMPARE(readFile(AppDatabase::instance().databaseFile()), liveBefore);
    QCOMPARE(SettingsService::instance().loadSettings().store_name, std::string("Toko Maju"));
  }

  // A backup and a restore run behind the progress dialog: the copy is held
  // on its thread at its first report until "Batal" is pressed, so the cancel
  // lands mid-copy whatever the machine's speed, and the window stays live
  // meanwhile (the bar moves). Each cancel says so and leaves every file as it was.
  void cancelledBackupAndRestoreSayWhatWasLeft() {
    setCopyProgressHookForTesting([](double, const std::atomic<bool>& cancel) {
      // Runs on the copy's thread and returns as soon as the cancel flag is raised. The limit of
      // 20000 waits of at least 1 ms, some 20 seconds, keeps a failed cancel from hanging the test
      // for good.
      for (int i = 0; !cancel.load() && i < 20000; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    // Takes the hook away however the function ends, including the early return of a failing
    // QVERIFY. A hook left in place would hold up the copies of later tests.
    struct Unhook {
      ~Unhook() { setCopyProgressHookForTesting(nullptr); }
    } unhook;
    TempDir target;
    const std::string backup = SettingsService::instance().backupDatabase((target.path() / "ada").string());
    const fs::path live = AppDatabase::instance().databaseFile();
    const fs::path folder = target.path() / "cadangan";
    screen()->backupFolderField()->setText(qs(folder.string()));
    const std::string liveBefore = readFile(live);
    // The names are sorted because a directory listing comes in no fixed order. They are compared
    // later to show that no staged file or safety copy stays beside the database.
    const auto namesBeside = [&] {
      QStringList names;
      for (const auto& entry : fs::directory_iterator(live.parent_path()))
        names << qs(entry.path().filename().string());
      names.sort();
      return names;
    };
    const QStringList besideBefore = namesBeside();

    const struct {
      const char* what;
      QString title;
      std::function<void()> start;
      QString notice;
    } cases[] = {
        {"backup", "Backup Database", [&] { QTest::mouseClick(screen()->backupButton(), Qt::LeftButton); },
         "Backup dibatalkan. Tidak ada file yang dibuat."},
        {"restore", "Restore Database",
         [&] {
           // This handler is added after the one for the progress dialog, although its dialog
           // opens first. Both can wait at the same time because each is tied to a dialog's object
           // name.
           onModal("restoreDialog", [&](QWidget*) {
             type(qs(backup));
             press(Qt::Key_Return);
           });
           QTest::mouseClick(screen()->restoreButton(), Qt::LeftButton);
         },
         "Restore dibatalkan. Data tidak berubah."},
    };
    for (const auto& c : cases) {
      bool cancelled = false;
      onModal("progressTaskDialog", [&](QWidget* modal) {
        auto* progress = static_cast<ProgressTaskDialog*>(modal);
        QCOMPARE(progress->titleLabel()->text(), c.title);
        QVERIFY2(controlsWithoutName(progress).isEmpty(), qPrintable(controlsWithoutName(progress).join("\n")));
        // Cancel is pressed only once the bar has left 0, so the copy is under way by then.
        QTRY_VERIFY(progress->progressBar()->value() > 0);
        QTest::mouseClick(progress->cancelButton(), Qt::LeftButton);
        cancelled = true;
      });
      c.start();
      QVERIFY2(cancelled, c.what);
      QCOMPARE(notificationText(window()), c.notice);
      QCOMPARE(notificationKind(window()), QString("plain"));
      // After a cancelled restore the form is gone as well, unlike after a refused file, which
      // leaves it open for another try.
      QVERIFY(!QApplication::activeModalWidget());
    }
    // The folder may have been created before the cancel, so an empty one is accepted, but a file
    // in it is not.
    QVERIFY(!fs::exists(folder) || fs::is_empty(folder));
    QVERIFY(AppDatabase::instance().isOpen());
    QCOMPARE(readFile(live), liveBefore);
    QCOMPARE(namesBeside(), besideBefore);  // no staged copy, no safety copy
    QCOMPARE(SettingsService::instance().loadSettings().store_name, std::string("Toko Maju"));
  }

  void restoreEndsTheProgramInAChildProcess() {
    const std::string backup = SettingsService::instance().backupDatabase();
    QProcess child;
    // The child's output goes to this test's own output, so its messages show up in the same log.
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    child.setProcessEnvironment(environment);
    // Starts this same program again. main() recognises the switch and runs restoreAndClose() in
    // place of the tests, so the real exit function ends the child and not the test run.
    child.start(QCoreApplication::applicationFilePath(), {"--restore-and-close", qs(backup)});
    QVERIFY(child.waitForFinished(30000));
    // A crash would show here, and an exit with an error in the next line. Only a normal end with
    // code 0 counts as the program closing itself.
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
  }

  // Last: a successful restore leaves this process's connection closed.
  void restoreSuccessOnlyLetsTheProgramClose() {
    StoreSettingsModel marked = SettingsService::instance().currentSettings();
    marked.store_name = "Toko Cadangan";
    SettingsService::instance().saveSettings(marked);
    const std::string backup = SettingsService::instance().backupDatabase();
    // -1 stands for "not called yet". The replaced exit function only records its code, so the
    // process lives on and the results can be checked.
    int exitCode = -1;
    setExitApplicationForTesting([&](int code) { exitCode = code; });
    bool stuck = false;
    onModal("restoreDialog", [&](QWidget*) {
      type(qs(backup));
      onModal("restoreDoneDialog", [&](QWidget* modal) {
        auto* done = static_cast<RestoreDoneDialog*>(modal);
        QCOMPARE(done->windowTitle(), QString("Restore Berhasil"));
        QVERIFY2(controlsWithoutName(done).isEmpty(), qPrintable(controlsWithoutName(done).join("\n")));
        // Neither Esc nor a click beside the card closes it.
        press(Qt::Key_Escape);
        QTest::mouseClick(done, Qt::LeftButton, {}, QPoint(3, 3));
        // Has to be read before the close button is clicked, while the dialog should still be up
        // and the exit not yet asked for.
        stuck = done->isVisible() && exitCode == -1;
        QTest::mouseClick(done->closeAppButton(), Qt::LeftButton);
      });
      press(Qt::Key_Return);
    });
    QTest::mouseClick(screen()->restoreButton(), Qt::LeftButton);
    // The replacement refers to the local `exitCode`, so it is removed before the checks, any of
    // which may leave the function.
    setExitApplicationForTesting(nullptr);
    QVERIFY(stuck);
    QCOMPARE(exitCode, 0);
    QVERIFY(AppDatabase::instance().isClosed());
    const fs::path live = AppDatabase::instance().databaseFile();
    QVERIFY(fs::exists(fs::path(live.string() + ".before_restore.bak")));
    // The restored file holds the backup's data (copied through SQLite, so not byte for byte).
    SQLite::Database restored(live.string(), SQLite::OPEN_READONLY);
    QCOMPARE(restored.execAndGet("PRAGMA integrity_check").getString(), std::string("ok"));
    QCOMPARE(restored.execAndGet("SELECT setting_value FROM app_settings WHERE setting_key = 'store_name'").getString(),
             std::string("Toko Cadangan"));
  }
};

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  initUiTestEnvironment();
  if (argc == 3 && QByteArray(argv[1]) == "--restore-and-close") {
    WindowManagerStandIn::install();
    return restoreAndClose(QString::fromLocal8Bit(argv[2]));
  }
  SettingsScreenTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "settings_screen_uitest.moc"

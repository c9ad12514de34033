// The shell around the cashier: start-up focus, header and clock, the menu and
// its placeholder pages, the key map and where it applies, the key chips, the
// quick backup and the theme.

#include <QDate>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "core/theme/dagamo_theme.h"
#include "features/pos/widgets/cart_table.h"
#include "features/pos/widgets/pos_payment_panel.h"
#include "features/settings/services/settings_service.h"
#include "features/shell/widgets/key_chip.h"
#include "pos_ui_helpers.h"
#include "support/temp_dir.h"
#include "support/ui_support.h"

using namespace dagamo;
using namespace dagamo::test;

class PosShellTest : public QObject {
  Q_OBJECT
  TempDir home_;
  std::unique_ptr<PosShellScreen> shell_;

  QString pageText() const {
    QStringList texts;
    for (QLabel* label : shell_->activeScreen()->findChildren<QLabel*>()) texts << label->text();
    return texts.join("|");
  }

 private slots:
  void initTestCase() {
    home_.useAsHome();
    initUiTestEnvironment();
  }
  void init() {
    shell_ = openShell();
    QVERIFY(shell_->posScreen()->searchInput()->hasFocus());
  }
  void cleanup() { shell_.reset(); }

  void startsOnKasirWithTypingInSearch() {
    QCOMPARE(shell_->selectedIndex(), 0);
    QCOMPARE(shell_->header()->menuButton(0)->property("selected").toBool(), true);
    for (int i = 1; i < 7; ++i) QCOMPARE(shell_->header()->menuButton(i)->property("selected").toBool(), false);
    type("beras");
    QCOMPARE(shell_->posScreen()->searchInput()->text(), QString("beras"));
    // The sample data was seeded after the first frame.
    QCOMPARE(queryNumber("SELECT COUNT(*) FROM products"), 3LL);
    QCOMPARE(queryNumber("SELECT COUNT(*) FROM customers"), 2LL);
  }

  void headerTextsAndMenuOrder() {
    const QStringList labels = {"Kasir", "Barang", "Stok", "Pembelian", "Pelanggan", "Laporan", "Pengaturan"};
    for (int i = 0; i < labels.size(); ++i) {
      QCOMPARE(shell_->header()->menuButton(i)->text(), labels[i]);
      QVERIFY(!shell_->header()->menuButton(i)->icon().isNull());
    }
    const QStringList texts = [&] {
      QStringList all;
      for (QLabel* l : shell_->header()->findChildren<QLabel*>()) all << l->text();
      return all;
    }();
    QVERIFY(texts.contains("D"));
    QVERIFY(texts.contains("Dagamo Pro"));
    QVERIFY(texts.contains("Kasir Rapi Tiap Hari"));
    QCOMPARE(shell_->header()->storeName(), QString("Toko Berkah"));
    QCOMPARE(shell_->header()->storeAddress(), QString("Jl. Mawar No. 123"));
  }

  void clockIsIndonesianAndTicks() {
    QCOMPARE(PosHeader::formatClock(QDateTime(QDate(2025, 12, 8), QTime(14, 3, 27))),
             QString("Senin, 08 Des 2025 • 14:03:27"));
    QCOMPARE(PosHeader::formatClock(QDateTime(QDate(2025, 3, 1), QTime(9, 5, 2))),
             QString("Sabtu, 01 Mar 2025 • 09:05:02"));
    const QString first = shell_->header()->clockText();
    QTRY_VERIFY_WITH_TIMEOUT(shell_->header()->clockText() != first, 2500);
    const QString now = PosHeader::formatClock(QDateTime::currentDateTime());
    QCOMPARE(shell_->header()->clockText().left(now.size() - 3), now.left(now.size() - 3));
  }

  void headerFollowsSavedStoreSettings() {
    StoreSettingsModel settings = SettingsService::instance().currentSettings();
    const StoreSettingsModel before = settings;
    settings.store_name = "Warung Maju";
    settings.store_address = "";
    SettingsService::instance().saveSettings(settings);
    shell_->onSettingsChanged();
    QCOMPARE(shell_->header()->storeName(), QString("Warung Maju"));
    QCOMPARE(shell_->header()->storeAddress(), QString());  // no address line when empty
    settings.store_address = "Jl. Melati 5";
    SettingsService::instance().saveSettings(settings);
    // Without the callback the next clock tick shows it, from memory.
    QTRY_COMPARE_WITH_TIMEOUT(shell_->header()->storeAddress(), QString("Jl. Melati 5"), 1500);
    SettingsService::instance().saveSettings(before);
  }

  void longStoreTextsElideAndNeverWidenTheWindow() {
    StoreSettingsModel settings = SettingsService::instance().currentSettings();
    const StoreSettingsModel before = settings;
    const int usual = shell_->minimumSizeHint().width();
    QVERIFY2(usual <= 1024, qPrintable(QString::number(usual)));
    auto* nameLabel = shell_->header()->findChild<QLabel*>("storeName");
    auto* addressLabel = shell_->header()->findChild<QLabel*>("storeAddress");
    QVERIFY(nameLabel && addressLabel);
    for (const int length : {72, 170}) {
      const QString address = QString("Jl. Panjang Sekali ").leftJustified(length, 'x');
      const QString name = QString("Toko ").leftJustified(length, 'N');
      settings.store_name = name.toStdString();
      settings.store_address = address.toStdString();
      SettingsService::instance().saveSettings(settings);
      shell_->onSettingsChanged();
      QTest::qWait(20);
      QVERIFY2(shell_->minimumSizeHint().width() <= usual,
               qPrintable(QString("%1 chars: %2 > %3").arg(length).arg(shell_->minimumSizeHint().width()).arg(usual)));
      QVERIFY(shell_->width() <= 1280);
      // The whole text stays readable in the tooltip and by name.
      QCOMPARE(shell_->header()->storeAddress(), address);
      QCOMPARE(shell_->header()->storeName(), name);
      // Shortened texts carry the whole text in the tooltip.
      for (QLabel* label : {addressLabel, nameLabel}) {
        const bool shortened = label->width() < label->fontMetrics().horizontalAdvance(label->text());
        QTRY_COMPARE(label->toolTip(), shortened ? label->text() : QString());
      }
      if (length == 170) QVERIFY(addressLabel->width() < addressLabel->fontMetrics().horizontalAdvance(address));
    }
    SettingsService::instance().saveSettings(before);
    shell_->onSettingsChanged();
    QTest::qWait(20);
    QCOMPARE(shell_->minimumSizeHint().width(), usual);
    QTRY_COMPARE(addressLabel->toolTip(), QString());  // fits: no tooltip needed
  }

  void menuPagesAreFreshAndCartSurvives() {
    scan(*shell_, "IG001");
    QCOMPARE(cartRows(*shell_), 1);

    QTest::mouseClick(shell_->header()->menuButton(1), Qt::LeftButton);
    QCOMPARE(shell_->selectedIndex(), 1);
    QVERIFY(pageText().contains("Barang"));
    QPointer<QWidget> firstVisit = shell_->activeScreen();
    // Choosing the active entry leaves the open page as it is.
    QTest::mouseClick(shell_->header()->menuButton(1), Qt::LeftButton);
    QCOMPARE(shell_->activeScreen(), firstVisit.data());

    QTest::mouseClick(shell_->header()->menuButton(5), Qt::LeftButton);
    QVERIFY(pageText().contains("Laporan"));
    QTest::mouseClick(shell_->header()->menuButton(1), Qt::LeftButton);
    QTRY_VERIFY(firstVisit.isNull());  // the earlier page is gone, a new one is shown
    QVERIFY(pageText().contains("Barang"));

    QTest::mouseClick(shell_->header()->menuButton(0), Qt::LeftButton);
    QTRY_VERIFY(shell_->posScreen()->searchInput()->hasFocus());
    QCOMPARE(cartRows(*shell_), 1);
    QCOMPARE(cell(*shell_, 0, CartTableModel::Name), QString("Indomie Goreng"));
    QVERIFY(shell_->header()->menuButton(0)->property("selected").toBool());

    // "Kasir" while already on Kasir keeps the page and brings the cashier
    // back to the search field, wherever the keyboard was.
    QPointer<QWidget> workspace = shell_->activeScreen();
    for (QLineEdit* field :
         {shell_->posScreen()->qtyInput(), shell_->posScreen()->cashInput(), shell_->posScreen()->discountInput()}) {
      field->setFocus();
      QTest::mouseClick(shell_->header()->menuButton(0), Qt::LeftButton);
      QTRY_VERIFY(shell_->posScreen()->searchInput()->hasFocus());
      QCOMPARE(shell_->activeScreen(), workspace.data());
    }
  }

  void keysActOnlyOnKasir() {
    scan(*shell_, "IG001");
    QTest::mouseClick(shell_->header()->menuButton(1), Qt::LeftButton);
    shell_->activeScreen()->setFocus();
    // F12, Esc and End belong to the other screen there.
    QVERIFY(!modalOpens("customerPicker", [] { press(Qt::Key_F12); }));
    press(Qt::Key_Escape);
    press(Qt::Key_End);
    QCOMPARE(cartRows(*shell_), 1);
    QVERIFY(!modalOpens("", [] { press(Qt::Key_F8); }));
    QCOMPARE(notificationText(shell_.get()), QString());
    // Tapping a chip works on every screen.
    QVERIFY(modalOpens("customerPicker", [&] { QTest::mouseClick(shell_->keyChip("F12"), Qt::LeftButton); }));
    QTest::mouseClick(shell_->keyChip("ESC"), Qt::LeftButton);
    QCOMPARE(cartRows(*shell_), 0);
  }

  void chipsAndKeysWithoutAction() {
    scan(*shell_, "IG001");
    shell_->posScreen()->qtyInput()->setFocus();
    // F2 and END do nothing when tapped (F1 and F10 have their own tests).
    for (const char* chip : {"F2", "END"}) {
      QTest::mouseClick(shell_->keyChip(chip), Qt::LeftButton);
      QVERIFY2(shell_->posScreen()->qtyInput()->hasFocus(), chip);
      QVERIFY2(!QApplication::activeModalWidget(), chip);
    }
    QVERIFY(shell_->posScreen()->qtyInput()->hasFocus());
    QCOMPARE(cartRows(*shell_), 1);
    QCOMPARE(queryNumber("SELECT COUNT(*) FROM sales"), 0LL);
    // F2 by key does act.
    press(Qt::Key_F2);
    QVERIFY(shell_->posScreen()->searchInput()->hasFocus());
  }

  // A 1024-pixel till has no room for every chip's whole label: the chips
  // fall back to their short labels, whole, instead of cutting the words.
  void keyChipsReadWholeAtEveryWidth() {
    for (const QSize size : {QSize(1280, 720), QSize(1024, 700)}) {
      shell_->resize(size);
      QTest::qWait(20);
      for (const char* key : {"F1", "F2", "ESC", "F8", "F10", "F12", "END", "F9"}) {
        KeyChip* chip = shell_->keyChip(key);
        QVERIFY(chip && chip->isVisible());
        const QString shown = chip->shownLabel();
        QVERIFY2(!shown.contains(QChar(0x2026)),
                 qPrintable(QString("%1 at %2: %3").arg(key).arg(size.width()).arg(shown)));
        // What a screen reader reads stays whole.
        QCOMPARE(chip->text(), QString(key) + " " + chip->label());
        QCOMPARE(chip->accessibleName(), chip->text());
        if (size.width() == 1280) QCOMPARE(shown, chip->label());
      }
    }
  }

  void heldKeysActOnce() {
    scan(*shell_, "IG001");
    QVERIFY(shell_->posScreen()->searchInput()->hasFocus());
    pressRepeated(Qt::Key_End);
    QVERIFY(shell_->posScreen()->searchInput()->hasFocus());  // a repeat is not a press
    pressRepeated(Qt::Key_Escape);
    QCOMPARE(cartRows(*shell_), 1);
    press(Qt::Key_End);
    QVERIFY(shell_->posScreen()->cashInput()->hasFocus());
  }

  void keysInsideADialogStayThere() {
    scan(*shell_, "IG001");
    // Esc in the line editor cancels it; it must not also empty the cart.
    onModal("editCartItemDialog", [](QWidget*) {
      press(Qt::Key_F12);
      QCOMPARE(QApplication::activeModalWidget()->objectName(), QString("editCartItemDialog"));
      press(Qt::Key_Escape);
    });
    clickCell(*shell_, 0, CartTableModel::Qty);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QCOMPARE(cartRows(*shell_), 1);
  }

  void quickBackup() {
    QTest::mouseClick(shell_->findChild<QPushButton*>("backupButton"), Qt::LeftButton);
    const QString text = notificationText(shell_.get());
    QVERIFY2(text.startsWith("Backup tersimpan: "), qPrintable(text));
    const QString path = text.mid(QString("Backup tersimpan: ").size());
    QVERIFY(std::filesystem::exists(path.toStdString()));
    QVERIFY(path.contains("Dagamo_Backup"));
    QVERIFY(path.endsWith(".db"));

    // A file where the backup folder should be makes the copy fail: the whole
    // error is shown, in red.
    const std::filesystem::path folder = std::filesystem::path(path.toStdString()).parent_path();
    std::filesystem::remove_all(folder);
    std::ofstream(folder) << "not a folder";
    QTest::mouseClick(shell_->findChild<QPushButton*>("backupButton"), Qt::LeftButton);
    QVERIFY2(notificationText(shell_.get()).startsWith("Gagal backup: "), qPrintable(notificationText(shell_.get())));
    QCOMPARE(notificationKind(shell_.get()), QString("error"));
    std::filesystem::remove(folder);
  }

  void themeChangeRecoloursAtOnce() {
    auto* total = shell_->posScreen()->paymentPanel()->findChild<QLabel*>("grandTotalValue");
    auto* kasir = shell_->header()->menuButton(0);
    QCOMPARE(total->palette().color(total->foregroundRole()), QColor(0xFF0D59F2));
    DagamoTheme::setTheme("red");
    QCOMPARE(total->palette().color(total->foregroundRole()), QColor(0xFFDC2626));
    QCOMPARE(kasir->grab().toImage().pixelColor(8, kasir->height() / 2), QColor(0xFFDC2626));
    DagamoTheme::setTheme("blue");
    QCOMPARE(total->palette().color(total->foregroundRole()), QColor(0xFF0D59F2));
  }
};

QTEST_MAIN(PosShellTest)
#include "pos_shell_uitest.moc"

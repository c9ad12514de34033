// The card page: where the screens' pieces go, the look it shares with the
// cashier's workspace card, and an icon that follows the theme.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "core/theme/dagamo_theme.h"
#include "core/widgets/card_page.h"
#include "core/widgets/floating_field.h"
#include "support/accessibility_check.h"
#include "support/temp_dir.h"
#include "support/ui_support.h"

using namespace dagamo;

class CardPageTest : public QObject {
  Q_OBJECT

  // The colour most of the icon's drawn pixels have.
  static QColor iconInk(CardPage& page) {
    const QImage image = page.findChild<QLabel*>("cardIcon")->pixmap().toImage();
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (qAlpha(image.pixel(x, y)) == 255) return QColor(image.pixel(x, y));
    return {};
  }

 private slots:
  void initTestCase() {
    test::initUiTestEnvironment();
    home_.useAsHome();
    DagamoTheme::apply();
  }
  void cleanup() { DagamoTheme::setTheme("blue"); }

  void piecesGoWhereTheScreenPutsThem() {
    CardPage page("box", "Master Data Barang & Satuan Bertingkat");
    auto* add = new QPushButton("Tambah Barang");
    page.addAction(add);
    auto* search = floatingInput("Cari Kode / Nama Barang...");
    page.addAction(search);
    auto* body = new QLabel("isi");
    page.addBodyWidget(body, 1);
    page.resize(900, 500);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));

    QCOMPARE(page.property("card").toBool(), true);
    QCOMPARE(page.titleLabel()->objectName(), QString("cardTitle"));
    QCOMPARE(page.title(), QString("Master Data Barang & Satuan Bertingkat"));
    // The actions follow the title on its line, in the order added, up to the right edge.
    const QRect title = page.titleLabel()->geometry();
    QVERIFY(add->geometry().left() > title.right());
    QVERIFY(search->geometry().left() > add->geometry().right());
    QVERIFY(page.width() - search->geometry().right() < 30);
    QVERIFY(qAbs(add->geometry().center().y() - title.center().y()) < 6);
    // The body takes the height under the title line.
    QVERIFY(body->geometry().top() > title.bottom());
    QVERIFY(body->height() > 300);

    // No footer until there is one.
    QVERIFY(!page.hasFooter());
    page.setFooterText("Jumlah: 3 barang");
    auto* more = new QPushButton("Muat Lagi");
    page.addFooterWidget(more);
    QVERIFY(page.hasFooter());
    QTRY_VERIFY(more->isVisible());
    auto* footer = page.findChild<QLabel*>("cardFooter");
    QCOMPARE(footer->text(), QString("Jumlah: 3 barang"));
    QVERIFY(footer->mapTo(&page, QPoint()).y() > body->geometry().bottom());
    QVERIFY(more->mapTo(&page, QPoint()).x() > footer->mapTo(&page, QPoint()).x());

    const QStringList missing = test::controlsWithoutName(&page);
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join('\n')));
  }

  void cardLooksLikeTheCashiersCard() {
    QWidget shell;
    shell.setObjectName("appShell");  // the page background around the cards
    shell.setAttribute(Qt::WA_StyledBackground);
    auto* page = new CardPage("box", "Judul", &shell);
    page->setGeometry(20, 20, 400, 300);
    shell.resize(440, 340);
    shell.show();
    QVERIFY(QTest::qWaitForWindowExposed(&shell));
    const QImage image = shell.grab().toImage();
    // White inside, the line colour on the border, rounded corners showing the page behind.
    QCOMPARE(QColor(image.pixel(220, 170)), DagamoTheme::color(ColorRole::Surface));
    QCOMPARE(QColor(image.pixel(220, 20 + 300 - 1)).name(), DagamoTheme::color(ColorRole::Line).name());
    QCOMPARE(QColor(image.pixel(20, 20)).name(), DagamoTheme::color(ColorRole::Background).name());
    QVERIFY(page->titleLabel()->font().weight() >= QFont::Bold);
  }

  void iconFollowsTheTheme() {
    CardPage page("box", "Judul");
    QCOMPARE(iconInk(page).name(), DagamoTheme::color(ColorRole::Primary).name());
    DagamoTheme::setTheme("red");
    QCOMPARE(iconInk(page).name(), QColor(0xFFDC2626).name());
  }

 private:
  test::TempDir home_;
};

QTEST_MAIN(CardPageTest)
#include "card_page_uitest.moc"

// Pictures of every list screen with the largest values a shop shows
// (Rp 999.999.999, 6-digit stock with its unit, a long product and customer
// name), for checking by eye that no amount, number or name is cut short at
// a window size, and for the README. The shell runs on a private database.
//
// Run: build/bench/ui/largest_values_shots OUTDIR [WIDTH HEIGHT]   (offscreen by default)
// Writes largest-kasir-WxH.png, largest-barang-, -stok-, -pembelian-,
// -pelanggan- and -laporan-WxH.png.

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <cstdio>

#include "features/customers/screens/customer_screen.h"
#include "features/pos/screens/pos_screen.h"
#include "features/purchases/screens/purchase_screen.h"
#include "features/reports/screens/report_screen.h"
#include "features/shell/screens/pos_shell_screen.h"
#include "features/stock/screens/stock_screen.h"
#include "support/largest_values.h"
#include "support/temp_dir.h"
#include "support/ui_support.h"

using namespace dagamo;

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s OUTDIR [WIDTH HEIGHT]\n", argv[0]);
    return 2;
  }
  const QString outDir = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(outDir);
  const int width = argc > 3 ? std::atoi(argv[2]) : 1280;
  const int height = argc > 3 ? std::atoi(argv[3]) : 720;
  dagamo::test::TempDir home;
  home.useAsHome();
  dagamo::test::initUiTestEnvironment();

  PosShellScreen shell;
  shell.resize(width, height);
  shell.show();
  if (!QTest::qWaitForWindowActive(&shell)) std::fprintf(stderr, "window not active\n");
  QTest::qWait(300);  // start-up tasks: the sample catalogue and customers
  test::seedLargestValues(shell, QDate::currentDate().toString("yyyy-MM-dd").toStdString());
  QTest::qWait(4500);  // the notification of the stored purchase goes

  const QString size = QString("%1x%2").arg(width).arg(height);
  const auto save = [&](const QString& screen) {
    QTest::qWait(150);
    const QString path = QDir(outDir).filePath("largest-" + screen + "-" + size + ".png");
    if (!shell.grab().save(path)) std::fprintf(stderr, "could not write %s\n", qPrintable(path));
    std::printf("%s\n", qPrintable(path));
  };

  // Kasir: the product at the largest price, and the one with the most stock.
  shell.onMenuSelected(0);
  QLineEdit* search = shell.posScreen()->searchInput();
  search->setFocus();
  for (const QString& code : {test::kLargestProductCode, test::kLargestStockCode}) {
    QTest::keyClicks(search, code);
    QTest::keyClick(search, Qt::Key_Return);
    QTest::qWait(100);
  }
  save("kasir");

  shell.onMenuSelected(1);
  save("barang");

  shell.onMenuSelected(2);
  save("stok");

  shell.onMenuSelected(3);
  if (auto* purchases = qobject_cast<PurchaseScreen*>(shell.activeScreen()))
    purchases->_addProductToDraft(test::storedProductByCode(test::kLargestProductCode.toStdString()));
  save("pembelian");

  test::openLeavingComposedPurchase(shell, 4);
  save("pelanggan");

  shell.onMenuSelected(5);
  if (auto* reports = qobject_cast<ReportScreen*>(shell.activeScreen())) {
    for (int i = 0; i < 500 && reports->isLoading(); ++i) QTest::qWait(10);
  }
  save("laporan");
  return 0;
}

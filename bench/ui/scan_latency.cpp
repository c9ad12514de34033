// Timed run of the cashier's scan path on a shop-sized catalogue: 50,000
// products with two units each. A barcode scanner types a pack barcode and
// Enter; the time runs from the first character to the line being in the
// cart model. Also times how long a search that matches every product takes
// to open its suggestion list after the typing pause.
//
// Run: build-ui/bench/ui/scan_latency [repetitions]   (offscreen by default)

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

#include "core/database/app_database.h"
#include "features/inventory/services/inventory_service.h"
#include "features/inventory/widgets/search_suggestions.h"
#include "features/pos/screens/pos_screen.h"
#include "features/pos/widgets/cart_table.h"
#include "features/shell/screens/pos_shell_screen.h"
#include "support/temp_dir.h"
#include "support/ui_support.h"

using namespace dagamo;

namespace {

constexpr int kProducts = 50000;

void fillCatalogue() {
  SQLite::Database& db = AppDatabase::instance().database();
  SQLite::Transaction transaction(db);
  SQLite::Statement product(db,
                            "INSERT INTO products (id, code, name, base_unit, stock_base, cost_price) "
                            "VALUES (?, ?, ?, 'pcs', 1000, 2500)");
  SQLite::Statement unit(db,
                         "INSERT INTO product_units (product_id, unit_name, conversion_qty, barcode, price_general, "
                         "price_member) VALUES (?, ?, ?, ?, ?, ?)");
  char code[32];
  char name[64];
  char barcode[32];
  for (int i = 1; i <= kProducts; ++i) {
    std::snprintf(code, sizeof code, "P%06d", i);
    std::snprintf(name, sizeof name, "Produk Toko %06d", i);
    product.bind(1, i);
    product.bind(2, code);
    product.bind(3, name);
    product.exec();
    product.reset();
    const struct {
      const char* unit;
      double conversion;
      int prefix;
      double price;
    } units[] = {{"pcs", 1, 899000, 3000}, {"pak", 12, 899100, 34000}};
    for (const auto& u : units) {
      std::snprintf(barcode, sizeof barcode, "%d%06d", u.prefix, i);
      unit.bind(1, i);
      unit.bind(2, u.unit);
      unit.bind(3, u.conversion);
      unit.bind(4, barcode);
      unit.bind(5, u.price);
      unit.bind(6, u.price * 0.95);
      unit.exec();
      unit.reset();
    }
  }
  transaction.commit();
}

struct Stats {
  double median;
  double max;
};

Stats summarise(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return {values[values.size() / 2], values.back()};
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int repetitions = argc > 1 ? std::max(3, std::atoi(argv[1])) : 30;
  dagamo::test::TempDir home;
  home.useAsHome();
  dagamo::test::initUiTestEnvironment();

  QElapsedTimer fill;
  fill.start();
  fillCatalogue();
  std::printf("catalogue: %d products, %d units written in %lld ms\n", kProducts, 2 * kProducts,
              static_cast<long long>(fill.elapsed()));

  PosShellScreen shell;
  shell.resize(1280, 720);
  shell.show();
  if (!QTest::qWaitForWindowActive(&shell)) std::fprintf(stderr, "window not active\n");
  QTest::qWait(50);  // start-up tasks
  QLineEdit* search = shell.posScreen()->searchInput();
  search->setFocus();
  const QAbstractItemModel* cart = shell.posScreen()->cartTable()->model();

  std::mt19937 random(20251208);
  std::uniform_int_distribution<int> pick(1, kProducts);
  std::vector<double> scans;
  for (int r = 0; r < repetitions; ++r) {
    const QString barcode = QString("899100%1").arg(pick(random), 6, 10, QChar('0'));
    const int rowsBefore = cart->rowCount();
    QElapsedTimer t;
    t.start();
    QTest::keyClicks(search, barcode);
    QTest::keyClick(search, Qt::Key_Return);
    while (cart->rowCount() == rowsBefore && t.elapsed() < 5000) QCoreApplication::processEvents();
    const double ms = t.nsecsElapsed() / 1e6;
    if (cart->rowCount() == rowsBefore) {
      std::fprintf(stderr, "scan %s did not reach the cart\n", qPrintable(barcode));
      return 1;
    }
    const QString unitName = cart->data(cart->index(cart->rowCount() - 1, CartTableModel::Unit)).toString();
    if (unitName != "pak") {
      std::fprintf(stderr, "scan %s gave unit %s\n", qPrintable(barcode), qPrintable(unitName));
      return 1;
    }
    scans.push_back(ms);
    QTest::qWait(5);
  }
  const Stats scan = summarise(scans);
  std::printf("scan (pack barcode + Enter -> line in cart), %d runs: median %.1f ms, max %.1f ms\n", repetitions,
              scan.median, scan.max);
  std::printf("suggestion list opened by a scan: %s\n", shell.posScreen()->suggestions()->isOpen() ? "yes" : "no");

  // A text that matches all 50,000 products: time from the end of the typing
  // pause to the list being open.
  std::vector<double> opens;
  for (int r = 0; r < std::min(repetitions, 5); ++r) {
    search->clear();
    QTest::keyClicks(search, "Produk");
    QElapsedTimer t;
    t.start();
    while (!shell.posScreen()->suggestions()->isOpen() && t.elapsed() < 10000) QCoreApplication::processEvents();
    opens.push_back(t.nsecsElapsed() / 1e6 - 150.0);
  }
  const Stats open = summarise(opens);
  // The share of that time spent in the catalogue query itself.
  std::vector<double> queries;
  for (int r = 0; r < std::min(repetitions, 5); ++r) {
    QElapsedTimer t;
    t.start();
    const auto products = InventoryService::instance().getAllProducts("Produk");
    queries.push_back(t.nsecsElapsed() / 1e6);
  }
  const Stats query = summarise(queries);
  std::printf("suggestions for a text matching %d products (after the 150 ms pause): median %.0f ms, max %.0f ms\n",
              shell.posScreen()->suggestions()->count(), open.median, open.max);
  std::printf("  of which the catalogue query getAllProducts: median %.0f ms, max %.0f ms\n", query.median, query.max);
  return 0;
}

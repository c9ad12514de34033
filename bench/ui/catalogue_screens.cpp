// Timed run of the products and stock screens at a shop's scale: 50,000
// products with two units each and a stock card of 100,000 movements.
//
//  - opening: from the menu click to the first rows painted;
//  - typing a search: how long each key takes to handle (the input must never
//    freeze), how many reloads a burst of typing starts (one per pause), and
//    how long one reload takes for a few kinds of search text;
//  - the stock card of one product, the busiest and one without movements.
//
// Run: build/bench/ui/catalogue_screens [repetitions]   (offscreen by default)

#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "core/database/app_database.h"
#include "core/database/schema.h"
#include "core/widgets/record_table_view.h"
#include "core/widgets/search_field.h"
#include "features/inventory/screens/product_screen.h"
#include "features/inventory/services/inventory_service.h"
#include "features/shell/screens/pos_shell_screen.h"
#include "features/stock/screens/stock_screen.h"
#include "features/stock/services/stock_service.h"
#include "support/temp_dir.h"
#include "support/ui_support.h"

using namespace dagamo;

namespace {

constexpr int kProducts = 50000;
constexpr int kMovements = 100000;
constexpr int kBusyProduct = 1;  // half of all movements are this product's

void fillDatabase() {
  SQLite::Database& db = AppDatabase::instance().database();
  AppDatabase::instance().ensureTable(Table::StockMovements);
  SQLite::Transaction transaction(db);
  SQLite::Statement product(db,
                            "INSERT INTO products (id, code, name, base_unit, stock_base, cost_price) "
                            "VALUES (?, ?, ?, 'pcs', ?, 2500)");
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
    product.bind(4, static_cast<double>(i % 40) - 3);  // some empty, some low, most normal
    product.exec();
    product.reset();
    const struct {
      const char* unit;
      double conversion;
      int prefix;
      double price;
    } units[] = {{"pcs", 1, 899000, 3000}, {"dus", 40, 899100, 115000}};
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
  SQLite::Statement movement(db,
                             "INSERT INTO stock_movements (product_id, product_code, product_name, movement_type, "
                             "qty_change, stock_before, stock_after, unit_name, note, created_at) "
                             "VALUES (?, ?, ?, 'ADJUST_IN', 5, 10, 15, 'pcs', '-', ?)");
  for (int m = 0; m < kMovements; ++m) {
    // Every other movement is the busy product's; the rest spread over the
    // catalogue, skipping the last thousand products (which have none).
    const int id = m % 2 == 0 ? kBusyProduct : 2 + (m * 7919) % (kProducts - 1000);
    std::snprintf(code, sizeof code, "P%06d", id);
    std::snprintf(name, sizeof name, "Produk Toko %06d", id);
    char time[32];
    std::snprintf(time, sizeof time, "2025-%02d-%02dT10:%02d:00.000", 1 + m % 12, 1 + m % 28, m % 60);
    movement.bind(1, id);
    movement.bind(2, code);
    movement.bind(3, name);
    movement.bind(4, time);
    movement.exec();
    movement.reset();
  }
  transaction.commit();
}

// CPU time of this thread, in ms: what the work costs when the machine is
// busy with other programs (wall time then includes waiting for a core).
double threadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

struct Stats {
  double median;
  double max;
};

Stats summarise(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return {values[values.size() / 2], values.back()};
}

// Notes when a widget is first painted.
class PaintWatch : public QObject {
 public:
  explicit PaintWatch(QWidget* widget) { widget->installEventFilter(this); }
  bool painted = false;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted = true;
    return false;
  }
};

// Menu click -> the screen's first rows painted, in ms.
template <typename Screen>
double openScreen(PosShellScreen& shell, int index, RecordTableView* (*tableOf)(Screen*)) {
  // Back to the cashier; the screen left behind is freed before the clock starts.
  shell.onMenuSelected(0);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
  QElapsedTimer t;
  t.start();
  shell.onMenuSelected(index);
  auto* screen = qobject_cast<Screen*>(shell.activeScreen());
  if (!screen) {
    std::fprintf(stderr, "menu entry %d did not open its screen\n", index);
    std::exit(1);
  }
  RecordTableView* table = tableOf(screen);
  // The list is read in the background: the rows are painted after it.
  test::waitForLoads(screen, 10000);
  PaintWatch watch(table->viewport());
  while (!watch.painted && t.elapsed() < 10000) QCoreApplication::processEvents();
  const double ms = t.nsecsElapsed() / 1e6;
  if (table->model()->rowCount() == 0) {
    std::fprintf(stderr, "menu entry %d showed no rows\n", index);
    std::exit(1);
  }
  return ms;
}

// Types `text` key by key at a brisk typist's pace and reports the slowest
// key and the number of reloads the burst started.
void typeSearch(const char* screenName, SearchField* field, QAbstractItemModel* model, const QString& text) {
  QLineEdit* edit = field->lineEdit();
  edit->clear();
  QTest::qWait(2 * SearchField::kPauseMs);
  int reloads = 0;
  const auto counter = QObject::connect(model, &QAbstractItemModel::modelReset, [&reloads] { ++reloads; });
  double slowestKey = 0;
  for (const QChar c : text) {
    QElapsedTimer t;
    t.start();
    QTest::keyClick(edit, c.toLatin1());
    slowestKey = std::max(slowestKey, t.nsecsElapsed() / 1e6);
    QTest::qWait(60);  // a key every 60 ms: inside the pause
  }
  QTest::qWait(4 * SearchField::kPauseMs + 400);
  QObject::disconnect(counter);
  std::printf("%s: typing \"%s\" (%lld keys): slowest key %.1f ms, reloads after the burst: %d\n", screenName,
              qPrintable(text), static_cast<long long>(text.size()), slowestKey, reloads);
}

// One reload for a search text, as the pause after typing starts it, in ms.
Stats reload(SearchField* field, const QString& text, int repetitions) {
  field->lineEdit()->setText(text);
  std::vector<double> times;
  for (int r = 0; r < repetitions; ++r) {
    QElapsedTimer t;
    t.start();
    field->searchNow();
    test::waitForLoads(field->window(), 10000);
    times.push_back(t.nsecsElapsed() / 1e6);
  }
  return summarise(times);
}

RecordTableView* productTable(ProductScreen* s) { return s->table(); }
RecordTableView* stockTable(StockScreen* s) { return s->productTable(); }

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int repetitions = argc > 1 ? std::max(3, std::atoi(argv[1])) : 7;
  dagamo::test::TempDir home;
  home.useAsHome();
  dagamo::test::initUiTestEnvironment();

  QElapsedTimer fill;
  fill.start();
  fillDatabase();
  std::printf("database: %d products, %d units, %d stock movements written in %lld ms\n", kProducts, 2 * kProducts,
              kMovements, static_cast<long long>(fill.elapsed()));

  {
    std::vector<double> reads;
    std::vector<double> cpu;
    for (int r = 0; r < repetitions; ++r) {
      QElapsedTimer t;
      t.start();
      const double cpuStart = threadCpuMs();
      const auto all = InventoryService::instance().getAllProducts("");
      cpu.push_back(threadCpuMs() - cpuStart);
      reads.push_back(t.nsecsElapsed() / 1e6);
    }
    const Stats read = summarise(reads);
    std::printf("getAllProducts(\"\") alone, %d products: median %.0f ms, max %.0f ms (CPU median %.0f ms)\n",
                kProducts, read.median, read.max, summarise(cpu).median);
  }

  PosShellScreen shell;
  shell.resize(1280, 720);
  shell.show();
  if (!QTest::qWaitForWindowActive(&shell)) std::fprintf(stderr, "window not active\n");
  QTest::qWait(50);

  const struct {
    const char* label;
    QString text;
  } searches[] = {{"every product (\"Produk\")", "Produk"},
                  {"a thousand products (\"Toko 012\")", "Toko 012"},
                  {"one code (\"P004999\")", "P004999"},
                  {"nothing (\"zzz\")", "zzz"}};

  // ---- Products ----
  std::vector<double> opens;
  for (int r = 0; r < repetitions; ++r) opens.push_back(openScreen<ProductScreen>(shell, 1, productTable));
  Stats s = summarise(opens);
  std::printf("Barang: menu -> first rows of %d products: median %.0f ms, max %.0f ms\n", kProducts, s.median, s.max);
  auto* products = qobject_cast<ProductScreen*>(shell.activeScreen());
  typeSearch("Barang", products->searchField(), products->table()->model(), "Toko 0123");
  for (const auto& search : searches) {
    s = reload(products->searchField(), search.text, repetitions);
    std::printf("Barang: one reload for %s, %d rows: median %.0f ms, max %.0f ms\n", search.label,
                products->table()->model()->rowCount(), s.median, s.max);
  }

  // ---- Stock ----
  opens.clear();
  for (int r = 0; r < repetitions; ++r) opens.push_back(openScreen<StockScreen>(shell, 2, stockTable));
  s = summarise(opens);
  std::printf("Stok: menu -> first rows of %d products and the stock card: median %.0f ms, max %.0f ms\n", kProducts,
              s.median, s.max);
  auto* stock = qobject_cast<StockScreen*>(shell.activeScreen());
  typeSearch("Stok", stock->searchField(), stock->productTable()->model(), "Toko 0123");
  for (const auto& search : searches) {
    s = reload(stock->searchField(), search.text, repetitions);
    std::printf("Stok: one reload for %s, %d rows: median %.0f ms, max %.0f ms\n", search.label,
                stock->productTable()->model()->rowCount(), s.median, s.max);
  }
  // Selecting a product reads its stock card: the busiest one, and one
  // without movements (the whole log is searched for it).
  const struct {
    const char* label;
    QString code;
  } selections[] = {{"the busiest product (50,000 movements)", "P000001"}, {"a product without movements", "P049999"}};
  for (const auto& selection : selections) {
    stock->searchField()->lineEdit()->setText(selection.code);
    stock->searchField()->searchNow();
    RecordTableView* table = stock->productTable();
    std::vector<double> times;
    for (int r = 0; r < repetitions; ++r) {
      const QRect rect = table->visualRect(table->model()->index(0, 1));
      QElapsedTimer t;
      t.start();
      QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rect.center());
      test::waitForLoads(stock, 10000);
      times.push_back(t.nsecsElapsed() / 1e6);
      if (!stock->selectedProductId()) {
        std::fprintf(stderr, "the tap selected nothing\n");
        return 1;
      }
      QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rect.center());  // clear again
      test::waitForLoads(stock, 10000);
      QTest::qWait(10);
    }
    s = summarise(times);
    std::printf("Stok: tap on %s -> its stock card: median %.0f ms, max %.0f ms\n", selection.label, s.median, s.max);
  }
  return 0;
}

// Timed run of the cashier's scan path on a shop-sized catalogue: 50,000
// products with two units each (DAGAMO_BENCH_SCALE=4: 200,000 with three
// units each). A barcode scanner types a pack barcode and Enter; the time
// runs from the first character to the line being in the cart model. Also
// times how long a search that matches every product takes to open its
// suggestion list after the typing pause, and how long a typed character
// waits to be painted while the searches of the earlier characters run: a
// person types at a steady pace from another thread (as the keyboard does,
// whatever the UI thread is busy with), each key a little slower than the
// search pause so that every key starts a search; the gap is from the key's
// arrival to the first paint of the field that shows it. Measured in the
// cashier's search field and in the Barang screen's search.
//
// Run: build/bench/ui/scan_latency [repetitions]   (offscreen by default)

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <thread>
#include <vector>

#include "core/database/app_database.h"
#include "core/widgets/record_table_view.h"
#include "core/widgets/search_field.h"
#include "features/inventory/screens/product_screen.h"
#include "features/inventory/services/inventory_service.h"
#include "features/inventory/widgets/search_suggestions.h"
#include "features/pos/screens/pos_screen.h"
#include "features/pos/widgets/cart_table.h"
#include "features/shell/screens/pos_shell_screen.h"
#include "support/temp_dir.h"
#include "support/ui_support.h"

using namespace dagamo;

namespace {

const bool kLarge = qEnvironmentVariable("DAGAMO_BENCH_SCALE") == "4";
const int kProducts = kLarge ? 200000 : 50000;

const char* const kItems[] = {"Beras",  "Gula",  "Kopi",   "Teh",   "Susu", "Minyak", "Mie",
                              "Sabun",  "Sampo", "Kecap",  "Saos",  "Roti", "Tepung", "Garam",
                              "Permen", "Sirup", "Sarden", "Telur", "Keju", "Biskuit"};
const char* const kBrands[] = {"Indo", "Sari", "Maju", "Jaya", "Sinar", "Mitra", "Prima", "Rasa"};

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
  char name[96];
  char barcode[32];
  for (int i = 1; i <= kProducts; ++i) {
    std::snprintf(code, sizeof code, "P%06d", i);
    std::snprintf(name, sizeof name, "Produk Toko %s %s %06d", kItems[i % std::size(kItems)],
                  kBrands[(i / std::size(kItems)) % std::size(kBrands)], i);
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
    } units[] = {{"pcs", 1, 899000, 3000}, {"pak", 12, 899100, 34000}, {"dus", 48, 899200, 130000}};
    for (int k = 0; k < (kLarge ? 3 : 2); ++k) {
      const auto& u = units[k];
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

using Clock = std::chrono::steady_clock;

// Notes when the field is first painted showing each number of characters.
class PaintWatch : public QObject {
 public:
  explicit PaintWatch(QLineEdit* field) : field_(field) { field->installEventFilter(this); }
  ~PaintWatch() override { field_->removeEventFilter(this); }
  std::vector<Clock::time_point> shown;  // by text length - 1

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == field_ && event->type() == QEvent::Paint) {
      const auto now = Clock::now();
      const size_t length = static_cast<size_t>(field_->text().length());
      while (shown.size() < length) shown.push_back(now);
    }
    return false;
  }

 private:
  QLineEdit* field_;
};

// Types `text` into the empty `field` from another thread, one key every
// `pace`, and returns how long each key waited to be painted (ms).
std::vector<double> typingGaps(QLineEdit* field, const QString& text, std::chrono::milliseconds pace) {
  field->clear();
  field->setFocus();
  QTest::qWait(400);  // nothing of an earlier search left running
  PaintWatch watch(field);
  std::vector<Clock::time_point> sent(static_cast<size_t>(text.size()));
  std::thread typist([&] {
    const auto start = Clock::now();
    for (int i = 0; i < text.size(); ++i) {
      std::this_thread::sleep_until(start + pace * i);
      sent[static_cast<size_t>(i)] = Clock::now();
      const QChar c = text.at(i);
      const int key = c == QChar(u' ') ? static_cast<int>(Qt::Key_Space) : static_cast<int>(c.toUpper().unicode());
      QCoreApplication::postEvent(field, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, QString(c)));
      QCoreApplication::postEvent(field, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, QString(c)));
    }
  });
  QElapsedTimer limit;
  limit.start();
  while ((watch.shown.size() < sent.size() || limit.elapsed() < pace.count() * text.size()) && limit.elapsed() < 60000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  typist.join();
  std::vector<double> gaps;
  for (size_t i = 0; i < sent.size() && i < watch.shown.size(); ++i)
    gaps.push_back(std::chrono::duration<double, std::milli>(watch.shown[i] - sent[i]).count());
  if (watch.shown.size() < sent.size()) std::fprintf(stderr, "not every key was painted\n");
  QTest::qWait(2000);  // the last search's answer
  return gaps;
}

double loadAverage() {
  double load = 0;
  if (FILE* f = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(f, "%lf", &load) != 1) load = 0;
    std::fclose(f);
  }
  return load;
}

void reportGaps(const char* where, const QString& text, std::vector<double> gaps) {
  const Stats stats = summarise(std::move(gaps));
  std::printf("%s: typing \"%s\" one key per 180 ms, key -> painted: median %.1f ms, max %.1f ms (load %.1f)\n", where,
              qPrintable(text), stats.median, stats.max, loadAverage());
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
  std::printf("catalogue: %d products, %d units written in %lld ms\n", kProducts, (kLarge ? 3 : 2) * kProducts,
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
    const QString barcode = QString("899100%1").arg(pick(random), 6, 10, QChar('0'));  // the pak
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

  // A text that matches every product: time from the end of the typing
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
  // The share of that time spent in the catalogue query itself (the list's first page).
  std::vector<double> queries;
  for (int r = 0; r < std::min(repetitions, 5); ++r) {
    QElapsedTimer t;
    t.start();
    const auto products = SuggestionPopup::readFirstPage(InventoryService::instance(), "Produk");
    queries.push_back(t.nsecsElapsed() / 1e6);
  }
  const Stats query = summarise(queries);
  std::printf("suggestions for a text matching all %d products (after the 150 ms pause): median %.0f ms, max %.0f ms\n",
              kProducts, open.median, open.max);
  std::printf("  of which the query of the first page: median %.0f ms, max %.0f ms\n", query.median, query.max);

  // Typing while the searches of the earlier keys run.
  const QString typed = "kopi sari";
  const auto pace = std::chrono::milliseconds(180);
  std::vector<double> cashierGaps;
  for (int r = 0; r < 3; ++r) {
    const auto gaps = typingGaps(search, typed, pace);
    cashierGaps.insert(cashierGaps.end(), gaps.begin(), gaps.end());
  }
  reportGaps("cashier search", typed, cashierGaps);
  search->clear();

  ProductScreen products;
  products.resize(1280, 720);
  products.show();
  if (!QTest::qWaitForWindowActive(&products)) std::fprintf(stderr, "Barang window not active\n");
  test::waitForLoads(&products, 60000);
  std::vector<double> listGaps;
  for (int r = 0; r < 3; ++r) {
    const auto gaps = typingGaps(products.searchField()->lineEdit(), typed, pace);
    listGaps.insert(listGaps.end(), gaps.begin(), gaps.end());
  }
  reportGaps("Barang search", typed, listGaps);

  // A search that matches every product: Enter -> the first rows painted.
  std::vector<double> firstRows;
  for (int r = 0; r < 5; ++r) {
    SearchField* field = products.searchField();
    field->setText(r % 2 ? "Produk" : "Toko");
    QElapsedTimer t;
    t.start();
    field->searchNow();
    test::waitForLoads(&products, 60000);
    products.table()->viewport()->repaint();
    firstRows.push_back(t.nsecsElapsed() / 1e6);
  }
  const Stats first = summarise(firstRows);
  std::printf("Barang: a search matching all %d products -> first %d rows painted: median %.0f ms, max %.0f ms\n",
              kProducts, static_cast<int>(products.products().size()), first.median, first.max);
  return 0;
}

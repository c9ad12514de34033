// Timed run of the reports screen on a year of a busy shop: 100,000 sales
// with 5 lines each (500,000 lines) over 2024, 50,000 products, 200
// customers. Times, from the choice to the figures and the list being shown:
// opening on "Hari Ini", a custom range over the whole year, "Bulan Ini", and
// the "Kasbon" chip on the year; how long the window goes without painting
// while the year loads; and the paint time per step while scrolling the
// 100,000 rows.
//
// The database is built once and cached (DAGAMO_REPORT_BENCH_DB, default
// <temp>/dagamo_report_bench.db); each run works on a copy.
//
// Run: build/bench/ui/report_screen_timing [repetitions]   (offscreen by default)

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

#include "core/database/app_database.h"
#include "core/platform/user_folders.h"
#include "core/utils/date_time.h"
#include "core/widgets/record_table_view.h"
#include "core/widgets/segmented_choice.h"
#include "features/reports/models/report_period.h"
#include "features/reports/screens/report_screen.h"
#include "features/reports/services/report_service.h"
#include "support/temp_dir.h"
#include "support/ui_support.h"

namespace fs = std::filesystem;
using namespace dagamo;

namespace {

constexpr int kProducts = 50'000;
constexpr int kCustomers = 200;
constexpr int kSales = 100'000;
constexpr int kLinesPerSale = 5;

fs::path cachePath() {
  const QByteArray chosen = qgetenv("DAGAMO_REPORT_BENCH_DB");
  return chosen.isEmpty() ? fs::temp_directory_path() / "dagamo_report_bench.db" : fs::path(chosen.toStdString());
}

// Sale i's local time: spread evenly over 2024 in row-id order.
LocalDateTime saleTime(int i, std::mt19937& rng) {
  const long long seconds = 366LL * 86400 * i / kSales + rng() % 300;
  LocalDateTime t = addDays(LocalDateTime{2024, 1, 1}, static_cast<int>(seconds / 86400));
  const int second = static_cast<int>(seconds % 86400);
  t.hour = second / 3600;
  t.minute = second / 60 % 60;
  t.second = second % 60;
  t.microsecond = static_cast<int>((rng() % 1000) * 1000);
  return t;
}

void buildDatabase(const fs::path& target) {
  const fs::path folder = target.parent_path() / (target.filename().string() + ".building");
  fs::remove_all(folder);
  fs::create_directories(folder);
  {
    AppDatabase database([folder] { return folder; });
    SQLite::Database& db = database.database();
    db.exec("PRAGMA synchronous = OFF");
    std::mt19937 rng(20241231);
    std::vector<double> cost(kProducts + 1);
    SQLite::Transaction transaction(db);
    SQLite::Statement product(db,
                              "INSERT INTO products (id, code, name, base_unit, stock_base, cost_price) "
                              "VALUES (?, ?, ?, 'pcs', 100, ?)");
    for (int i = 1; i <= kProducts; ++i) {
      cost[i] = 500.0 * (1 + rng() % 100);
      product.reset();
      product.bind(1, i);
      product.bind(2, "P" + std::to_string(100000 + i));
      product.bind(3, "Produk Toko " + std::to_string(i));
      product.bind(4, cost[i]);
      product.exec();
    }
    SQLite::Statement customer(db, "INSERT INTO customers (id, name) VALUES (?, ?)");
    for (int i = 1; i <= kCustomers; ++i) {
      customer.reset();
      customer.bind(1, i);
      customer.bind(2, "Pelanggan " + std::to_string(i));
      customer.exec();
    }
    SQLite::Statement sale(db,
                           "INSERT INTO sales (id, invoice_no, created_at, customer_id, subtotal, discount_value, "
                           "grand_total, pay_amount, change_amount, payment_method, points_earned, note) "
                           "VALUES (?, ?, ?, ?, ?, 0, ?, ?, ?, ?, 0, '')");
    SQLite::Statement line(db,
                           "INSERT INTO sale_items (sale_id, product_id, unit_name, conversion_qty, qty, unit_price, "
                           "discount, subtotal) VALUES (?, ?, 'pcs', 1, ?, ?, 0, ?)");
    for (int i = 1; i <= kSales; ++i) {
      double subtotal = 0;
      for (int l = 0; l < kLinesPerSale; ++l) {
        const int p = 1 + static_cast<int>(rng() % kProducts);
        const double qty = 1 + rng() % 5;
        const double price = cost[p] * 1.2;
        line.reset();
        line.bind(1, i);
        line.bind(2, p);
        line.bind(3, qty);
        line.bind(4, price);
        line.bind(5, qty * price);
        line.exec();
        subtotal += qty * price;
      }
      const bool kasbon = rng() % 10 == 0;
      const LocalDateTime at = saleTime(i, rng);
      sale.reset();
      sale.bind(1, i);
      sale.bind(2, "TRX-" + at.format("yyMMddHHmmss") + "-" + std::to_string(i));
      sale.bind(3, at.toIso());
      if (kasbon || rng() % 3 == 0)
        sale.bind(4, 1 + static_cast<int>(rng() % kCustomers));
      else
        sale.bind(4);
      sale.bind(5, subtotal);
      sale.bind(6, subtotal);
      sale.bind(7, kasbon ? 0.0 : subtotal + 5000);
      sale.bind(8, kasbon ? 0.0 : 5000.0);
      sale.bind(9, kasbon ? "KASBON" : "TUNAI");
      sale.exec();
    }
    transaction.commit();
  }
  fs::rename(folder / kDatabaseFileName, target);
  fs::remove_all(folder);
}

struct Stats {
  double median;
  double max;
};

Stats summarise(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return {values[values.size() / 2], values.back()};
}

// Runs `choose`, which starts a load on the screen it returns, and waits for
// it; returns the milliseconds until the screen has shown the result (its
// repaint included), and the longest stretch the event loop went without
// running meanwhile (how long the window could not repaint).
std::pair<double, double> timeLoad(const std::function<ReportScreen*()>& choose) {
  QElapsedTimer gap;
  double longestGap = 0;
  QTimer beat;
  beat.setInterval(5);
  QObject::connect(&beat, &QTimer::timeout, [&] {
    longestGap = std::max(longestGap, gap.nsecsElapsed() / 1e6);
    gap.restart();
  });
  QElapsedTimer t;
  t.start();
  gap.start();
  beat.start();
  ReportScreen* screen = choose();
  // Waits in an event loop as the application does (no busy polling that
  // would take a core from the load).
  QEventLoop wait;
  const auto connection = QObject::connect(screen, &ReportScreen::loadFinished, &wait, &QEventLoop::quit);
  QTimer::singleShot(60000, &wait, &QEventLoop::quit);
  wait.exec();
  screen->window()->repaint();
  const double ms = t.nsecsElapsed() / 1e6;
  beat.stop();
  QObject::disconnect(connection);
  return {ms, longestGap};
}

// The same questions asked of the service alone, on a thread of its own as
// the screen asks them: how much of the screen's time is the reading itself.
double timeServiceRead(const LocalDateTime& start) {
  ReportSummary summary;
  std::vector<SaleHistoryModel> sales;
  QElapsedTimer t;
  t.start();
  std::unique_ptr<QThread> reader(QThread::create([&] {
    summary = ReportService::instance().getReportSummary(start, LocalDateTime{2024, 12, 31});
    sales = ReportService::instance().getSalesHistory(start, LocalDateTime{2024, 12, 31}, kPaymentFilterAll);
  }));
  reader->start();
  reader->wait();
  return t.nsecsElapsed() / 1e6;
}

void print(const char* what, const std::vector<double>& values, size_t rows) {
  const Stats s = summarise(values);
  std::printf("%-44s %6zu rows: median %7.0f ms, max %7.0f ms\n", what, rows, s.median, s.max);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  dagamo::test::TempDir home;
  home.useAsHome();
  dagamo::test::initUiTestEnvironment();

  const fs::path cache = cachePath();
  if (!fs::exists(cache)) {
    QElapsedTimer build;
    build.start();
    buildDatabase(cache);
    std::printf("built %s in %.1f s\n", cache.string().c_str(), build.elapsed() / 1000.0);
  }
  fs::copy_file(cache, applicationSupportFolder() / kDatabaseFileName, fs::copy_options::overwrite_existing);
  std::printf("database: %d sales with %d lines each over 2024, %d products; today is 31 Dec 2024\n", kSales,
              kLinesPerSale, kProducts);

  setClockForTesting([] { return LocalDateTime{2024, 12, 31, 18, 0}; });
  QWidget window;
  window.resize(1280, 720);
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) std::fprintf(stderr, "window not exposed\n");

  // Each step is followed by the same read on a bare thread, so that both
  // meet the same load of the machine.
  std::vector<double> opens, years, yearGaps, months, kasbons, serviceYears, serviceMonths;
  size_t openRows = 0, yearRows = 0, monthRows = 0, kasbonRows = 0;
  std::unique_ptr<ReportScreen> screen;
  for (int r = 0; r < repetitions; ++r) {
    screen.reset();
    opens.push_back(timeLoad([&] {
                      screen = std::make_unique<ReportScreen>(&window);
                      layout->addWidget(screen.get());
                      return screen.get();
                    }).first);
    openRows = screen->sales().size();

    const auto [year, gap] = timeLoad([&] {
      screen->_applyCustomRange(LocalDateTime{2024, 1, 1}, LocalDateTime{2024, 12, 31});
      return screen.get();
    });
    years.push_back(year);
    yearGaps.push_back(gap);
    yearRows = screen->sales().size();
    serviceYears.push_back(timeServiceRead(LocalDateTime{2024, 1, 1}));

    kasbons.push_back(timeLoad([&] {
                        QTest::mouseClick(screen->filterChip("KASBON"), Qt::LeftButton);
                        return screen.get();
                      }).first);
    kasbonRows = screen->sales().size();
    timeLoad([&] {
      QTest::mouseClick(screen->filterChip("ALL"), Qt::LeftButton);
      return screen.get();
    });

    months.push_back(timeLoad([&] {
                       QTest::mouseClick(screen->presetChoice()->button(2), Qt::LeftButton);
                       return screen.get();
                     }).first);
    monthRows = screen->sales().size();
    serviceMonths.push_back(timeServiceRead(LocalDateTime{2024, 12, 1}));
  }
  print("open on \"Hari Ini\"", opens, openRows);
  print("custom range over the year: cards + list", years, yearRows);
  std::printf("  longest the window went without painting while the year loaded: median %.0f ms, max %.0f ms\n",
              summarise(yearGaps).median, summarise(yearGaps).max);
  print("chip \"Kasbon\" on the year", kasbons, kasbonRows);
  print("\"Bulan Ini\" (December)", months, monthRows);
  print("  service alone, year: summary + history", serviceYears, yearRows);
  print("  service alone, December: summary + history", serviceMonths, monthRows);

  // Scrolling the year's 100,000 rows: paint time per step, by the scroll bar
  // (40 jumps across the list) and by PageDown (200 pages).
  timeLoad([&] {
    screen->_applyCustomRange(LocalDateTime{2024, 1, 1}, LocalDateTime{2024, 12, 31});
    return screen.get();
  });
  RecordTableView* table = screen->salesTable();
  QScrollBar* bar = table->verticalScrollBar();
  std::vector<double> jumps;
  for (int i = 0; i <= 40; ++i) {
    QElapsedTimer t;
    t.start();
    bar->setValue(bar->maximum() * i / 40);
    table->viewport()->repaint();
    jumps.push_back(t.nsecsElapsed() / 1e6);
  }
  table->setFocus();
  table->setCurrentRow(0);
  std::vector<double> pages;
  for (int i = 0; i < 200; ++i) {
    QElapsedTimer t;
    t.start();
    QTest::keyClick(table, Qt::Key_PageDown);
    table->viewport()->repaint();
    pages.push_back(t.nsecsElapsed() / 1e6);
  }
  std::printf("scrolling %zu rows, jump by the scroll bar + repaint: median %.1f ms, max %.1f ms\n",
              screen->sales().size(), summarise(jumps).median, summarise(jumps).max);
  std::printf("scrolling %zu rows, PageDown + repaint: median %.1f ms, max %.1f ms (row %d reached)\n",
              screen->sales().size(), summarise(pages).median, summarise(pages).max, table->currentRow());
  screen.reset();
  setClockForTesting(nullptr);
  return 0;
}

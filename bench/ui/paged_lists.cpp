// Timed runs of the lists that read the catalogue a page at a time, on the
// benchmark's shop file: the cashier's suggestions, the purchase screen's
// product picker and Stok, each for a text that matches every product (the
// letter "P" that starts every code), and the next page as a list is scrolled to its end.
//
//  - suggestions: from the end of the typing pause to the list painted;
//  - a key typed while the search of the keys before it runs: how long the
//    UI thread takes to handle it (the keystroke's own delay);
//  - Stok: from the menu click to its figures and first rows painted, and
//    from Enter on a search to the same;
//  - a next page: from the scroll to the end to the rows added;
//  - the process's memory (resident and peak) after each step.
//
// The file is a copy of the benchmark database (DAGAMO_BENCH_DB, default
// <temp>/dagamo_bench_cache.db, or dagamo_bench_cache_x4.db with
// DAGAMO_BENCH_SCALE=4; build it with build/bench/dagamo_bench first).
//
// Run: [DAGAMO_BENCH_SCALE=4] build/bench/ui/paged_lists [repetitions]   (offscreen by default)

#include <unistd.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/database/app_database.h"
#include "core/widgets/latest_query.h"
#include "core/widgets/record_table_view.h"
#include "core/widgets/search_field.h"
#include "features/inventory/widgets/product_picker.h"
#include "features/inventory/widgets/search_suggestions.h"
#include "features/pos/screens/pos_screen.h"
#include "features/purchases/screens/purchase_screen.h"
#include "features/shell/screens/pos_shell_screen.h"
#include "features/stock/screens/stock_screen.h"
#include "features/stock/widgets/summary_card.h"
#include "process_memory.h"
#include "support/temp_dir.h"
#include "support/ui_support.h"

namespace fs = std::filesystem;
using namespace dagamo;

namespace {

// Every product's code starts with it.
const QString kEveryProduct = QStringLiteral("P");
// In the names of nearly every product.
const QString kMostNames = QStringLiteral("a");
// The cashier's pause before suggestions are read (pos_workspace.cpp).
constexpr double kCashierPauseMs = 150;

struct Stats {
  double median = 0;
  double max = 0;
};

Stats summarise(std::vector<double> values) {
  if (values.empty()) return {};
  std::sort(values.begin(), values.end());
  return {values[values.size() / 2], values.back()};
}

using bench::memoryMb;

// Whether a read of the screen still runs.
bool loading(QObject* screen) {
  for (const LatestQueryBase* load : screen->findChildren<LatestQueryBase*>())
    if (load->isBusy()) return true;
  return false;
}

bool waitUntil(const std::function<bool()>& done, int timeoutMs = 60000) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  }
  return true;
}

void report(const std::string& what, const std::vector<double>& times, const std::string& unit = "ms") {
  const Stats s = summarise(times);
  std::printf("%-70s median %7.1f %s, max %7.1f %s (%zu runs)   memory %4.0f MB (peak %4.0f MB)\n", what.c_str(),
              s.median, unit.c_str(), s.max, unit.c_str(), times.size(), memoryMb("VmRSS"), memoryMb("VmHWM"));
  std::fflush(stdout);
}

// Types `text` into the field key by key, each key after the search of the
// one before it has begun, and returns how long each key kept the UI thread.
std::vector<double> keyDelays(QLineEdit* field, const QString& text, int pauseMs) {
  std::vector<double> delays;
  for (const QChar c : text) {
    QElapsedTimer t;
    t.start();
    QTest::keyClick(field, c.toLatin1());
    delays.push_back(t.nsecsElapsed() / 1e6);
    QTest::qWait(pauseMs + 20);
  }
  return delays;
}

// From the end of the typing pause to the suggestion list open and painted.
double timeSuggestions(QLineEdit* field, SuggestionPopup* popup, double pauseMs, const QString& text) {
  field->clear();
  popup->hidePopup();
  QTest::keyClicks(field, text.chopped(1));
  QElapsedTimer t;
  t.start();
  QTest::keyClick(field, text.back().toLatin1());
  if (!waitUntil([popup] { return popup->isOpen(); }, 30000)) std::fprintf(stderr, "the list did not open\n");
  popup->listView()->viewport()->repaint();
  return t.nsecsElapsed() / 1e6 - pauseMs;
}

// Scrolls the list to its end `pages` times: the time each next page took to arrive.
std::vector<double> timeNextPages(QAbstractItemView* view, const std::function<bool()>& busy, int pages) {
  std::vector<double> times;
  for (int p = 0; p < pages; ++p) {
    const int before = view->model()->rowCount();
    QElapsedTimer t;
    t.start();
    view->scrollToBottom();
    if (!waitUntil([&] { return view->model()->rowCount() > before && !busy(); }, 30000)) break;
    view->viewport()->repaint();
    times.push_back(t.nsecsElapsed() / 1e6);
  }
  return times;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  const bool large = qEnvironmentVariable("DAGAMO_BENCH_SCALE") == "4";
  const QByteArray chosen = qgetenv("DAGAMO_BENCH_DB");
  const fs::path source = !chosen.isEmpty() ? fs::path(chosen.toStdString())
                          : large           ? fs::temp_directory_path() / "dagamo_bench_cache_x4.db"
                                            : fs::temp_directory_path() / "dagamo_bench_cache.db";
  if (!fs::exists(source)) {
    std::fprintf(stderr, "no benchmark database at %s\n", source.string().c_str());
    return 1;
  }
  test::TempDir home;
  home.useAsHome();
  QApplication app(argc, argv);
  test::initUiTestEnvironment();
  const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;

  const fs::path file = AppDatabase::instance().databaseFile();
  fs::create_directories(file.parent_path());
  fs::copy_file(source, file, fs::copy_options::overwrite_existing);
  ::sync();
  const auto products = AppDatabase::instance().database().execAndGet("SELECT COUNT(*) FROM products").getInt64();
  std::printf("file: %s (%lld products, %.0f MB)\n", source.string().c_str(), static_cast<long long>(products),
              fs::file_size(file) / 1e6);

  PosShellScreen shell;
  shell.resize(1280, 720);
  shell.show();
  if (!QTest::qWaitForWindowActive(&shell)) std::fprintf(stderr, "window not active\n");
  QTest::qWait(200);  // start-up tasks
  const std::string all = " (\"" + kEveryProduct.toStdString() + "\", every product)";
  const std::string most = " (\"" + kMostNames.toStdString() + "\", most names)";

  // ---- The cashier -------------------------------------------------------------
  PosScreen* pos = shell.posScreen();
  QLineEdit* search = pos->searchInput();
  search->setFocus();
  std::vector<double> opens, openNames;
  for (int r = 0; r < repetitions; ++r) {
    openNames.push_back(timeSuggestions(search, pos->suggestions(), kCashierPauseMs, kMostNames));
    opens.push_back(timeSuggestions(search, pos->suggestions(), kCashierPauseMs, kEveryProduct));
  }
  report("cashier: suggestions open" + all + ", after the pause", opens);
  report("cashier: suggestions open" + most + ", after the pause", openNames);
  report("cashier: next page of suggestions as the list scrolls to its end",
         timeNextPages(
             pos->suggestions()->listView(), [pos] { return pos->suggestions()->isReadingPage(); }, repetitions));
  std::vector<double> keys;
  for (int r = 0; r < 3; ++r) {
    search->clear();
    pos->suggestions()->hidePopup();
    const auto delays = keyDelays(search, kEveryProduct + "00", static_cast<int>(kCashierPauseMs));
    keys.insert(keys.end(), delays.begin(), delays.end());
  }
  report("cashier: a key typed while the search before it runs, its own delay", keys);
  search->clear();
  pos->suggestions()->hidePopup();

  // ---- Stok ----------------------------------------------------------------------
  std::vector<double> stockOpens, stockSearches, stockPages;
  for (int r = 0; r < repetitions; ++r) {
    shell.onMenuSelected(0);
    QTest::qWait(20);
    QElapsedTimer t;
    t.start();
    shell.onMenuSelected(2);
    auto* stock = qobject_cast<StockScreen*>(shell.activeScreen());
    if (!stock) return 1;
    test::waitForLoads(stock, 120000);
    stock->productTable()->viewport()->repaint();
    stockOpens.push_back(t.nsecsElapsed() / 1e6);

    stock->searchField()->setText(kEveryProduct);
    t.restart();
    stock->searchField()->searchNow();
    test::waitForLoads(stock, 120000);
    stock->productTable()->viewport()->repaint();
    stockSearches.push_back(t.nsecsElapsed() / 1e6);
    if (r == 0) {
      stockPages = timeNextPages(
          stock->productTable(), [stock] { return loading(stock); }, repetitions);
      std::printf("Stok figures: %s | %s | %s | %s; %d rows read\n", qPrintable(stock->summaryCard(0)->value()),
                  qPrintable(stock->summaryCard(1)->value()), qPrintable(stock->summaryCard(2)->value()),
                  qPrintable(stock->summaryCard(3)->value()), stock->productTable()->model()->rowCount());
    }
  }
  report("Stok: menu click -> figures and first rows painted", stockOpens);
  report("Stok: a search" + all + " -> figures and first rows painted", stockSearches);
  report("Stok: next page as the list scrolls to its end", stockPages);

  // ---- The purchase picker ----------------------------------------------------------
  shell.onMenuSelected(3);
  auto* purchases = qobject_cast<PurchaseScreen*>(shell.activeScreen());
  if (!purchases) return 1;
  test::waitForLoads(purchases, 120000);
  ProductPicker* picker = purchases->productPicker();
  QLineEdit* field = picker->searchField()->lineEdit();
  field->setFocus();
  std::vector<double> picks, pickNames;
  for (int r = 0; r < repetitions; ++r) {
    pickNames.push_back(timeSuggestions(field, picker->popup(), SearchField::kPauseMs, kMostNames));
    picks.push_back(timeSuggestions(field, picker->popup(), SearchField::kPauseMs, kEveryProduct));
  }
  report("purchase picker: suggestions open" + all + ", after the pause", picks);
  report("purchase picker: suggestions open" + most + ", after the pause", pickNames);
  report("purchase picker: next page as the list scrolls to its end",
         timeNextPages(
             picker->popup()->listView(), [picker] { return picker->popup()->isReadingPage(); }, repetitions));

  // ---- Every screen once, as start_and_memory does -------------------------------
  for (int i = 0; i < PosShellScreen::menuItems().size(); ++i) {
    shell.onMenuSelected(i);
    QTest::qWait(50);
    test::waitForLoads(shell.activeScreen(), 120000);
  }
  shell.onMenuSelected(0);
  QTest::qWait(100);
  std::printf("after every screen: memory %.0f MB (peak %.0f MB)\n", memoryMb("VmRSS"), memoryMb("VmHWM"));
  return 0;
}

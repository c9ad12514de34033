// Start and memory of the whole program on a big shop's file: from the start
// of main() to the cashier screen shown with the search field ready, then
// every screen of the menu visited in turn and a five-year report opened,
// with the process's memory (resident now and at its peak) after each step.
//
// The file is a copy of the benchmark database (DAGAMO_BENCH_DB, default
// <temp>/dagamo_bench_cache_x4.db: build it with
// DAGAMO_BENCH_SCALE=4 build/bench/dagamo_bench first). The copy is opened
// once before the timed start (as a shop's file was opened the day before),
// so the start does not include the one-time upgrade of an older file; Qt's
// own start (QApplication) is shown on its own line.
//
// Run: build/bench/ui/start_and_memory [--start-only]   (offscreen by default)

#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/database/app_database.h"
#include "dagamo_app.h"
#include "features/pos/screens/pos_screen.h"
#include "features/reports/screens/report_screen.h"
#include "features/shell/screens/pos_shell_screen.h"
#include "process_memory.h"
#include "support/temp_dir.h"
#include "support/ui_support.h"

namespace fs = std::filesystem;
using namespace dagamo;

namespace {

using bench::memoryMb;

void waitUntil(const std::function<bool()>& done, int timeoutMs = 60000) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < timeoutMs) QTest::qWait(5);
}

void report(const char* step, double ms) {
  std::printf("%-44s %8.0f ms   memory %6.0f MB (peak %6.0f MB)\n", step, ms, memoryMb("VmRSS"), memoryMb("VmHWM"));
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");

  // The shop's file, in place before anything starts.
  const QByteArray chosen = qgetenv("DAGAMO_BENCH_DB");
  const fs::path source =
      chosen.isEmpty() ? fs::temp_directory_path() / "dagamo_bench_cache_x4.db" : fs::path(chosen.toStdString());
  if (!fs::exists(source)) {
    std::fprintf(stderr, "no benchmark database at %s\n", source.string().c_str());
    return 1;
  }
  test::TempDir home;
  home.useAsHome();
  QElapsedTimer qtTimer;
  qtTimer.start();
  QApplication app(argc, argv);
  test::initUiTestEnvironment();
  const double qtStart = static_cast<double>(qtTimer.elapsed());
  // The file goes where the program looks for it (known once Qt runs).
  const fs::path file = AppDatabase::instance().databaseFile();
  fs::create_directories(file.parent_path());
  fs::copy_file(source, file, fs::copy_options::overwrite_existing);
  {
    AppDatabase upgrade([folder = file.parent_path()] { return folder; });
    upgrade.database();
  }
  // The copy on disk, as a shop's file is by the next morning: its writing
  // must not be counted as the start's.
  ::sync();
  std::printf("file: %s, %.0f MB\n", file.string().c_str(), fs::file_size(file) / 1e6);
  report("Qt started (QApplication)", qtStart);

  // The start proper: the application's entry, the window, the cashier ready.
  QElapsedTimer startTimer;
  startTimer.start();
  QWidget* root = createDagamoApp();
  if (!root) return 1;
  root->resize(1280, 720);
  root->show();
  auto* shell = root->findChild<PosShellScreen*>();
  if (!shell) return 1;
  waitUntil([&] { return root->isVisible() && shell->posScreen()->searchInput()->hasFocus(); });
  QTest::qWait(0);
  report("start: cashier screen ready", static_cast<double>(startTimer.elapsed()));
  if (argc > 1 && std::string(argv[1]) == "--start-only") return 0;

  // Every screen of the menu, each until its first load ended.
  const auto menu = PosShellScreen::menuItems();
  for (int i = 1; i < menu.size(); ++i) {
    QElapsedTimer t;
    t.start();
    shell->onMenuSelected(i);
    // The screens load their lists after showing, in the background.
    QTest::qWait(50);
    test::waitForLoads(shell->activeScreen(), 120000);
    report(qPrintable(QStringLiteral("visited %1 (%2)")
                          .arg(menu[i].label, QString::fromLatin1(shell->activeScreen()->metaObject()->className()))),
           static_cast<double>(t.elapsed()));
  }

  // Five years on Laporan.
  for (int i = 0; i < menu.size(); ++i) {
    shell->onMenuSelected(i);
    if (auto* reports = qobject_cast<ReportScreen*>(shell->activeScreen())) {
      QElapsedTimer t;
      t.start();
      reports->_applyCustomRange(LocalDateTime{2020, 1, 1}, LocalDateTime{2024, 12, 31});
      waitUntil([&] { return !reports->isLoading(); });
      report("Laporan: five years, figures and first rows", static_cast<double>(t.elapsed()));
      break;
    }
  }
  shell->onMenuSelected(0);
  QTest::qWait(100);
  report("back at Kasir", 0);
  delete root;
  return 0;
}

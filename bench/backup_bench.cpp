// Backup and restore of a big database file: the four-times shop of
// dagamo_bench.cpp (about 300 MB; build it once with DAGAMO_BENCH_SCALE=4),
// or the file named by DAGAMO_BACKUP_BENCH_DB. The cached file is never
// changed: every run works on a copy of it. A plain file copy of the same
// bytes is timed beside them as the disk's own pace, and the cancel of a
// restore in the middle of its integrity check (the longest stage) is timed
// from the raised flag to the return. `bar_still_s` is the longest time the
// progress bar stood still (between two reports, or before the first).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "core/database/app_database.h"
#include "features/settings/services/settings_service.h"

namespace fs = std::filesystem;
using namespace dagamo;

namespace {

fs::path sourceFile() {
  if (const char* env = std::getenv("DAGAMO_BACKUP_BENCH_DB")) return env;
  return fs::temp_directory_path() / "dagamo_bench_cache_x4.db";
}

// A shop folder holding a copy of the big file as its database.
struct BigShop {
  fs::path root = fs::temp_directory_path() / "dagamo-bench-backup";
  fs::path data = root / "data";
  fs::path backups = root / "backups";

  bool prepare(benchmark::State& state) {
    if (!fs::exists(sourceFile())) {
      state.SkipWithError("no big database: run dagamo_bench once with DAGAMO_BENCH_SCALE=4");
      return false;
    }
    fs::remove_all(root);
    fs::create_directories(data);
    fs::create_directories(backups);
    fs::copy_file(sourceFile(), data / kDatabaseFileName);
    return true;
  }
  ~BigShop() {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
  // The big file's size as it was cached (opening it adds the indexes it lacks).
  static double megabytes() { return static_cast<double>(fs::file_size(sourceFile())) / (1 << 20); }
};

// Records the longest wait between two progress reports of one call.
struct BarWatch {
  std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
  double longest = 0;
  CopyProgress progress() {
    return [this](double) {
      const auto now = std::chrono::steady_clock::now();
      longest = std::max(longest, std::chrono::duration<double>(now - last).count());
      last = now;
    };
  }
};

void BM_PlainCopy(benchmark::State& state) {
  BigShop shop;
  if (!shop.prepare(state)) return;
  for (auto _ : state)
    fs::copy_file(shop.data / kDatabaseFileName, shop.backups / "salinan.db", fs::copy_options::overwrite_existing);
  state.counters["MB"] = shop.megabytes();
}
BENCHMARK(BM_PlainCopy)
    ->Name("backup/plain file copy (the disk's pace)")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(2);

void BM_Backup(benchmark::State& state) {
  BigShop shop;
  if (!shop.prepare(state)) return;
  AppDatabase database([&] { return shop.data; });
  database.database();  // opened (and its indexes checked) before the clock runs
  SettingsService settings(database, [&] { return shop.root; });
  double still = 0;
  for (auto _ : state) {
    BarWatch bar;
    settings.backupDatabase(shop.backups.string(), bar.progress());
    still = std::max(still, bar.longest);
    state.PauseTiming();
    for (const auto& entry : fs::directory_iterator(shop.backups)) fs::remove(entry.path());
    state.ResumeTiming();
  }
  state.counters["MB"] = shop.megabytes();
  state.counters["bar_still_s"] = still;
}
BENCHMARK(BM_Backup)->Name("backup/backupDatabase")->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(2);

void BM_Restore(benchmark::State& state) {
  BigShop shop;
  if (!shop.prepare(state)) return;
  const fs::path chosen = shop.backups / "backup_dagamo_besar.db";
  fs::copy_file(shop.data / kDatabaseFileName, chosen);
  double still = 0;
  for (auto _ : state) {
    state.PauseTiming();
    {
      AppDatabase database([&] { return shop.data; });
      database.database();
      SettingsService settings(database, [&] { return shop.root; });
      state.ResumeTiming();
      BarWatch bar;
      settings.restoreDatabaseFromFile(chosen.string(), bar.progress());
      state.PauseTiming();
      still = std::max(still, bar.longest);
    }
    state.ResumeTiming();
  }
  state.counters["MB"] = shop.megabytes();
  state.counters["bar_still_s"] = still;
}
BENCHMARK(BM_Restore)
    ->Name("backup/restoreDatabaseFromFile")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(2);

// From the raised flag to the return of a cancelled restore: at the middle
// of its bar (inside the integrity check, between two of its steps), and a
// few seconds after its staged copy (in the check's first step, which checks
// the structure of every table at once and only a watcher can interrupt).
void BM_CancelRestore(benchmark::State& state, bool early) {
  BigShop shop;
  if (!shop.prepare(state)) return;
  const fs::path chosen = shop.backups / "backup_dagamo_besar.db";
  fs::copy_file(shop.data / kDatabaseFileName, chosen);
  AppDatabase database([&] { return shop.data; });
  database.database();
  SettingsService settings(database, [&] { return shop.root; });
  double latencyMs = 0;
  double cancelledAt = 0;
  for (auto _ : state) {
    std::atomic<bool> cancel{false};
    std::atomic<std::chrono::steady_clock::time_point> raised{};
    std::atomic<double> lastReport{0};
    std::thread timer;
    const auto raise = [&] {
      raised = std::chrono::steady_clock::now();
      cancelledAt = lastReport;
      cancel = true;
    };
    try {
      settings.restoreDatabaseFromFile(
          chosen.string(),
          [&](double done) {
            lastReport = done;
            if (early && done >= 0.05 && !timer.joinable())
              timer = std::thread([&raise] {
                std::this_thread::sleep_for(std::chrono::seconds(4));
                raise();
              });
            if (!early && done >= 0.5 && !cancel) raise();
          },
          &cancel);
      state.SkipWithError("the restore was not cancelled");
    } catch (const CopyCancelled&) {
      latencyMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - raised.load()).count();
    }
    if (timer.joinable()) timer.join();
  }
  state.counters["cancel_ms"] = latencyMs;
  state.counters["bar_at_cancel"] = cancelledAt;  // the last report before the flag rose
}
BENCHMARK_CAPTURE(BM_CancelRestore, mid, false)
    ->Name("backup/restore cancelled mid-check")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_CancelRestore, early, true)
    ->Name("backup/restore cancelled 4 s after its staged copy began")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

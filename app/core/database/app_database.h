#pragma once
// AppDatabase: finds dagamo_pos.db, opens it once, creates the first-open
// tables of a new file and hands the one shared connection to every service.

#include <SQLiteCpp/SQLiteCpp.h>

#include <bitset>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>

#include "core/database/schema.h"

namespace dagamo {

inline constexpr const char* kDatabaseFileName = "dagamo_pos.db";
inline constexpr int kSchemaVersion = 1;
// How long a statement waits for another connection's lock before it fails with SQLITE_BUSY.
inline constexpr int kBusyTimeoutMs = 5000;
// After this long a wait is told to the busy listener, so the window can say it is waiting.
inline constexpr int kBusyNoticeAfterMs = 300;

// Told, on the thread that waits, while a statement waits for another
// program's lock: the milliseconds waited so far, first after
// kBusyNoticeAfterMs and then about every 100 ms until the lock is free or
// the wait gives up. It must not use the database (the statement is still
// running), and it is not called again while it runs.
using BusyListener = std::function<void(int waitedMs)>;

// A restore writes the chosen file beside the database file under this
// suffix before it takes the database's name.
inline constexpr const char* kRestoreStagedSuffix = ".restore";

// Removes the temporary files a restore that never finished (the program was
// killed, the power went) left beside the database file: its staged copy and
// the temporary files of earlier versions of the restore, each as big as the
// data. Nothing else would ever remove them. Never throws.
void removeInterruptedRestoreFiles(const std::filesystem::path& databaseFile);

class AppDatabase {
 public:
  using FolderProvider = std::function<std::filesystem::path()>;

  // The folder provider is asked at every open; by default the per-user
  // application-support folder.
  explicit AppDatabase(FolderProvider folder = {});
  ~AppDatabase();
  AppDatabase(const AppDatabase&) = delete;
  AppDatabase& operator=(const AppDatabase&) = delete;

  // The process-wide holder the application uses.
  static AppDatabase& instance();

  // The open connection; the first call opens the file. A failed open is not
  // kept: the next call tries again. After close() every call throws. An open
  // that fails throws SQLite::Exception with SQLite's result code and a text
  // that ends with the file's path.
  SQLite::Database& database();

  // The database path (folder + file name), without opening or checking it.
  std::filesystem::path databaseFile() const;

  bool isOpen() const { return db_ != nullptr; }
  bool isClosed() const { return closed_; }
  // Closes the connection for the rest of the process (used by restore).
  // Background reads running on it (under a ReadCancellation) are stopped
  // and waited for first; never call it from inside one.
  void close();

  // Makes a table that is created on demand (CREATE TABLE IF NOT EXISTS) the
  // first time a service asks for it on this connection; later calls cost
  // nothing. Opens the connection like database().
  void ensureTable(Table table);

  // Who hears about long waits for a lock (see BusyListener); empty: nobody.
  void setBusyListener(BusyListener listener) { busyListener_ = std::move(listener); }

  // The six CREATE TABLE statements of a new file, in order.
  static void createTables(SQLite::Database& db, int version);
  // The indexes of openIndexes() a file lacks, on every open.
  static void createIndexes(SQLite::Database& db);
  // The table of each day's sales figures (see kSaleDaysSql): made and
  // filled where the file lacks it, its triggers made sure of on every open.
  static void createSaleDays(SQLite::Database& db);

 private:
  std::unique_ptr<SQLite::Database> initDB();
  static void fillSaleDays(SQLite::Database& db);
  static int onBusy(void* self, int attempt);

  BusyListener busyListener_;
  bool inBusyListener_ = false;
  std::chrono::steady_clock::time_point busySince_;
  std::chrono::steady_clock::time_point lastBusyNotice_;

  FolderProvider folder_;
  std::unique_ptr<SQLite::Database> db_;
  bool closed_ = false;
  std::bitset<32> ensured_;  // by Table, for the open connection
};

// Runs `work` inside one transaction: committed when it returns, rolled back
// when it throws.
template <typename Work>
auto inTransaction(SQLite::Database& db, Work&& work) -> decltype(work()) {
  SQLite::Transaction transaction(db);
  if constexpr (std::is_void_v<decltype(work())>) {
    work();
    transaction.commit();
  } else {
    auto result = work();
    transaction.commit();
    return result;
  }
}

}  // namespace dagamo

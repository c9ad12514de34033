#include "features/settings/services/settings_service.h"

#include <SQLiteCpp/Backup.h>
#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "core/database/row.h"
#include "core/platform/durable_file.h"
#include "core/platform/user_folders.h"
#include "core/utils/app_error.h"
#include "core/utils/date_time.h"
#include "core/utils/text.h"

namespace fs = std::filesystem;

namespace dagamo {

SettingsService::SettingsService(AppDatabase& database, FolderProvider documents)
    : database_(database), documents_(std::move(documents)) {
  if (!documents_) documents_ = documentsFolder;
}

SettingsService& SettingsService::instance() {
  static SettingsService service(AppDatabase::instance());
  return service;
}

StoreSettingsModel SettingsService::loadSettings() {
  database_.ensureTable(Table::AppSettings);
  auto& db = database_.database();
  std::map<std::string, std::string> values;
  SQLite::Statement query(db, "SELECT setting_key, setting_value FROM app_settings");
  while (query.executeStep()) values[query.getColumn(0).getString()] = query.getColumn(1).getString();
  current_ = StoreSettingsModel::fromMap(values);
  return current_;
}

void SettingsService::saveSettings(const StoreSettingsModel& model) {
  database_.ensureTable(Table::AppSettings);
  auto& db = database_.database();
  inTransaction(db, [&] {
    for (const char* key : StoreSettingsModel::kKeys)
      insertOrReplaceRow(db, "app_settings", {{"setting_key", key}, {"setting_value", model.valueOf(key)}});
  });
  current_ = model;
}

fs::path SettingsService::getDatabaseFile() const { return database_.databaseFile(); }

namespace {

constexpr const char* kBackupPrefix = "backup_dagamo_";
constexpr const char* kSafetySuffix = ".before_restore.bak";
constexpr const char* kPartSuffix = ".part";

fs::path partFileOf(const fs::path& target) {
  fs::path temporary = target;
  temporary += kPartSuffix;
  return temporary;
}

[[noreturn]] void failSqlite(const char* what, int code) { throw SQLite::Exception(what, code); }

[[noreturn]] void failFile(const char* what, const fs::path& path, int error) {
  throw fs::filesystem_error(what, path, std::error_code(error != 0 ? error : EIO, std::generic_category()));
}

// The progress of one backup or restore over its phases (copying, checking,
// ...): each phase owns a share of the bar, the bar never goes back, and the
// cancel flag is read between steps.
class CopySteps {
 public:
  CopySteps(const CopyProgress& progress, const std::atomic<bool>* cancel, std::string cancelledText)
      : progress_(progress), cancel_(cancel), cancelledText_(std::move(cancelledText)) {}

  bool cancellable() const { return cancel_ != nullptr; }
  bool cancelled() const { return cancel_ && cancel_->load(); }
  void stopIfCancelled() const {
    if (cancelled()) throw CopyCancelled(cancelledText_);
  }
  // The next phase runs from where the last one ended up to `end` of the whole.
  void beginPhase(double end) {
    start_ = end_;
    end_ = std::max(start_, std::min(end, 1.0));
  }
  // How far the current phase is, from 0 to 1.
  void report(double fraction) {
    const double done = start_ + (end_ - start_) * std::clamp(fraction, 0.0, 1.0);
    if (done <= last_) return;
    last_ = done;
    if (progress_) progress_(done);
  }
  void finish() {
    start_ = end_ = 1.0;
    report(1.0);
  }

 private:
  const CopyProgress& progress_;
  const std::atomic<bool>* cancel_;
  std::string cancelledText_;
  double start_ = 0;
  double end_ = 0;
  double last_ = 0;
};

// SQLite never stores data in the page at 1 GiB: its locks live there, and on
// Windows another program's lock on those bytes makes a read of them fail.
constexpr sqlite3_int64 kLockBytePage = 0x40000000;

// Writes the main database file's bytes to `to`, read through SQLite's own
// open file: a second descriptor of the file, once closed, would drop the
// locks this process holds on it (POSIX), and on Windows it could not share
// the file with SQLite's writers. The caller holds a read transaction.
void writeDatabaseBytes(SQLite::Database& db, const fs::path& to, CopySteps& steps) {
  sqlite3_file* file = nullptr;
  if (sqlite3_file_control(db.getHandle(), "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
      !file->pMethods)
    failSqlite("Berkas database tidak dapat dibaca", SQLITE_CANTOPEN);
  sqlite3_int64 size = 0;
  if (const int rc = file->pMethods->xFileSize(file, &size); rc != SQLITE_OK)
    failSqlite("Ukuran berkas database tidak dapat dibaca", rc);
  const int pageSize = db.execAndGet("PRAGMA page_size").getInt();

  // A C stream, not an ofstream: a failed write must say why (a full disk),
  // and only errno after fwrite/fclose does.
#ifdef _WIN32
  std::FILE* out = _wfopen(to.c_str(), L"wb");
#else
  std::FILE* out = std::fopen(to.c_str(), "wb");
#endif
  if (!out) failFile("Tidak dapat membuat file", to, errno);
  const auto closeAfter = [&](bool failed, int error) {
    const bool closeFailed = std::fclose(out) != 0;
    const int closeError = errno;
    if (failed) failFile("Gagal menulis file", to, error);
    if (closeFailed) failFile("Gagal menulis file", to, closeError);
  };
  std::vector<char> buffer(1 << 20);  // the lock-byte page starts a chunk
  for (sqlite3_int64 offset = 0; offset < size;) {
    if (steps.cancelled()) {
      std::fclose(out);
      steps.stopIfCancelled();
    }
    const int length =
        static_cast<int>(std::min<sqlite3_int64>(static_cast<sqlite3_int64>(buffer.size()), size - offset));
    int skipped = 0;
    if (offset == kLockBytePage) {
      skipped = std::min(pageSize, length);
      std::fill(buffer.begin(), buffer.begin() + skipped, '\0');
    }
    if (skipped < length) {
      const int rc = file->pMethods->xRead(file, buffer.data() + skipped, length - skipped, offset + skipped);
      if (rc != SQLITE_OK) {
        std::fclose(out);
        failSqlite("Berkas database tidak dapat dibaca", rc);
      }
    }
    if (std::fwrite(buffer.data(), 1, static_cast<size_t>(length), out) != static_cast<size_t>(length))
      closeAfter(true, errno);
    offset += length;
    steps.report(static_cast<double>(offset) / static_cast<double>(size));
  }
  closeAfter(false, 0);
}

// Pages an online backup copies per step: about a megabyte at the usual page
// size, short enough that a cancel is noticed at once.
constexpr int kPagesPerStep = 256;

// Runs an online backup from `source` to its end, a few hundred pages at a
// time. One read transaction on the source spans all the steps: the copy is
// one committed state, and a program writing the source meanwhile can
// neither tear it nor make it start over (which a backup whose steps each
// take their own lock does after every foreign commit, so against a busy
// writer it might never end). A writer holding the source makes a step
// answer "busy" after the source's own wait; try again a few times.
void copyAllPages(SQLite::Database& source, SQLite::Backup& backup, CopySteps& steps) {
  SQLite::Transaction reading(source);
  SQLite::Statement firstRead(source, "SELECT 1 FROM sqlite_master LIMIT 1");  // takes the shared lock
  firstRead.executeStep();
  for (int attempt = 0;;) {
    steps.stopIfCancelled();
    const int rc = backup.executeStep(kPagesPerStep);
    if (rc == SQLITE_DONE) {
      steps.report(1.0);
      break;
    }
    if (rc == SQLITE_OK) {
      attempt = 0;
      if (const int total = backup.getTotalPageCount(); total > 0)
        steps.report(1.0 - static_cast<double>(backup.getRemainingPageCount()) / total);
      continue;
    }
    if ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && ++attempt <= 5) continue;
    failSqlite("Salinan database tidak selesai", rc);
  }
  firstRead.reset();
  reading.commit();
}

void removeWithJournals(const fs::path& file) {
  std::error_code ignored;
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) fs::remove(fs::path(file.string() + suffix), ignored);
}

// Writes the open database to `temporary` as one consistent state and
// flushes it to the disk; the caller renames it into place. On any failure,
// a cancel included, the temporary file is removed.
//
// A read transaction is held over the whole copy, so no other connection can
// commit into the file while its bytes are read, and the copy is the file as
// it is. A file in WAL mode (set by another program) keeps recent commits
// outside the main file; it is copied with SQLite's online backup instead.
void writeSnapshot(SQLite::Database& db, const fs::path& temporary, CopySteps& steps) {
  try {
    removeWithJournals(temporary);
    if (toLowerAscii(db.execAndGet("PRAGMA journal_mode").getString()) == "wal") {
      SQLite::Database copy(temporary.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
      {
        SQLite::Backup backup(copy, db);
        copyAllPages(db, backup, steps);
      }
      copy.exec("PRAGMA journal_mode = DELETE");
    } else {
      SQLite::Transaction reading(db);
      SQLite::Statement firstRead(db, "SELECT 1 FROM sqlite_master LIMIT 1");  // takes the shared lock
      firstRead.executeStep();
      writeDatabaseBytes(db, temporary, steps);
      reading.commit();
    }
    steps.stopIfCancelled();
    syncFile(temporary);
  } catch (...) {
    removeWithJournals(temporary);
    throw;
  }
}

// Copies the open database to `target` through a temporary file beside it
// that is flushed to the disk and renamed into place: a failure, a cancel or
// a power cut never leaves a partial file under `target`.
void snapshotDatabase(SQLite::Database& db, const fs::path& target, CopySteps& steps) {
  const fs::path temporary = partFileOf(target);
  writeSnapshot(db, temporary, steps);
  try {
    steps.stopIfCancelled();
    replaceFile(temporary, target);
  } catch (...) {
    removeWithJournals(temporary);
    throw;
  }
}

// Temporary files of earlier backups into this folder that never finished
// (the program was killed or the power went): nobody else will remove them.
void removeStaleBackupParts(const fs::path& folder) {
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(folder, ignored)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(kBackupPrefix, 0) == 0 && name.find(std::string(".db") + kPartSuffix) != std::string::npos)
      fs::remove(entry.path(), ignored);
  }
}

}  // namespace

void copyFileSafely(const fs::path& from, const fs::path& to) {
  const fs::path temporary = partFileOf(to);
  try {
    fs::copy_file(from, temporary, fs::copy_options::overwrite_existing);
    syncFile(temporary);
    replaceFile(temporary, to);
  } catch (...) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    throw;
  }
}

fs::path SettingsService::backupFolderFor(const std::string& customFolder) const {
  const std::string custom = trim(customFolder);
  if (custom.empty()) return documents_() / "Dagamo_Backup";
  fs::path folder(custom);
  // "~" is the home folder, as in a terminal; a folder relative to the
  // program's working folder would land where the owner never looks.
  if (custom == "~" || custom.rfind("~/", 0) == 0 || custom.rfind("~\\", 0) == 0)
    folder = homeFolder() / fs::path(custom.size() > 2 ? custom.substr(2) : std::string());
  if (!folder.is_absolute())
    throw AppError("Tulis lokasi folder backup secara lengkap, misalnya " + (documents_() / "Dagamo_Backup").string() +
                   ", atau kosongkan untuk memakai folder bawaan.");
  return folder.lexically_normal();
}

namespace {

// A backup that cannot be written says why in words the owner can act on,
// with the folder named; other failures pass on with their own text.
[[noreturn]] void failBackup(const fs::path& folder, std::errc cause) {
  if (cause == std::errc::no_space_on_device)
    throw AppError("Disk tujuan backup penuh, backup tidak dibuat (" + folder.string() +
                   "). Kosongkan sebagian ruang disk itu atau pilih folder di disk lain, lalu coba lagi.");
  throw AppError("Folder backup tidak boleh ditulisi, backup tidak dibuat (" + folder.string() +
                 "). Pilih folder lain, misalnya di Dokumen, atau buka kunci tulis flashdisk, lalu coba lagi.");
}

std::optional<std::errc> causeOf(const std::error_code& code) {
  for (std::errc cause : {std::errc::no_space_on_device, std::errc::read_only_file_system, std::errc::permission_denied,
                          std::errc::operation_not_permitted})
    if (code == cause) return cause == std::errc::no_space_on_device ? cause : std::errc::permission_denied;
  return std::nullopt;
}

}  // namespace

std::string SettingsService::backupDatabase(const std::string& customFolder, const CopyProgress& progress,
                                            const std::atomic<bool>* cancel) {
  CopySteps steps(progress, cancel, "Backup dibatalkan.");
  auto& db = database_.database();
  {
    SQLite::Statement checkpoint(db, "PRAGMA wal_checkpoint(FULL);");
    while (checkpoint.executeStep()) {
    }
  }
  const fs::path source = getDatabaseFile();
  if (!fs::exists(source)) throw AppError("File database utama tidak ditemukan.");
  const fs::path folder = backupFolderFor(customFolder);
  try {
    if (!fs::exists(folder)) fs::create_directories(folder);
    removeStaleBackupParts(folder);
    const fs::path target = folder / (kBackupPrefix + LocalDateTime::now().format("yyyyMMdd_HHmmss") + ".db");
    // The flush to the disk after the copy takes a moment of its own.
    steps.beginPhase(0.95);
    snapshotDatabase(db, target, steps);
    steps.finish();
    return target.string();
  } catch (const fs::filesystem_error& error) {
    if (const auto cause = causeOf(error.code())) failBackup(folder, *cause);
    throw;
  } catch (const SQLite::Exception& error) {
    // The copy of a file in WAL mode is written by SQLite.
    switch (error.getErrorCode() & 0xff) {
      case SQLITE_FULL:
        failBackup(folder, std::errc::no_space_on_device);
      case SQLITE_READONLY:
      case SQLITE_CANTOPEN:
      case SQLITE_PERM:
        failBackup(folder, std::errc::permission_denied);
      default:
        throw;
    }
  }
}

namespace {

constexpr const char* kNotRestored = ", jadi tidak dipulihkan. Data yang sekarang tidak diubah.";

// What the integrity check of a file costs beside copying it, for the bar:
// CPU-bound, from 5 copies (the bench's 280 MB file) to over 20 (a 430 MB
// file with more indexes) on the 2-core VM.
constexpr double kCheckWeight = 8;

// The columns a table has in a file made by this program, read from the
// schema module's own statement, so that the check follows the schema.
std::vector<std::string> columnsOf(SQLite::Database& db, const std::string& table) {
  std::vector<std::string> columns;
  SQLite::Statement info(db, "SELECT name FROM pragma_table_info(?)");
  info.bind(1, table);
  while (info.executeStep()) columns.push_back(toLowerAscii(info.getColumn(0).getString()));
  return columns;
}

// Tables the program makes on demand: a file may lack them, but where one
// exists every later read expects its columns.
constexpr Table kOnDemandTables[] = {Table::AppSettings, Table::StockMovements, Table::Purchases, Table::PurchaseItems};

// The integrity check is one statement: SQLite calls watchCheck every
// kCheckOpsPerCall steps of its virtual machine, which moves the bar and
// interrupts the check when the cancel flag is raised. The work grows with
// the file's pages, which gives the bar its estimate: 1,500-1,750 steps a page
// on the bench's shop data (short rows, several indexes), only about 150 on
// long rows with one index. Past four fifths of the estimate the bar slows
// down and keeps creeping towards the end of its share instead of stopping
// dead when the estimate was low; when it was high, the bar jumps ahead at
// the end of the check.
constexpr int kCheckOpsPerCall = 10'000;
constexpr double kCheckOpsPerPage = 1'600;

double checkShareDone(double estimated) {
  if (estimated <= 0.8) return estimated;
  return 0.8 + 0.19 * (1 - std::exp(-(estimated - 0.8) / 0.5));
}

// The check's first step, the structure of every table, runs for seconds on
// a big file without calling the progress handler. While it runs, a watcher
// beside it interrupts the statement as soon as the cancel flag rises
// (sqlite3_interrupt may be called from any thread).
class InterruptOnCancel {
 public:
  InterruptOnCancel(const CopySteps& steps, sqlite3* handle) {
    if (!steps.cancellable()) return;
    watcher_ = std::thread([this, &steps, handle] {
      while (!done_.load()) {
        if (steps.cancelled()) {
          sqlite3_interrupt(handle);
          return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    });
  }
  ~InterruptOnCancel() {
    done_ = true;
    if (watcher_.joinable()) watcher_.join();
  }
  InterruptOnCancel(const InterruptOnCancel&) = delete;
  InterruptOnCancel& operator=(const InterruptOnCancel&) = delete;

 private:
  std::atomic<bool> done_{false};
  std::thread watcher_;
};

struct CheckWatch {
  CopySteps& steps;
  double expectedCalls;
  double calls = 0;
};

int watchCheck(void* context) {
  auto* watch = static_cast<CheckWatch*>(context);
  watch->calls += 1;
  if (watch->expectedCalls > 0) watch->steps.report(checkShareDone(watch->calls / watch->expectedCalls));
  return watch->steps.cancelled() ? 1 : 0;
}

// Refuses, before anything is replaced, a file that SQLite finds damaged
// anywhere (the full integrity check, which also reads every index: the quick
// check passes a file whose index no longer matches its table, and the first
// insert into it then fails), or that lacks a table or a column the program
// reads and writes. A newer version, extra tables and extra columns are
// accepted: the next start reads what it knows.
void checkRestorable(SQLite::Database& candidate, CopySteps& steps) {
  const std::string damaged = std::string("File backup rusak atau tidak lengkap") + kNotRestored;
  std::vector<std::string> tables;
  try {
    {
      CheckWatch watch{steps, candidate.execAndGet("PRAGMA page_count").getInt() * kCheckOpsPerPage / kCheckOpsPerCall};
      sqlite3_progress_handler(candidate.getHandle(), kCheckOpsPerCall, watchCheck, &watch);
      struct Unwatch {
        sqlite3* handle;
        ~Unwatch() { sqlite3_progress_handler(handle, 0, nullptr, nullptr); }
      } unwatch{candidate.getHandle()};
      SQLite::Statement check(candidate, "PRAGMA integrity_check(1)");
      InterruptOnCancel interrupter(steps, candidate.getHandle());
      if (!check.executeStep() || check.getColumn(0).getString() != "ok") throw AppError(damaged);
    }
    steps.stopIfCancelled();
    steps.report(1.0);
    SQLite::Statement names(candidate, "SELECT name FROM sqlite_master WHERE type = 'table'");
    while (names.executeStep()) tables.push_back(toLowerAscii(names.getColumn(0).getString()));
  } catch (const SQLite::Exception&) {
    steps.stopIfCancelled();  // the check was interrupted, not failed
    throw AppError(damaged);
  }
  SQLite::Database reference(":memory:", SQLite::OPEN_READWRITE);
  const auto checkColumns = [&](Table table) {
    const std::vector<std::string> present = columnsOf(candidate, tableName(table));
    for (const std::string& column : columnsOf(reference, tableName(table)))
      if (std::find(present.begin(), present.end(), column) == present.end())
        throw AppError(std::string("File yang dipilih bukan backup data Dagamo yang lengkap (tabel ") +
                       tableName(table) + " tidak punya kolom " + column + ")" + kNotRestored);
  };
  for (Table table : kFirstOpenTables) {
    if (std::find(tables.begin(), tables.end(), tableName(table)) == tables.end())
      throw AppError(std::string("File yang dipilih bukan backup data Dagamo (tabel ") + tableName(table) +
                     " tidak ada)" + kNotRestored);
    reference.exec(firstOpenTableSql(table));
    checkColumns(table);
  }
  for (Table table : kOnDemandTables) {
    if (std::find(tables.begin(), tables.end(), tableName(table)) == tables.end()) continue;
    reference.exec(onDemandTableSql(table));
    checkColumns(table);
  }
}

// Copies the chosen file into `staged` through SQLite's online backup: the
// source is read under its own lock, so a file that another program is
// writing gives one committed state, never a torn mix, and commits still in
// its -wal file are included. The staged copy is one file (no -wal) and is
// flushed to the disk.
void stageCopy(SQLite::Database& source, const fs::path& staged, CopySteps& steps) {
  removeWithJournals(staged);
  {
    SQLite::Database copy(staged.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    {
      SQLite::Backup backup(copy, source);
      copyAllPages(source, backup, steps);
    }
    copy.exec("PRAGMA journal_mode = DELETE");
  }
  steps.stopIfCancelled();
  syncFile(staged);
}

// The name an earlier safety copy moves to, from the time it was made:
// "dagamo_pos.db.before_restore_20251208_140327.bak", with "_2", "_3", ...
// when that name is taken.
fs::path agedSafetyCopyName(const fs::path& safety, const fs::path& live) {
  const auto made = std::chrono::file_clock::to_sys(fs::last_write_time(safety));
  const std::string stem =
      live.filename().string() + ".before_restore_" +
      LocalDateTime::fromSystemTime(std::chrono::time_point_cast<std::chrono::system_clock::duration>(made))
          .format("yyyyMMdd_HHmmss");
  fs::path aged = live.parent_path() / (stem + ".bak");
  for (int n = 2; fs::exists(aged); ++n) aged = live.parent_path() / (stem + "_" + std::to_string(n) + ".bak");
  return aged;
}

}  // namespace

void SettingsService::checkRestoreFile(const std::string& path) const {
  const fs::path chosen = trim(path);
  if (chosen.empty() || !fs::exists(chosen) || fs::is_directory(chosen))
    throw AppError("File backup tidak ditemukan pada lokasi tersebut.");
  std::ifstream in(chosen, std::ios::binary);
  char header[16] = {};
  in.read(header, sizeof header);
  const std::string text(header, static_cast<size_t>(in.gcount()));
  if (text.rfind("SQLite format 3", 0) != 0) throw AppError("File yang dipilih bukan database SQLite yang valid.");
}

void SettingsService::restoreDatabaseFromFile(const std::string& path, const CopyProgress& progress,
                                              const std::atomic<bool>* cancel) {
  CopySteps steps(progress, cancel, "Restore dibatalkan.");
  checkRestoreFile(path);
  const fs::path chosen = trim(path);

  SQLite::Database& db = database_.database();
  const fs::path live = getDatabaseFile();
  removeInterruptedRestoreFiles(live);
  const fs::path safety = fs::path(live.string() + kSafetySuffix);
  const fs::path safetyPart = partFileOf(safety);
  const bool liveExists = fs::exists(live);

  // The bar's shares: the chosen file is copied and then checked (the check
  // costs a few copies' time), the live file is copied once.
  const double chosenBytes = static_cast<double>(fs::file_size(chosen));
  const double liveBytes = liveExists ? static_cast<double>(fs::file_size(live)) : 0.0;
  const double work = std::max(1.0, chosenBytes * (1 + kCheckWeight) + liveBytes);

  // Take the chosen file aside first: it may be the live file itself or the
  // safety copy, both of which are about to be replaced. The staged copy is
  // what gets checked and what becomes the live file.
  const fs::path staged = fs::path(live.string() + kRestoreStagedSuffix);
  std::error_code notTheSame;
  try {
    try {
      steps.beginPhase(chosenBytes / work);
      if (fs::equivalent(chosen, live, notTheSame)) {
        stageCopy(db, staged, steps);
      } else {
        // Read-only: the user's backup is never changed, not even by a
        // checkpoint of its -wal file.
        SQLite::Database source(chosen.string(), SQLite::OPEN_READONLY);
        source.setBusyTimeout(kBusyTimeoutMs);
        stageCopy(source, staged, steps);
      }
    } catch (const SQLite::Exception& error) {
      const int code = error.getErrorCode() & 0xff;
      if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB)
        throw AppError(std::string("File backup rusak atau tidak lengkap") + kNotRestored);
      throw;
    }
    {
      steps.beginPhase(chosenBytes * (1 + kCheckWeight) / work);
      SQLite::Database candidate(staged.string(), SQLite::OPEN_READONLY);
      checkRestorable(candidate, steps);
    }

    // The new safety copy is written beside its name first, so that a cancel
    // or a failure until here leaves the earlier one where it was.
    steps.beginPhase(0.99);
    if (liveExists) writeSnapshot(db, safetyPart, steps);
    steps.stopIfCancelled();

    // From here on the restore runs to its end: a few renames. The newest
    // safety copy keeps its name; earlier ones move aside, so a second
    // restore never destroys the state before the first.
    if (liveExists) {
      if (fs::exists(safety)) fs::rename(safety, agedSafetyCopyName(safety, live));
      replaceFile(safetyPart, safety);
    }
    database_.close();
    // The connection closed cleanly, so any journal left beside the file is
    // stale and must not be replayed onto the restored data.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
      std::error_code ignored;
      fs::remove(fs::path(live.string() + suffix), ignored);
    }
    replaceFile(staged, live);
    steps.finish();
  } catch (...) {
    removeWithJournals(staged);
    removeWithJournals(safetyPart);
    throw;
  }
}

}  // namespace dagamo

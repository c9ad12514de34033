#include "features/settings/services/settings_service.h"

#include <SQLiteCpp/Backup.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <system_error>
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
constexpr const char* kPartSuffix = ".part";

fs::path partFileOf(const fs::path& target) {
  fs::path temporary = target;
  temporary += kPartSuffix;
  return temporary;
}

[[noreturn]] void failSqlite(const char* what, int code) { throw SQLite::Exception(what, code); }

// SQLite never stores data in the page at 1 GiB: its locks live there, and on
// Windows another program's lock on those bytes makes a read of them fail.
constexpr sqlite3_int64 kLockBytePage = 0x40000000;

// Writes the main database file's bytes to `to`, read through SQLite's own
// open file: a second descriptor of the file, once closed, would drop the
// locks this process holds on it (POSIX), and on Windows it could not share
// the file with SQLite's writers. The caller holds a read transaction.
void writeDatabaseBytes(SQLite::Database& db, const fs::path& to) {
  sqlite3_file* file = nullptr;
  if (sqlite3_file_control(db.getHandle(), "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
      !file->pMethods)
    failSqlite("Berkas database tidak dapat dibaca", SQLITE_CANTOPEN);
  sqlite3_int64 size = 0;
  if (const int rc = file->pMethods->xFileSize(file, &size); rc != SQLITE_OK)
    failSqlite("Ukuran berkas database tidak dapat dibaca", rc);
  const int pageSize = db.execAndGet("PRAGMA page_size").getInt();

  std::ofstream out(to, std::ios::binary | std::ios::trunc);
  if (!out) throw fs::filesystem_error("Tidak dapat membuat file", to, std::make_error_code(std::errc::io_error));
  std::vector<char> buffer(1 << 20);  // the lock-byte page starts a chunk
  for (sqlite3_int64 offset = 0; offset < size;) {
    const int length =
        static_cast<int>(std::min<sqlite3_int64>(static_cast<sqlite3_int64>(buffer.size()), size - offset));
    int skipped = 0;
    if (offset == kLockBytePage) {
      skipped = std::min(pageSize, length);
      std::fill(buffer.begin(), buffer.begin() + skipped, '\0');
    }
    if (skipped < length) {
      const int rc = file->pMethods->xRead(file, buffer.data() + skipped, length - skipped, offset + skipped);
      if (rc != SQLITE_OK) failSqlite("Berkas database tidak dapat dibaca", rc);
    }
    out.write(buffer.data(), length);
    offset += length;
  }
  out.close();
  if (!out) throw fs::filesystem_error("Gagal menulis file", to, std::make_error_code(std::errc::io_error));
}

// Copies the open database to `target` as one consistent state, through a
// temporary file beside it that is flushed to the disk and renamed into
// place: a failure or a power cut never leaves a partial file under `target`.
//
// A read transaction is held over the whole copy, so no other connection can
// commit into the file while its bytes are read, and the copy is the file as
// it is. A file in WAL mode (set by another program) keeps recent commits
// outside the main file; it is copied with SQLite's online backup instead.
void snapshotDatabase(SQLite::Database& db, const fs::path& target) {
  const fs::path temporary = partFileOf(target);
  try {
    fs::remove(temporary);
    if (toLowerAscii(db.execAndGet("PRAGMA journal_mode").getString()) == "wal") {
      SQLite::Database copy(temporary.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
      SQLite::Backup backup(copy, db);
      backup.executeStep();
      copy.exec("PRAGMA journal_mode = DELETE");
    } else {
      SQLite::Transaction reading(db);
      SQLite::Statement firstRead(db, "SELECT 1 FROM sqlite_master LIMIT 1");  // takes the shared lock
      firstRead.executeStep();
      writeDatabaseBytes(db, temporary);
      reading.commit();
    }
    syncFile(temporary);
    fs::rename(temporary, target);
    syncFolder(target.parent_path());
  } catch (...) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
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
    fs::rename(temporary, to);
    syncFolder(to.parent_path());
  } catch (...) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    throw;
  }
}

std::string SettingsService::backupDatabase(const std::string& customFolder) {
  auto& db = database_.database();
  {
    SQLite::Statement checkpoint(db, "PRAGMA wal_checkpoint(FULL);");
    while (checkpoint.executeStep()) {
    }
  }
  const fs::path source = getDatabaseFile();
  if (!fs::exists(source)) throw AppError("File database utama tidak ditemukan.");
  const std::string custom = trim(customFolder);
  const fs::path folder = custom.empty() ? documents_() / "Dagamo_Backup" : fs::path(custom);
  if (!fs::exists(folder)) fs::create_directories(folder);
  removeStaleBackupParts(folder);
  const fs::path target = folder / (kBackupPrefix + LocalDateTime::now().format("yyyyMMdd_HHmmss") + ".db");
  snapshotDatabase(db, target);
  return target.string();
}

namespace {

// Refuses, before anything is replaced, a file that SQLite reads as damaged
// or that lacks one of the tables every Dagamo file has. A newer version or a
// missing column of a later release is not checked: the next start reads
// what it knows.
void checkRestorable(const fs::path& file) {
  const std::string damaged =
      "File backup rusak atau tidak lengkap, jadi tidak dipulihkan. Data yang sekarang tidak diubah.";
  std::vector<std::string> tables;
  try {
    SQLite::Database candidate(file.string(), SQLite::OPEN_READONLY);
    SQLite::Statement check(candidate, "PRAGMA quick_check");
    if (!check.executeStep() || check.getColumn(0).getString() != "ok") throw AppError(damaged);
    SQLite::Statement names(candidate, "SELECT name FROM sqlite_master WHERE type = 'table'");
    while (names.executeStep()) tables.push_back(toLowerAscii(names.getColumn(0).getString()));
  } catch (const SQLite::Exception&) {
    throw AppError(damaged);
  }
  for (Table table : kFirstOpenTables)
    if (std::find(tables.begin(), tables.end(), tableName(table)) == tables.end())
      throw AppError(std::string("File yang dipilih bukan backup data Dagamo (tabel ") + tableName(table) +
                     " tidak ada), jadi tidak dipulihkan. Data yang sekarang tidak diubah.");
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

void SettingsService::restoreDatabaseFromFile(const std::string& path) {
  const fs::path chosen = trim(path);
  if (chosen.empty() || !fs::exists(chosen) || fs::is_directory(chosen))
    throw AppError("File backup tidak ditemukan pada lokasi tersebut.");
  {
    std::ifstream in(chosen, std::ios::binary);
    char header[16] = {};
    in.read(header, sizeof header);
    const std::string text(header, static_cast<size_t>(in.gcount()));
    if (text.rfind("SQLite format 3", 0) != 0) throw AppError("File yang dipilih bukan database SQLite yang valid.");
  }

  SQLite::Database& db = database_.database();
  const fs::path live = getDatabaseFile();
  fs::path safety = live;
  safety += ".before_restore.bak";

  // Take the chosen file aside first: it may be the live file itself or the
  // safety copy, both of which are about to be replaced. The staged copy is
  // what gets checked and what becomes the live file.
  fs::path staged = live;
  staged += ".restore";
  std::error_code notTheSame;
  try {
    if (fs::equivalent(chosen, live, notTheSame))
      snapshotDatabase(db, staged);
    else
      copyFileSafely(chosen, staged);
    checkRestorable(staged);

    // The newest safety copy keeps its name; earlier ones move aside, so a
    // second restore never destroys the state before the first.
    if (fs::exists(safety)) fs::rename(safety, agedSafetyCopyName(safety, live));
    if (fs::exists(live)) snapshotDatabase(db, safety);
    database_.close();
    // The connection closed cleanly, so any journal left beside the file is
    // stale and must not be replayed onto the restored data.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
      fs::path leftover = live;
      leftover += suffix;
      std::error_code ignored;
      fs::remove(leftover, ignored);
    }
    fs::rename(staged, live);
    syncFolder(live.parent_path());
  } catch (...) {
    std::error_code ignored;
    fs::remove(staged, ignored);
    throw;
  }
}

}  // namespace dagamo

#include "features/settings/services/settings_service.h"

#include <fstream>
#include <map>

#include "core/database/row.h"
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

void copyFileSafely(const fs::path& from, const fs::path& to) {
  fs::path temporary = to;
  temporary += ".part";
  try {
    fs::copy_file(from, temporary, fs::copy_options::overwrite_existing);
    fs::rename(temporary, to);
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
  const fs::path target = folder / ("backup_dagamo_" + LocalDateTime::now().format("yyyyMMdd_HHmmss") + ".db");
  copyFileSafely(source, target);
  return target.string();
}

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

  database_.database();
  const fs::path live = getDatabaseFile();
  fs::path safety = live;
  safety += ".before_restore.bak";

  // Take the chosen file aside first: it may be the live file itself or the
  // safety copy, both of which are about to be replaced.
  fs::path staged = live;
  staged += ".restore";
  copyFileSafely(chosen, staged);
  try {
    if (fs::exists(live)) copyFileSafely(live, safety);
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
  } catch (...) {
    std::error_code ignored;
    fs::remove(staged, ignored);
    throw;
  }
}

}  // namespace dagamo

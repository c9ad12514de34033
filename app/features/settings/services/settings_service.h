#pragma once
// SettingsService: the store settings in app_settings (held in memory for the
// header and the receipt), and backup and restore of the database file.

#include <filesystem>
#include <functional>
#include <string>

#include "core/database/app_database.h"
#include "features/settings/models/store_settings_model.h"

namespace dagamo {

class SettingsService {
 public:
  using FolderProvider = std::function<std::filesystem::path()>;

  // `documents` gives the user's documents folder (default: the system's).
  explicit SettingsService(AppDatabase& database, FolderProvider documents = {});
  static SettingsService& instance();

  StoreSettingsModel loadSettings();
  void saveSettings(const StoreSettingsModel& model);
  const StoreSettingsModel& currentSettings() const { return current_; }

  std::filesystem::path getDatabaseFile() const;
  // Copies the database file to "backup_dagamo_yyyyMMdd_HHmmss.db" in the
  // folder given (trimmed, "~" for the home folder; a relative folder is
  // refused) or in Documents/Dagamo_Backup; returns the full path. A folder
  // that cannot be written or a full disk is an AppError saying so.
  // The copy is one consistent state of the file even while another program
  // writes to it, and it reaches the disk before it takes its name. Left-over
  // temporary files of interrupted backups in that folder are removed first.
  std::string backupDatabase(const std::string& customFolder = "");
  // Replaces the database file by the chosen backup after keeping a safety
  // copy "dagamo_pos.db.before_restore.bak" (an earlier one moves aside to
  // "dagamo_pos.db.before_restore_yyyyMMdd_HHmmss.bak", the time it was made);
  // the shared connection stays closed afterwards. A file that is not SQLite,
  // is damaged, or lacks one of the six first-open tables or a column is refused with an
  // AppError before anything is replaced, and the connection stays open.
  // The chosen file is read through SQLite (its online backup), so a file
  // that another program is writing gives one committed state, commits still
  // in its -wal file included; the whole file is checked (integrity, and the
  // columns the program reads and writes).
  void restoreDatabaseFromFile(const std::string& path);

  // The folder a backup goes to for what the user typed (see backupDatabase).
  std::filesystem::path backupFolderFor(const std::string& customFolder) const;

 private:
  AppDatabase& database_;
  FolderProvider documents_;
  StoreSettingsModel current_;
};

// Copies `from` to `to` through a temporary file in the target folder that is
// flushed to the disk and renamed into place, so that neither a failure nor a
// power cut leaves a partial file under `to`.
void copyFileSafely(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace dagamo

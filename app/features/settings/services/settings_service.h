#pragma once
// SettingsService: the store settings in app_settings (held in memory for the
// header and the receipt), and backup and restore of the database file.

#include <atomic>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

#include "core/database/app_database.h"
#include "features/settings/models/store_settings_model.h"

namespace dagamo {

// How far a backup or a restore is, from 0 to 1 (never going back); called on
// the thread that runs it.
using CopyProgress = std::function<void(double done)>;

// Thrown when the cancel flag stopped a backup or a restore: a backup left no
// file (not even its temporary one) and replaced no earlier backup; a restore
// changed neither the database file, nor the connection, nor a safety copy.
class CopyCancelled : public std::runtime_error {
 public:
  explicit CopyCancelled(const std::string& what) : std::runtime_error(what) {}
};

// Threads: backupDatabase and restoreDatabaseFromFile may run on a worker
// thread (the screens run them behind a progress dialog) and then use the
// shared connection from there. SQLite serialises the calls on one connection,
// but nothing else may use it meanwhile: a write from another thread would
// land inside the backup's read transaction. The caller keeps the UI thread
// in a modal dialog until the call has returned, so no action of the user can
// reach the database; the clock never touches it, the cashier's suggestions
// only look while the search field has the keyboard, and a report still
// loading on its own thread only reads (inside the backup's read transaction,
// which is harmless). The restore runs from the settings screen only, where no
// report loads, and closes the connection at its end on the thread that runs
// it, after which the process must end anyway; the close first stops the
// background reads still running on the connection and waits for them.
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
  //
  // Reports its progress to `progress` and reads `cancel` between steps of a
  // megabyte; a raised flag ends it with CopyCancelled.
  std::string backupDatabase(const std::string& customFolder = "", const CopyProgress& progress = {},
                             const std::atomic<bool>* cancel = nullptr);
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
  //
  // Progress and cancel as for a backup. Everything up to the safety copy is
  // written beside the files it will replace, so a cancel until then changes
  // nothing; the last step (moving the copies into place) is quick and runs
  // to its end whatever the flag says.
  void restoreDatabaseFromFile(const std::string& path, const CopyProgress& progress = {},
                               const std::atomic<bool>* cancel = nullptr);
  // The quick refusals of a restore, which it makes first too: no file at
  // `path` (trimmed), or a file that does not start like an SQLite file.
  void checkRestoreFile(const std::string& path) const;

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

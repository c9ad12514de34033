#include "features/settings/services/settings_service.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/database/row.h"
#include "core/utils/app_error.h"
#include "core/utils/date_time.h"
#include "support/domain_fixture.h"

namespace dagamo {
namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

class SettingsServiceTest : public test::DatabaseTest {
 protected:
  SettingsServiceTest() : service(database, [this] { return temp.path() / "Documents"; }) {}

  std::string messageOf(const std::function<void()>& action) {
    try {
      action();
    } catch (const AppError& error) {
      return error.message();
    }
    return "(no failure)";
  }

  SettingsService service;
};

TEST_F(SettingsServiceTest, ANewDatabaseLoadsTheDefaultsWithoutWritingAnything) {
  const auto model = service.loadSettings();
  EXPECT_EQ(model, StoreSettingsModel{});
  EXPECT_EQ(model.store_name, "Toko Berkah");
  EXPECT_EQ(model.store_address, "Jl. Mawar No. 123");
  EXPECT_EQ(model.receipt_footer, "Terima kasih telah berbelanja!");
  EXPECT_EQ(model.paper_size, "58mm");
  EXPECT_EQ(count("SELECT COUNT(*) FROM app_settings"), 0);
}

TEST_F(SettingsServiceTest, SavedValuesComeBackAndAnEmptyTextIsAValue) {
  StoreSettingsModel model;
  model.store_name = "Warung Sejahtera";
  model.store_address = "";
  model.store_phone = "0812";
  model.paper_size = "80mm";
  model.default_printer_name = "Thermal";
  service.saveSettings(model);
  EXPECT_EQ(service.currentSettings(), model);
  EXPECT_EQ(count("SELECT COUNT(*) FROM app_settings"), 6);

  db().exec("INSERT INTO app_settings VALUES ('unknown_key', 'x')");
  SettingsService fresh(database);
  EXPECT_EQ(fresh.loadSettings(), model);
  EXPECT_EQ(fresh.currentSettings().store_address, "");
}

TEST_F(SettingsServiceTest, AKeyWithoutARowTakesItsDefault) {
  service.loadSettings();
  db().exec("INSERT INTO app_settings VALUES ('store_name', 'Toko Baru')");
  const auto model = service.loadSettings();
  EXPECT_EQ(model.store_name, "Toko Baru");
  EXPECT_EQ(model.store_address, "Jl. Mawar No. 123");
}

TEST_F(SettingsServiceTest, AFailedSaveStoresNothingAndKeepsTheCurrentValues) {
  service.loadSettings();
  db().exec(
      "CREATE TRIGGER refuse BEFORE INSERT ON app_settings WHEN NEW.setting_key = 'paper_size' "
      "BEGIN SELECT RAISE(ABORT, 'disk penuh'); END");
  StoreSettingsModel model;
  model.store_name = "Tidak Tersimpan";
  EXPECT_THROW(service.saveSettings(model), SQLite::Exception);
  EXPECT_EQ(count("SELECT COUNT(*) FROM app_settings"), 0);
  EXPECT_EQ(service.currentSettings().store_name, "Toko Berkah");
}

TEST_F(SettingsServiceTest, BackupCopiesTheFileUnderTheTimestampedName) {
  db().exec("INSERT INTO products (code, name, base_unit) VALUES ('A1', 'Apel', 'pcs')");
  setClockForTesting([] { return LocalDateTime{2025, 12, 8, 14, 3, 27, 0}; });
  const fs::path path = service.backupDatabase();
  EXPECT_EQ(path, temp.path() / "Documents" / "Dagamo_Backup" / "backup_dagamo_20251208_140327.db");
  EXPECT_EQ(readAll(path), readAll(service.getDatabaseFile()));

  // The same second again replaces the first copy.
  db().exec("INSERT INTO products (code, name, base_unit) VALUES ('B1', 'Beras', 'sak')");
  EXPECT_EQ(service.backupDatabase(), path.string());
  EXPECT_EQ(readAll(path), readAll(service.getDatabaseFile()));
  EXPECT_EQ(std::distance(fs::directory_iterator(path.parent_path()), fs::directory_iterator()), 1);
}

TEST_F(SettingsServiceTest, BackupToACustomFolderTrimsItAndCreatesItsParents) {
  setClockForTesting([] { return LocalDateTime{2025, 1, 2, 3, 4, 5, 0}; });
  const fs::path folder = temp.path() / "flashdisk" / "toko" / "cadangan";
  const std::string path = service.backupDatabase("  " + folder.string() + "  ");
  EXPECT_EQ(path, (folder / "backup_dagamo_20250102_030405.db").string());
  EXPECT_TRUE(fs::exists(path));
  // A blank custom folder means the default one.
  EXPECT_EQ(fs::path(service.backupDatabase("   ")).parent_path(), temp.path() / "Documents" / "Dagamo_Backup");
}

TEST_F(SettingsServiceTest, BackupWithoutTheDatabaseFileFails) {
  db();
  fs::remove(service.getDatabaseFile());
  EXPECT_EQ(messageOf([&] { service.backupDatabase(); }), "File database utama tidak ditemukan.");
}

TEST(CopyFileSafely, AFailedCopyLeavesNoPartialFileAndKeepsTheOldTarget) {
  test::TempDir temp;
  const fs::path target = temp.path() / "backup.db";
  std::ofstream(target) << "lama";
  EXPECT_THROW(copyFileSafely(temp.path() / "tidak-ada.db", target), fs::filesystem_error);
  EXPECT_EQ(readAll(target), "lama");
  fs::create_directories(temp.path() / "folder");
  EXPECT_THROW(copyFileSafely(temp.path() / "folder", temp.path() / "baru.db"), fs::filesystem_error);
  EXPECT_FALSE(fs::exists(temp.path() / "baru.db"));
  for (const auto& entry : fs::directory_iterator(temp.path())) EXPECT_NE(entry.path().extension(), ".part");
}

TEST_F(SettingsServiceTest, RestoreRefusesMissingAndNonSqliteFilesAndChangesNothing) {
  db().exec("INSERT INTO products (code, name, base_unit) VALUES ('A1', 'Apel', 'pcs')");
  EXPECT_EQ(messageOf([&] { service.restoreDatabaseFromFile((temp.path() / "hilang.db").string()); }),
            "File backup tidak ditemukan pada lokasi tersebut.");
  const fs::path text = temp.path() / "backup.db";
  std::ofstream(text) << "SQLite formatnya salah";
  EXPECT_EQ(messageOf([&] { service.restoreDatabaseFromFile(text.string()); }),
            "File yang dipilih bukan database SQLite yang valid.");
  const fs::path empty = temp.path() / "kosong.db";
  std::ofstream{empty};
  EXPECT_EQ(messageOf([&] { service.restoreDatabaseFromFile(empty.string()); }),
            "File yang dipilih bukan database SQLite yang valid.");
  EXPECT_TRUE(database.isOpen());
  EXPECT_EQ(count("SELECT COUNT(*) FROM products"), 1);
  EXPECT_FALSE(fs::exists(fs::path(service.getDatabaseFile().string() + ".before_restore.bak")));
}

TEST_F(SettingsServiceTest, RestoreKeepsASafetyCopyClosesTheConnectionAndReplacesTheFile) {
  db().exec("INSERT INTO products (code, name, base_unit) VALUES ('OLD', 'Lama', 'pcs')");
  const std::string backup = service.backupDatabase();
  db().exec("INSERT INTO products (code, name, base_unit) VALUES ('NEW', 'Baru', 'pcs')");
  const std::string before = readAll(service.getDatabaseFile());

  service.restoreDatabaseFromFile("  " + backup + " ");
  EXPECT_FALSE(database.isOpen());
  EXPECT_THROW(database.database(), AppError);
  EXPECT_EQ(readAll(service.getDatabaseFile().string() + ".before_restore.bak"), before);

  AppDatabase next([this] { return temp.path() / "data"; });
  EXPECT_EQ(next.database().execAndGet("SELECT group_concat(code) FROM products").getString(), "OLD");
}

TEST_F(SettingsServiceTest, RestoringTheLiveFileOrTheSafetyCopyLosesNothing) {
  db().exec("INSERT INTO products (code, name, base_unit) VALUES ('A1', 'Apel', 'pcs')");
  const fs::path live = service.getDatabaseFile();
  service.restoreDatabaseFromFile(live.string());
  {
    AppDatabase reopened([this] { return temp.path() / "data"; });
    EXPECT_EQ(reopened.database().execAndGet("SELECT COUNT(*) FROM products").getInt(), 1);
    // Now the live file changes, and the user restores the safety copy made above.
    reopened.database().exec("DELETE FROM products");
  }
  AppDatabase third([this] { return temp.path() / "data"; });
  SettingsService again(third);
  again.restoreDatabaseFromFile(live.string() + ".before_restore.bak");
  AppDatabase fourth([this] { return temp.path() / "data"; });
  EXPECT_EQ(fourth.database().execAndGet("SELECT COUNT(*) FROM products").getInt(), 1);
  // The safety copy now holds the state just before this restore (no products).
  AppDatabase safety([&] { return temp.path() / "safety"; });
  fs::create_directories(temp.path() / "safety");
  fs::copy_file(live.string() + ".before_restore.bak", temp.path() / "safety" / kDatabaseFileName);
  EXPECT_EQ(safety.database().execAndGet("SELECT COUNT(*) FROM products").getInt(), 0);
}

TEST_F(SettingsServiceTest, AnySqliteFileIsAccepted) {
  db();
  const fs::path other = temp.path() / "lain.db";
  {
    SQLite::Database foreign(other.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    foreign.exec("CREATE TABLE catatan (isi TEXT)");
  }
  EXPECT_NO_THROW(service.restoreDatabaseFromFile(other.string()));
  EXPECT_EQ(readAll(service.getDatabaseFile()), readAll(other));
}

}  // namespace
}  // namespace dagamo

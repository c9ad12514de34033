/*
 * Tests how the store settings are loaded and saved and how the database file is backed up and
 * restored, with real SQLite files in a temporary folder. The fixture's service works on the live
 * file below "data" and puts its default backups below "Documents". A successful restore closes
 * the connection for good, so what follows it is read through a new AppDatabase on the same
 * folder, which stands for the next program start, or through a plain read-only connection. Later
 * tests add a second writer, damaged files, interrupted runs, cancelled copies and a background
 * read to show that a copy is whole or leaves everything as it was.
 */
#include "features/settings/services/settings_service.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <thread>

#ifdef __linux__
#include <sys/mount.h>
#endif

#include "core/database/read_cancellation.h"
#include "core/database/row.h"
#include "core/utils/app_error.h"
#include "core/utils/date_time.h"
#include "support/domain_fixture.h"

namespace dagamo {
namespace {

namespace fs = std::filesystem;

// Reads in binary mode for comparisons of whole files. An empty file and one that cannot be opened
// both give an empty string.
std::string readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

class SettingsServiceTest : public test::DatabaseTest {
 protected:
  // The second argument is a function that names the documents folder, here one inside the
  // temporary folder so that no backup lands in the user's own. The base class has already built
  // `database` and `temp` when this runs.
  SettingsServiceTest() : service(database, [this] { return temp.path() / "Documents"; }) {}

  // Returns the message of the AppError that the action throws, or a text that matches none of the
  // expected messages when it throws nothing. An exception of another type passes through and
  // fails the test.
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
  // Comparing with a default-made model covers every field that its equality looks at, and the
  // literals below pin the defaults themselves.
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
  // One row for each of the six settings, the empty address included. A missing row would bring
  // back the default address at the next load.
  EXPECT_EQ(count("SELECT COUNT(*) FROM app_settings"), 6);

  // A key that the service does not know must neither break the load nor change a value.
  db().exec("INSERT INTO app_settings VALUES ('unknown_key', 'x')");
  // A second service has nothing remembered from the save, so its values must come from the table.
  SettingsService fresh(database);
  EXPECT_EQ(fresh.loadSettings(), model);
  EXPECT_EQ(fresh.currentSettings().store_address, "");
}

TEST_F(SettingsServiceTest, AKeyWithoutARowTakesItsDefault) {
  // The first load finds no rows. The second one below has to read the table again to see the name
  // added in between.
  service.loadSettings();
  db().exec("INSERT INTO app_settings VALUES ('store_name', 'Toko Baru')");
  const auto model = service.loadSettings();
  EXPECT_EQ(model.store_name, "Toko Baru");
  EXPECT_EQ(model.store_address, "Jl. Mawar No. 123");
}

TEST_F(SettingsServiceTest, AFailedSaveStoresNothingAndKeepsTheCurrentValues) {
  service.loadSettings();
  // Refuses a single key, so rows written ahead of it go through at first. The count of 0 below
  // shows that they are rolled back together with the refused one.
  db().exec(
      "CREATE TRIGGER refuse BEFORE INSERT ON app_settings WHEN NEW.setting_key = 'paper_size' "
      "BEGIN SELECT RAISE(ABORT, 'disk penuh'); END");
  StoreSettingsModel model;
  model.store_name = "Tidak Tersimpan";
  EXPECT_THROW(service.saveSettings(model), SQLite::Exception);
  EXPECT_EQ(count("SELECT COUNT(*) FROM app_settings"), 0);
  // The remembered values may change only after the rows are stored, or the program would show a
  // name that is gone at the next start.
  EXPECT_EQ(service.currentSettings().store_name, "Toko Berkah");
}

TEST_F(SettingsServiceTest, BackupCopiesTheFileUnderTheTimestampedName) {
  db().exec("INSERT INTO products (code, name, base_unit) VALUES ('A1', 'Apel', 'pcs')");
  // Fixes the clock so that the file name is known: 8 December 2025, 14:03:27 becomes
  // "20251208_140327".
  setClockForTesting([] { return LocalDateTime{2025, 12, 8, 14, 3, 27, 0}; });
  const fs::path path = service.backupDatabase();
  EXPECT_EQ(path, temp.path() / "Documents" / "Dagamo_Backup" / "backup_dagamo_20251208_140327.db");
  // In the default journal mode the backup equals the live file byte for byte.
  EXPECT_EQ(readAll(path), readAll(service.getDatabaseFile()));

  // The same second again replaces the first copy.
  db().exec("INSERT INTO products (code, name, base_unit) VALUES ('B1', 'Beras', 'sak')");
  EXPECT_EQ(service.backupDatabase(), path.string());
  EXPECT_EQ(readAll(path), readAll(service.getDatabaseFile()));
  // A single entry shows that the second backup took the place of the first, and also that no
  // temporary file was left in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(path.parent_path()), fs::directory_iterator()), 1);
}

TEST_F(SettingsServiceTest, BackupToACustomFolderTrimsItAndCreatesItsParents) {
  setClockForTesting([] { return LocalDateTime{2025, 1, 2, 3, 4, 5, 0}; });
  // None of the three levels exists yet.
  const fs::path folder = temp.path() / "flashdisk" / "toko" / "cadangan";
  const std::string path = service.backupDatabase("  " + folder.string() + "  ");
  EXPECT_EQ(path, (folder / "backup_dagamo_20250102_030405.db").string());
  EXPECT_TRUE(fs::exists(path));
  // A blank custom folder means the default one.
  EXPECT_EQ(fs::path(service.backupDatabase("   ")).parent_path(), temp.path() / "Documents" / "Dagamo_Backup");
}

TEST_F(SettingsServiceTest, ABackupFolderWithTildeIsTheHomeFolderAndARelativeOneIsRefused) {
  setClockForTesting([] { return LocalDateTime{2025, 1, 2, 3, 4, 5, 0}; });
  // TempDir made the test's folder the home folder.
  EXPECT_EQ(service.backupDatabase("~/Cadangan Toko"),
            (temp.path() / "Cadangan Toko" / "backup_dagamo_20250102_030405.db").string());
  // With the blanks trimmed, a lone tilde is the home folder itself, so the file lies directly in
  // it.
  EXPECT_EQ(service.backupDatabase(" ~ "), (temp.path() / "backup_dagamo_20250102_030405.db").string());
  const std::string refused = "Tulis lokasi folder backup secara lengkap, misalnya " +
                              (temp.path() / "Documents" / "Dagamo_Backup").string() +
                              ", atau kosongkan untuk memakai folder bawaan.";
  // The third one starts with a tilde but names a user after it. It is not taken as the home
  // folder and is refused like a relative path.
  for (const char* relative : {"Cadangan", "./cadangan", "~budi/cadangan"}) {
    SCOPED_TRACE(relative);
    EXPECT_EQ(messageOf([&] { service.backupDatabase(relative); }), refused);
    // The refusal has to come before any folder is created, which would otherwise appear in the
    // directory the tests run from.
    EXPECT_FALSE(fs::exists(fs::current_path() / relative));
  }
}

#ifdef __linux__
// A small file system of its own (needs root; skipped otherwise): `size` for
// a disk that fills up, `readOnly` for a locked flash disk.
class SmallDisk {
 public:
  SmallDisk(const fs::path& at, const char* size, bool readOnly) : at_(at) {
    fs::create_directories(at);
    const std::string options = std::string("size=") + size;
    mounted_ = ::mount("tmpfs", at.c_str(), "tmpfs", 0, options.c_str()) == 0;
    if (mounted_ && readOnly) {
      // Has to be written while the disk still accepts writes. A backup would normally clear such
      // a leftover away, but here it cannot, and the user must still get the message about the
      // locked disk.
      std::ofstream(at / "backup_dagamo_20240101_000000.db.part") << "sisa";  // left by an interrupted backup
      // Remounting changes the mounted file system in place, so the leftover file stays on it.
      mounted_ = ::mount(nullptr, at.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, options.c_str()) == 0;
    }
  }
  ~SmallDisk() {
    // The lazy unmount also works while something still uses the disk. The disks are locals of the
    // test, so they go before the fixture removes its temporary folder.
    if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }

 private:
  fs::path at_;
  bool mounted_ = false;
};

TEST_F(SettingsServiceTest, ABackupOntoAFullOrReadOnlyDiskSaysSoInWordsAndLeavesNothing) {
  db().exec("CREATE TABLE filler (x BLOB)");
  // 60 rows of 4000 bytes make 240,000 bytes, well above the 65,536 that the small disk holds.
  for (int i = 0; i < 60; ++i) db().exec("INSERT INTO filler VALUES (randomblob(4000))");
  const fs::path full = temp.path() / "penuh";
  const fs::path locked = temp.path() / "terkunci";
  SmallDisk fullDisk(full, "64k", false);
  SmallDisk lockedDisk(locked, "64k", true);
  if (!fullDisk.mounted() || !lockedDisk.mounted()) GTEST_SKIP() << "mounting a small disk needs root";

  EXPECT_EQ(messageOf([&] { service.backupDatabase(full.string()); }),
            "Disk tujuan backup penuh, backup tidak dibuat (" + full.string() +
                "). Kosongkan sebagian ruang disk itu atau pilih folder di disk lain, lalu coba lagi.");
  EXPECT_TRUE(fs::is_empty(full));
  // In WAL mode the full disk is met by SQLite's own writing and not by a plain file copy. The
  // user has to see the same sentence, and its first 36 characters are enough to tell.
  db().exec("PRAGMA journal_mode = WAL");  // a copy SQLite writes itself
  EXPECT_EQ(messageOf([&] { service.backupDatabase(full.string()); }).substr(0, 36),
            "Disk tujuan backup penuh, backup tid");
  db().exec("PRAGMA journal_mode = DELETE");
  // The first folder exists but cannot be written to, and the second cannot even be created. Both
  // must lead to the same message, each with its own path.
  for (const fs::path& folder : {locked, locked / "baru"})
    EXPECT_EQ(messageOf([&] { service.backupDatabase(folder.string()); }),
              "Folder backup tidak boleh ditulisi, backup tidak dibuat (" + folder.string() +
                  "). Pilih folder lain, misalnya di Dokumen, atau buka kunci tulis flashdisk, lalu coba lagi.");
}
#endif

TEST_F(SettingsServiceTest, BackupWithoutTheDatabaseFileFails) {
  // Opens the connection, which creates the file, so that there is something to remove.
  db();
  fs::remove(service.getDatabaseFile());
  EXPECT_EQ(messageOf([&] { service.backupDatabase(); }), "File database utama tidak ditemukan.");
}

TEST(CopyFileSafely, AFailedCopyLeavesNoPartialFileAndKeepsTheOldTarget) {
  test::TempDir temp;
  const fs::path target = temp.path() / "backup.db";
  std::ofstream(target) << "lama";
  // The source is missing, so the copy fails before the target may be touched. Its old text "lama"
  // has to survive.
  EXPECT_THROW(copyFileSafely(temp.path() / "tidak-ada.db", target), fs::filesystem_error);
  EXPECT_EQ(readAll(target), "lama");
  fs::create_directories(temp.path() / "folder");
  // A folder as the source fails too, this time with no earlier target, and none may appear.
  EXPECT_THROW(copyFileSafely(temp.path() / "folder", temp.path() / "baru.db"), fs::filesystem_error);
  EXPECT_FALSE(fs::exists(temp.path() / "baru.db"));
  for (const auto& entry : fs::directory_iterator(temp.path())) EXPECT_NE(entry.path().extension(), ".part");
}

TEST_F(SettingsServiceTest, RestoreRefusesMissingAndNonSqliteFilesAndChangesNothing) {
  db().exec("INSERT INTO products (code, name, base_unit) VALUES ('A1', 'Apel', 'pcs')");
  EXPECT_EQ(messageOf([&] { service.restoreDatabaseFromFile((temp.path() / "hilang.db").string()); }),
            "File backup tidak ditemukan pada lokasi tersebut.");
  const fs::path text = temp.path() / "backup.db";
  // Shares its first 13 characters with the real signature "SQLite format 3", so a check of a
  // shorter prefix would let it through.
  std::ofstream(text) << "SQLite formatnya salah";
  EXPECT_EQ(messageOf([&] { service.restoreDatabaseFromFile(text.string()); }),
            "File yang dipilih bukan database SQLite yang valid.");
  const fs::path empty = temp.path() / "kosong.db";
  // SQLite itself opens an empty file as a new, empty database. The service therefore has to
  // refuse it by its missing signature.
  std::ofstream{empty};
  EXPECT_EQ(messageOf([&] { service.restoreDatabaseFromFile(empty.string()); }),
            "File yang dipilih bukan database SQLite yang valid.");
  EXPECT_TRUE(database.isOpen());
  EXPECT_EQ(count("SELECT COUNT(*) FROM products"), 1);
  // No safety copy may be made before the chosen file has passed its checks.
  EXPECT_FALSE(fs::exists(fs::path(service.getDatabaseFile().string() + ".before_restore.bak")));
}

TEST_F(SettingsServiceTest, RestoreKeepsASafetyCopyClosesTheConnectionAndReplacesTheFile) {
  db().exec("INSERT INTO products (code, name, base_unit) VALUES ('OLD', 'Lama', 'pcs')");
  const std::string backup = service.backupDatabase();
  // This product is in the live file but not in the backup. After the restore it must be found
  // only in the safety copy.
  db().exec("INSERT INTO products (code, name, base_unit) VALUES ('NEW', 'Baru', 'pcs')");
  const std::string before = readAll(service.getDatabaseFile());

  service.restoreDatabaseFromFile("  " + backup + " ");
  EXPECT_FALSE(database.isOpen());
  // A closed AppDatabase must refuse further use and not quietly open the new file, so the program
  // has to be started again.
  EXPECT_THROW(database.database(), AppError);
  EXPECT_EQ(readAll(service.getDatabaseFile().string() + ".before_restore.bak"), before);

  AppDatabase next([this] { return temp.path() / "data"; });
  EXPECT_EQ(next.database().execAndGet("SELECT group_concat(code) FROM products").getString(), "OLD");
}

TEST_F(SettingsServiceTest, RestoringTheLiveFileOrTheSafetyCopyLosesNothing) {
  db().exec("INSERT INTO products (code, name, base_unit) VALUES ('A1', 'Apel', 'pcs')");
  const fs::path live = service.getDatabaseFile();
  // Source and target are the same file here, so its content has to be copied aside before the
  // live file is replaced.
  service.restoreDatabaseFromFile(live.string());
  {
    AppDatabase reopened([this] { return temp.path() / "data"; });
    EXPECT_EQ(reopened.database().execAndGet("SELECT COUNT(*) FROM products").getInt(), 1);
    // Now the live file changes, and the user restores the safety copy made above.
    reopened.database().exec("DELETE FROM products");
  }
  AppDatabase third([this] { return temp.path() / "data"; });
  SettingsService again(third);
  // The chosen file is the very one that the restore replaces with a fresh safety copy. It must be
  // read completely before that happens, or the product would be lost.
  again.restoreDatabaseFromFile(live.string() + ".before_restore.bak");
  AppDatabase fourth([this] { return temp.path() / "data"; });
  EXPECT_EQ(fourth.database().execAndGet("SELECT COUNT(*) FROM products").getInt(), 1);
  // The safety copy now holds the state just before this restore (no products).
  AppDatabase safety([&] { return temp.path() / "safety"; });
  fs::create_directories(temp.path() / "safety");
  // AppDatabase finds its file by folder and fixed name, so the safety copy needs a folder of its
  // own to be opened. `safety` above only opens the file when database() is first called, after
  // this copy.
  fs::copy_file(live.string() + ".before_restore.bak", temp.path() / "safety" / kDatabaseFileName);
  EXPECT_EQ(safety.database().execAndGet("SELECT COUNT(*) FROM products").getInt(), 0);
}

TEST_F(SettingsServiceTest, ALaterVersionWithExtraTablesAndColumnsIsStillRestored) {
  db();
  const fs::path later = temp.path() / "versi-baru.db";
  {
    // The inner block closes this connection before the file is copied, so the file alone holds
    // all the changes.
    AppDatabase other([&] { return temp.path() / "later"; });
    fs::create_directories(temp.path() / "later");
    auto& conn = other.database();
    conn.exec("INSERT INTO products (code, name, base_unit) VALUES ('N1', 'Baru', 'pcs')");
    conn.exec("CREATE TABLE loyalty_rules (rule TEXT)");          // a table of a later release
    conn.exec("ALTER TABLE sales ADD COLUMN cashier_name TEXT");  // a column of a later release
    conn.exec("PRAGMA user_version = 7");
  }
  fs::copy_file(temp.path() / "later" / kDatabaseFileName, later);
  EXPECT_NO_THROW(service.restoreDatabaseFromFile(later.string()));
  SQLite::Database restored(service.getDatabaseFile().string(), SQLite::OPEN_READONLY);
  EXPECT_EQ(restored.execAndGet("SELECT group_concat(code) FROM products").getString(), "N1");
  // The table is empty, so 0 is right. What counts is that the query works, as it would throw if
  // the later release's table had been dropped.
  EXPECT_EQ(restored.execAndGet("SELECT COUNT(*) FROM loyalty_rules").getInt(), 0);
  EXPECT_EQ(restored.execAndGet("PRAGMA user_version").getInt(), 7);
}

// ---- Backups while another program writes, and refused restores -------------------

// A second connection to the live file that commits pairs of rows with a
// large payload, each pair in one transaction, until told to stop.
class PairWriter {
 public:
  // Creates the table and its index before the thread starts, so that readers can query `pairs` at
  // once. The thread opens its own connection, and because neither connection may create a file,
  // the database has to exist already.
  explicit PairWriter(const fs::path& file) {
    SQLite::Database setup(file.string(), SQLite::OPEN_READWRITE);
    setup.exec("CREATE TABLE IF NOT EXISTS pairs (batch INTEGER, side INTEGER, payload BLOB)");
    setup.exec("CREATE INDEX IF NOT EXISTS pairs_batch ON pairs (batch)");
    thread_ = std::thread([this, file] {
      SQLite::Database db(file.string(), SQLite::OPEN_READWRITE);
      // While a backup holds a lock the writer waits up to 5 seconds and does not fail at once.
      // Longer blocking ends the thread and is reported by finish().
      db.setBusyTimeout(5000);
      db.exec("PRAGMA synchronous = OFF");  // commits back to back, as a busy writer's would overlap a copy
      for (int batch = 1; !stop_; ++batch) {
        try {
          // Rolls back when it goes out of scope without a commit, so a batch that fails halfway
          // leaves no single row behind.
          SQLite::Transaction pair(db);
          // A pair carries 24,000 bytes of payload and so covers several pages. A copy taken in
          // the middle of a commit would hold only some of them.
          for (int side = 1; side <= 2; ++side)
            db.exec("INSERT INTO pairs VALUES (" + std::to_string(batch) + ", " + std::to_string(side) +
                    ", randomblob(12000))");
          // Changes no value, but rewrites rows all over the file. Batch 9 gives 9 % 7 = 2 and so
          // touches the batches 2 and 9, which makes pages at the front change while a copy is
          // further along.
          db.exec("UPDATE pairs SET side = side WHERE batch % 7 = " + std::to_string(batch % 7));
          pair.commit();
          ++committed_;
        } catch (const SQLite::Exception& error) {
          failure_ = error.what();
          return;
        }
      }
    });
  }
  ~PairWriter() { finish(); }
  void waitForCommits(int n) const {
    // Gives up after 20000 waits of at least 1 ms, so a stuck writer cannot hang the test.
    for (int i = 0; committed_ < n && failure_.empty() && i < 20000; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Stops the writer; returns its failure, if it had one.
  std::string finish() {
    stop_ = true;
    // Joining first makes sure that the thread has written its failure before it is read. When the
    // destructor calls this a second time, there is nothing left to join.
    if (thread_.joinable()) thread_.join();
    return failure_;
  }
  int committed() const { return committed_; }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<int> committed_{0};
  std::string failure_;
  std::thread thread_;
};

TEST_F(SettingsServiceTest, BackupsTakenWhileAnotherProgramWritesAreWholeAndConsistent) {
  // Creates the live file, which the writer opens but cannot create.
  db();
  PairWriter writer(service.getDatabaseFile());
  writer.waitForCommits(20);
  std::vector<fs::path> backups;
  for (int i = 0; i < 25; ++i) {
    // Each round gets its own second and so its own file name: round 24 is 14:00:24. With a fixed
    // time the 25 backups would replace one another.
    setClockForTesting([i] { return LocalDateTime{2025, 12, 8, 14, i / 60, i % 60, 0}; });
    backups.push_back(service.backupDatabase());
    // Lets at least three more pairs in before the next backup, so that the copies catch different
    // states.
    writer.waitForCommits(writer.committed() + 3);
  }
  // An empty text means that no backup blocked the writer for longer than its 5 seconds.
  EXPECT_EQ(writer.finish(), "");
  for (const auto& path : backups) {
    SCOPED_TRACE(path.filename().string());
    SQLite::Database copy(path.string(), SQLite::OPEN_READONLY);
    EXPECT_EQ(copy.execAndGet("PRAGMA integrity_check").getString(), "ok");
    // Every pair was committed whole, so every copy holds whole pairs only.
    EXPECT_EQ(
        copy.execAndGet("SELECT COUNT(*) FROM (SELECT batch FROM pairs GROUP BY batch HAVING COUNT(*) <> 2)").getInt(),
        0);
    // A copy without any rows would pass the check for whole pairs, so there must be some.
    EXPECT_GT(copy.execAndGet("SELECT COUNT(*) FROM pairs").getInt(), 0);
  }
}

TEST_F(SettingsServiceTest, ABackupInWalModeHoldsEveryCommit) {
  db().exec("PRAGMA journal_mode = WAL");
  db().exec("INSERT INTO products (code, name, base_unit) VALUES ('W1', 'Wal', 'pcs')");
  // The second connection commits its row while the first one stays open, so both rows may still
  // be in the -wal file. A copy of the main file alone would miss them.
  SQLite::Database other(service.getDatabaseFile().string(), SQLite::OPEN_READWRITE);
  other.exec("INSERT INTO products (code, name, base_unit) VALUES ('W2', 'Wal', 'pcs')");
  const std::string path = service.backupDatabase();
  SQLite::Database copy(path, SQLite::OPEN_READONLY);
  EXPECT_EQ(copy.execAndGet("PRAGMA integrity_check").getString(), "ok");
  EXPECT_EQ(copy.execAndGet("SELECT group_concat(code) FROM products").getString(), "W1,W2");
  EXPECT_EQ(copy.execAndGet("PRAGMA journal_mode").getString(), "delete");  // the copy is one file
}

TEST_F(SettingsServiceTest, BackupRemovesTheTemporaryFilesOfInterruptedBackupsOnly) {
  const fs::path folder = temp.path() / "cadangan";
  fs::create_directories(folder);
  // A leftover is recognised by its full pattern: the backup name followed by ".part", or that
  // with SQLite's "-journal" added.
  const std::vector<std::string> stale = {"backup_dagamo_20240101_000000.db.part",
                                          "backup_dagamo_20240101_000000.db.part-journal"};
  // A finished backup, a foreign ".part" file and even a foreign ".db.part" file do not fit the
  // pattern and must survive.
  const std::vector<std::string> kept = {"backup_dagamo_20240101_000000.db", "catatan.part", "foto.db.part"};
  for (const auto& name : stale) std::ofstream(folder / name) << "sisa";
  for (const auto& name : kept) std::ofstream(folder / name) << "milik pengguna";
  setClockForTesting([] { return LocalDateTime{2025, 1, 2, 3, 4, 5, 0}; });
  service.backupDatabase(folder.string());
  for (const auto& name : stale) EXPECT_FALSE(fs::exists(folder / name)) << name;
  for (const auto& name : kept) EXPECT_EQ(readAll(folder / name), "milik pengguna") << name;
  EXPECT_TRUE(fs::exists(folder / "backup_dagamo_20250102_030405.db"));
  EXPECT_FALSE(fs::exists(folder / "backup_dagamo_20250102_030405.db.part"));
}

TEST_F(SettingsServiceTest, DamagedOrForeignFilesAreRefusedAndTheLiveDataStays) {
  db().exec("INSERT INTO products (code, name, base_unit) VALUES ('A1', 'Apel', 'pcs')");
  // A good backup with enough rows to span many pages, the raw material of the bad files.
  db().exec("CREATE TABLE filler (x BLOB)");
  // 40 rows of 3000 bytes make 120,000 bytes, at least 30 pages of 4096, so cutting or overwriting
  // the middle hits real content.
  for (int i = 0; i < 40; ++i) db().exec("INSERT INTO filler VALUES (randomblob(3000))");
  const std::string good = readAll(service.backupDatabase());
  db().exec("DROP TABLE filler");
  // Read after the last change to the live data. Every refused restore below is compared with
  // these bytes.
  const std::string liveBefore = readAll(service.getDatabaseFile());

  const auto write = [&](const std::string& name, const std::string& bytes) {
    const fs::path path = temp.path() / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  };
  // Builds a complete database in a folder of its own, applies one change and closes it, so that
  // each bad file differs from a valid one in a single point.
  const auto madeDatabase = [&](const std::string& name, const std::function<void(SQLite::Database&)>& change) {
    const fs::path folder = temp.path() / ("src-" + name);
    fs::create_directories(folder);
    {
      AppDatabase made([&] { return folder; });
      change(made.database());
    }
    return folder / kDatabaseFileName;
  };
  const std::string damaged =
      "File backup rusak atau tidak lengkap, jadi tidak dipulihkan. Data yang sekarang tidak diubah.";
  // A file whose table and index disagree: a product's code changed in the
  // table's page only, as a failing disk or a bad copy might leave it.
  const fs::path indexDamaged = madeDatabase("indeks", [](SQLite::Database& d) {
    d.exec("INSERT INTO products (code, name, base_unit) VALUES ('KODE-AAAA', 'Apel', 'pcs')");
  });
  {
    int tablePage = 0;
    int pageSize = 0;
    {
      SQLite::Database d(indexDamaged.string(), SQLite::OPEN_READONLY);
      tablePage = d.execAndGet("SELECT rootpage FROM sqlite_master WHERE name = 'products'").getInt();
      pageSize = d.execAndGet("PRAGMA page_size").getInt();
    }
    std::string bytes = readAll(indexDamaged);
    // SQLite counts pages from 1, so page p starts at (p - 1) * pageSize: page 5 of 4096 bytes
    // starts at 16,384. Searching from there finds the code in the table and not its copy in the
    // index.
    const size_t at = bytes.find("KODE-AAAA", static_cast<size_t>(tablePage - 1) * pageSize);
    // The hit must lie inside that page. A search without a result gives the largest size_t and
    // fails here as well.
    ASSERT_LT(at, static_cast<size_t>(tablePage) * pageSize);
    // The new code has the same 9 characters, so no length or offset within the page changes. The
    // index goes on listing the old code.
    bytes.replace(at, 9, "KODE-ZZZZ");
    std::ofstream(indexDamaged, std::ios::binary | std::ios::trunc) << bytes;
    SQLite::Database d(indexDamaged.string(), SQLite::OPEN_READONLY);
    // The quick check does not compare an index with its table, which the integrity check does. If
    // this line failed, the file would no longer prove that the restore uses the fuller check.
    ASSERT_EQ(d.execAndGet("PRAGMA quick_check").getString(), "ok");  // the damage the quick check misses
  }
  std::string malformed = good;
  // Overwrites the bytes 12,288 to 24,575, which are the pages 4 to 6 at 4096 bytes each. The
  // first page stays intact, so the file still looks like SQLite.
  for (size_t i = 4096 * 3; i < 4096 * 6 && i < malformed.size(); ++i) malformed[i] = static_cast<char>(0xA5);

  // The cut to 100 bytes leaves just SQLite's file header, so that file passes the signature check
  // and has to be caught as damaged. A new database has no stock_movements table, or the CREATE in
  // that case would fail. Backups without it are accepted elsewhere, so its columns matter only
  // when the table is there.
  const struct {
    const char* name;
    fs::path file;
    std::string message;
  } cases[] = {
      {"truncated", write("terpotong.db", good.substr(0, good.size() / 2)), damaged},
      {"header only", write("kepala.db", good.substr(0, 100)), damaged},
      {"malformed pages", write("rusak.db", malformed), damaged},
      {"without sale_items", madeDatabase("tanpa-item", [](SQLite::Database& d) { d.exec("DROP TABLE sale_items"); }),
       "File yang dipilih bukan backup data Dagamo (tabel sale_items tidak ada), jadi tidak dipulihkan. Data yang "
       "sekarang tidak diubah."},
      {"index out of step with its table", indexDamaged, damaged},
      {"sales without note, a column every sale writes",
       madeDatabase("tanpa-kolom", [](SQLite::Database& d) { d.exec("ALTER TABLE sales DROP COLUMN note"); }),
       "File yang dipilih bukan backup data Dagamo yang lengkap (tabel sales tidak punya kolom note), jadi tidak "
       "dipulihkan. Data yang sekarang tidak diubah."},
      {"stock_movements of another shape",
       madeDatabase("stok-lain",
                    [](SQLite::Database& d) { d.exec("CREATE TABLE stock_movements (id INTEGER, qty REAL)"); }),
       "File yang dipilih bukan backup data Dagamo yang lengkap (tabel stock_movements tidak punya kolom "
       "product_id), jadi tidak dipulihkan. Data yang sekarang tidak diubah."},
      {"another program's database",
       [&] {
         // The function is called on the spot, and its connection is closed when it returns,
         // before the restore reads the file.
         const fs::path other = temp.path() / "lain.db";
         SQLite::Database foreign(other.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
         foreign.exec("CREATE TABLE catatan (isi TEXT)");
         return other;
       }(),
       "File yang dipilih bukan backup data Dagamo (tabel products tidak ada), jadi tidak dipulihkan. Data yang "
       "sekarang tidak diubah."},
      {"a text file", write("backup.db", "Ini catatan belanja, bukan database."),
       "File yang dipilih bukan database SQLite yang valid."},
  };
  // A refused file must leave no trace, so each case starts from the same live data and their
  // order does not matter. The checks cover the open connection, the bytes of the live file, the
  // safety copy and the staged ".restore" file.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(messageOf([&] { service.restoreDatabaseFromFile(c.file.string()); }), c.message);
    EXPECT_TRUE(database.isOpen());
    EXPECT_EQ(count("SELECT COUNT(*) FROM products"), 1);
    EXPECT_EQ(readAll(service.getDatabaseFile()), liveBefore);
    EXPECT_FALSE(fs::exists(service.getDatabaseFile().string() + ".before_restore.bak"));
    EXPECT_FALSE(fs::exists(service.getDatabaseFile().string() + ".restore"));
  }
}

TEST_F(SettingsServiceTest, ARestoreFromAFileBeingWrittenTakesOneCommittedState) {
  const fs::path dataFolder = temp.path() / "data";
  const fs::path source = temp.path() / "kasir2" / kDatabaseFileName;
  fs::create_directories(source.parent_path());
  // This temporary object creates the source file with its tables and is gone at the end of the
  // statement, before the writer starts.
  AppDatabase([&] { return source.parent_path(); }).database();
  PairWriter writer(source);
  writer.waitForCommits(20);
  for (int i = 0; i < 12; ++i) {
    SCOPED_TRACE(i);
    {
      // A restore closes its AppDatabase for good, so every round needs a new one.
      AppDatabase holder([&] { return dataFolder; });
      SettingsService restoring(holder);
      restoring.restoreDatabaseFromFile(source.string());
    }
    SQLite::Database restored((dataFolder / kDatabaseFileName).string(), SQLite::OPEN_READONLY);
    // Stops the test at the first damaged copy, since the query after it could not be trusted to
    // run on one.
    ASSERT_EQ(restored.execAndGet("PRAGMA integrity_check").getString(), "ok");
    EXPECT_EQ(restored.execAndGet("SELECT COUNT(*) FROM (SELECT batch FROM pairs GROUP BY batch HAVING COUNT(*) <> 2)")
                  .getInt(),
              0);
    writer.waitForCommits(writer.committed() + 3);
  }
  EXPECT_EQ(writer.finish(), "");
}

TEST_F(SettingsServiceTest, ARestoreTakesTheRowsStillInTheWalFileAndLeavesNoWalBesideTheNewFile) {
  db().exec("PRAGMA journal_mode = WAL");  // the live file too, as another program may have set it
  db().exec("INSERT INTO products (code, name, base_unit) VALUES ('LAMA', 'Lama', 'pcs')");
  const fs::path source = temp.path() / "kasir2" / kDatabaseFileName;
  fs::create_directories(source.parent_path());
  // Stays open during the restore. Closing the last connection would move the rows into the main
  // file and remove the -wal file that this test is about.
  AppDatabase other([&] { return source.parent_path(); });
  other.database().exec("PRAGMA journal_mode = WAL");
  // Turns off the automatic checkpoint, which could also move the row into the main file.
  other.database().exec("PRAGMA wal_autocheckpoint = 0");
  other.database().exec("INSERT INTO products (code, name, base_unit) VALUES ('WAL', 'Di wal', 'pcs')");
  ASSERT_GT(fs::file_size(source.string() + "-wal"), 0u);  // the row is still only in the -wal file

  service.restoreDatabaseFromFile(source.string());
  const fs::path live = service.getDatabaseFile();
  // These belong to the replaced file. A -wal or journal left beside the new one could be applied
  // to it by SQLite at the next opening.
  for (const char* suffix : {"-wal", "-shm", "-journal"}) EXPECT_FALSE(fs::exists(live.string() + suffix)) << suffix;
  SQLite::Database restored(live.string(), SQLite::OPEN_READONLY);
  // "WAL" alone shows both that the row was taken from the -wal file and that "LAMA" from the old
  // live file is gone.
  EXPECT_EQ(restored.execAndGet("SELECT group_concat(code) FROM products").getString(), "WAL");
  EXPECT_EQ(restored.execAndGet("PRAGMA journal_mode").getString(), "delete");
}

TEST_F(SettingsServiceTest, TheTemporaryFilesOfAnInterruptedRestoreGoAtTheNextStartAndRestore) {
  const fs::path live = service.getDatabaseFile();
  // The staged copy and the unfinished safety copy, with the partial files and journals that may
  // stand beside them. A finished safety copy does not belong here and has to be kept.
  const std::vector<std::string> stale = {".restore", ".restore-journal", ".restore.part", ".before_restore.bak.part",
                                          ".before_restore.bak.part-journal"};
  const auto leaveStaleFiles = [&] {
    for (const auto& suffix : stale) std::ofstream(live.string() + suffix) << std::string(4096, 'x');
  };
  const fs::path kept = live.string() + ".before_restore.bak";
  std::ofstream(kept) << "salinan pengaman";

  leaveStaleFiles();  // the program was killed during a restore
  {
    AppDatabase nextStart([this] { return temp.path() / "data"; });
    // The file is opened by this call and not by the constructor, so the clean-up can only be
    // checked after it.
    nextStart.database();
    for (const auto& suffix : stale) EXPECT_FALSE(fs::exists(live.string() + suffix)) << suffix;
  }
  db();
  leaveStaleFiles();  // left while this run has the file open
  const fs::path backup = service.backupDatabase();
  service.restoreDatabaseFromFile(backup.string());
  for (const auto& suffix : stale) EXPECT_FALSE(fs::exists(live.string() + suffix)) << suffix;
  EXPECT_TRUE(fs::exists(live.parent_path() / "dagamo_pos.db.before_restore.bak"));
}

// Sets a file's last change to a local wall-clock time.
void setLocalChangeTime(const fs::path& path, const LocalDateTime& t) {
  std::tm tm{};
  // std::tm counts years from 1900 and months from 0, so 8 December 2025 is stored as 125, 11 and
  // 8.
  tm.tm_year = t.year - 1900;
  tm.tm_mon = t.month - 1;
  tm.tm_mday = t.day;
  tm.tm_hour = t.hour;
  tm.tm_min = t.minute;
  tm.tm_sec = t.second;
  // A negative value lets mktime() work out whether daylight saving time applies on that date.
  tm.tm_isdst = -1;
  fs::last_write_time(path,
                      std::chrono::file_clock::from_sys(std::chrono::system_clock::from_time_t(std::mktime(&tm))));
}

TEST_F(SettingsServiceTest, EachRestoreKeepsTheStateBeforeItAndEveryEarlierSafetyCopy) {
  const auto folder = [this] { return temp.path() / "data"; };
  // The codes are sorted first, so the text does not depend on the order of insertion. COALESCE
  // turns the NULL that group_concat gives for an empty table into an empty text.
  const auto codesIn = [](const fs::path& file) {
    SQLite::Database copy(file.string(), SQLite::OPEN_READONLY);
    return copy.execAndGet("SELECT COALESCE(group_concat(code), '') FROM (SELECT code FROM products ORDER BY code)")
        .getString();
  };
  const fs::path live = service.getDatabaseFile();
  const fs::path safety = live.string() + ".before_restore.bak";

  db().exec("INSERT INTO products (code, name, base_unit) VALUES ('A', 'A', 'pcs')");
  setClockForTesting([] { return LocalDateTime{2025, 1, 1, 8, 0, 0, 0}; });
  const std::string backupA = service.backupDatabase();
  db().exec("INSERT INTO products (code, name, base_unit) VALUES ('B', 'B', 'pcs')");
  service.restoreDatabaseFromFile(backupA);  // restore A: the safety copy holds A,B
  EXPECT_EQ(codesIn(safety), "A,B");
  // The clock of this test stands at 1 January 2025, 08:00:00. Giving the file another time shows
  // that its later name comes from its own change time and not from the clock.
  setLocalChangeTime(safety, LocalDateTime{2025, 12, 8, 14, 3, 27, 0});

  {
    AppDatabase second(folder);
    SettingsService again(second, [this] { return temp.path() / "Documents"; });
    EXPECT_EQ(codesIn(live), "A");
    second.database().exec("INSERT INTO products (code, name, base_unit) VALUES ('C', 'C', 'pcs')");
    again.restoreDatabaseFromFile(backupA);  // restore again: the safety copy holds A,C, the earlier one moved aside
  }
  const fs::path first = live.parent_path() / "dagamo_pos.db.before_restore_20251208_140327.bak";
  EXPECT_EQ(codesIn(first), "A,B");
  EXPECT_EQ(codesIn(safety), "A,C");

  // A safety copy made in the same second as an earlier one takes the next free name.
  setLocalChangeTime(safety, LocalDateTime{2025, 12, 8, 14, 3, 27, 0});
  {
    AppDatabase third(folder);
    SettingsService again(third, [this] { return temp.path() / "Documents"; });
    again.restoreDatabaseFromFile(backupA);
  }
  EXPECT_EQ(codesIn(first), "A,B");
  // The name for 14:03:27 is already taken by the copy with A,B, so this one gets "_2" and the
  // older copy is not replaced.
  EXPECT_EQ(codesIn(live.parent_path() / "dagamo_pos.db.before_restore_20251208_140327_2.bak"), "A,C");
  // The third restore began with a live file that held only A, so that is the state its safety
  // copy shows.
  EXPECT_EQ(codesIn(safety), "A");
  EXPECT_EQ(codesIn(live), "A");
}

// ---- Progress and cancel of long copies ---------------------------------------------

// Every file below `folder` with its bytes (SQLite's shared-memory index of a
// WAL file aside: readers write into it).
std::map<std::string, std::string> filesIn(const fs::path& folder) {
  std::map<std::string, std::string> files;
  // Keys are paths relative to the folder, so two snapshots can be compared directly. Only files
  // are recorded, so a folder left empty makes no difference.
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file() && entry.path().string().find("-shm") == std::string::npos)
      files[fs::relative(entry.path(), folder).string()] = readAll(entry.path());
  return files;
}

// Some megabytes of rows with an index: several steps of every copy, and an
// integrity check long enough to be interrupted.
void fillLedger(SQLite::Database& db) {
  db.exec("CREATE TABLE ledger (id INTEGER PRIMARY KEY, note TEXT)");
  db.exec("CREATE INDEX ledger_note ON ledger (note)");
  // Each of the 30,000 notes has 89 characters: 8 digits, a dash and 80 hex digits from 40 random
  // bytes. Stored in the table and again in the index, they come to more than 5 million bytes.
  db.exec(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 30000) "
      "INSERT INTO ledger (note) SELECT printf('%08d-%s', i, hex(randomblob(40))) FROM n");
}

// Records every report and raises the cancel flag at the first one at or past
// `at` (a negative `at`: raised before the copy starts).
struct Canceller {
  // A negative `at` raises the flag from the start, so the copy must notice the cancel without any
  // report. A value above 1, like the 2.0 used below, is never reached and only records the
  // reports.
  explicit Canceller(double at) : at(at), flag(at < 0) {}
  // The returned function refers to this object, which therefore has to outlive the copy.
  CopyProgress progress() {
    return [this](double done) {
      seen.push_back(done);
      // Testing the flag as well keeps `raisedAt` at the first report that reached the mark, even
      // if more reports follow.
      if (done >= at && !flag) {
        raisedAt = done;
        flag = true;
      }
    };
  }
  double at;
  std::atomic<bool> flag;
  // Stays at -1 when the flag was raised in advance, which still satisfies the upper limits that
  // the tests check.
  double raisedAt = -1;
  std::vector<double> seen;
};

void expectRisesToTheEnd(const std::vector<double>& seen) {
  // Also guards front() and back() below, which must not be called on an empty list. A failing
  // ASSERT leaves only this helper, not the test that called it.
  ASSERT_GE(seen.size(), 3u) << "a copy of several megabytes reports along the way";
  for (size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i], seen[i - 1]) << "report " << i;
  EXPECT_GT(seen.front(), 0.0);
  // The last report must be exactly 1.0 and not a sum of shares that comes close to it.
  EXPECT_EQ(seen.back(), 1.0);
}

TEST_F(SettingsServiceTest, ACancelledBackupLeavesNoFileAndReplacesNoEarlierBackup) {
  const struct {
    const char* journal;
    double cancelAt;
  } cases[] = {
      {"delete", -1},   // before the first step
      {"delete", 0.4},  // halfway through the file's bytes
      {"wal", 0.4},     // halfway through SQLite's online backup
  };
  setClockForTesting([] { return LocalDateTime{2025, 12, 8, 14, 3, 27, 0}; });
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.journal) + " " + std::to_string(c.cancelAt));
    // Each case has a shop of its own (toko1, toko2, toko3), so journal modes and leftovers of one
    // cannot affect the file comparison of the next.
    const fs::path home = temp.path() / ("toko" + std::to_string(++n));
    fs::create_directories(home / "data");
    AppDatabase shop([&] { return home / "data"; });
    SettingsService settings(shop, [&] { return home; });
    shop.database().exec(std::string("PRAGMA journal_mode = ") + c.journal);
    fillLedger(shop.database());
    // Moves the rows from the -wal file into the main file and empties the former, so the
    // comparison starts from a settled state.
    if (std::string(c.journal) == "wal") shop.database().exec("PRAGMA wal_checkpoint(TRUNCATE)");
    // A backup made earlier in the same second: a finished copy would replace it.
    fs::create_directories(home / "Dagamo_Backup");
    // Has the name that the fixed clock gives the new backup. Its text would be gone if the
    // cancelled copy had replaced it.
    std::ofstream(home / "Dagamo_Backup" / "backup_dagamo_20251208_140327.db") << "backup sebelumnya";
    const auto before = filesIn(home);

    Canceller cancel(c.cancelAt);
    EXPECT_THROW(settings.backupDatabase("", cancel.progress(), &cancel.flag), CopyCancelled);
    EXPECT_EQ(filesIn(home), before);
    EXPECT_LT(cancel.raisedAt, 0.9) << "cancelled before the copy was through";

    // The connection carries on, and the next backup runs to its end.
    Canceller never(2.0);
    const std::string path = settings.backupDatabase("", never.progress(), &never.flag);
    expectRisesToTheEnd(never.seen);
    SQLite::Database copy(path, SQLite::OPEN_READONLY);
    // The full row count also shows that the finished backup did replace the text file of the same
    // name.
    EXPECT_EQ(copy.execAndGet("SELECT COUNT(*) FROM ledger").getInt(), 30000);
  }
}

TEST_F(SettingsServiceTest, ACancelledRestoreChangesNothingAtAnyStage) {
  fillLedger(db());
  const fs::path backup = service.backupDatabase((temp.path() / "cadangan").string());
  // Leaves 20,000 rows in the live data against 30,000 in the backup, so the count tells which of
  // the two is in place.
  db().exec("DELETE FROM ledger WHERE id > 20000");  // the live data now differs from the backup
  const fs::path live = service.getDatabaseFile();
  // A cancelled restore must not move aside or replace the safety copy of an earlier one. The
  // comparison of all files includes this one.
  std::ofstream(live.string() + ".before_restore.bak") << "salinan pengaman sebelumnya";
  const auto before = filesIn(temp.path());

  // The stages take their share of the bar in turn, by the bytes they read:
  // the copy of the chosen file (to 0.1 here), its integrity check, worth
  // eight copies (to 0.9), the safety copy of the live file.
  for (double at : {0.05, 0.12, 0.95}) {
    SCOPED_TRACE(at);
    Canceller cancel(at);
    EXPECT_THROW(service.restoreDatabaseFromFile(backup.string(), cancel.progress(), &cancel.flag), CopyCancelled);
    // Limits how late the flag may be raised: for 0.12 the report that raises it must come before
    // 0.21. Reports too far apart would skip the stage.
    EXPECT_LT(cancel.raisedAt, at + 0.09) << "cancelled in the stage aimed at";
    EXPECT_EQ(filesIn(temp.path()), before);
    ASSERT_TRUE(database.isOpen());
    EXPECT_EQ(count("SELECT COUNT(*) FROM ledger"), 20000);
  }

  Canceller never(2.0);
  service.restoreDatabaseFromFile(backup.string(), never.progress(), &never.flag);
  expectRisesToTheEnd(never.seen);
  EXPECT_TRUE(database.isClosed());
  SQLite::Database restored(live.string(), SQLite::OPEN_READONLY);
  EXPECT_EQ(restored.execAndGet("SELECT COUNT(*) FROM ledger").getInt(), 30000);
}

TEST_F(SettingsServiceTest, ARestoreStopsTheBackgroundReadsBeforeItClosesTheConnection) {
  db().exec("INSERT INTO products (code, name, base_unit) VALUES ('OLD', 'Lama', 'pcs')");
  const std::string backup = service.backupDatabase();
  SQLite::Database& connection = db();  // opened first, as the screens do before a background read

  // A suggestion read on its worker, still wanted, stepping through a long
  // list row by row as a page read does (the connection is free between rows).
  std::atomic<bool> wanted{false}, started{false}, ended{false}, giveUp{false};
  int failure = SQLITE_OK;
  std::thread reader([&] {
    const ReadCancellation stoppable(wanted);
    try {
      // This query has no end of its own, so only an interruption or `giveUp` finishes it.
      SQLite::Statement rows(connection,
                             "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k) SELECT i FROM k");
      started = true;
      while (!giveUp && rows.executeStep()) {
      }
    } catch (const SQLite::Exception& error) {
      failure = error.getErrorCode();
    }
    // Set after the try block, when the statement has already been destroyed and no longer uses
    // the connection.
    ended = true;
  });
  while (!started) std::this_thread::yield();

  service.restoreDatabaseFromFile(backup);
  // The read had ended (stopped) before the connection went, not after.
  EXPECT_TRUE(ended.load());
  // Set only after the check above, so it cannot be what ended the read. If the restore had left
  // the reader running, this would let join() return.
  giveUp = true;
  reader.join();
  // `failure` is a plain variable of the reader thread and may be read only after the join. This
  // code shows that the read was interrupted, not that it ran into a connection already closed.
  EXPECT_EQ(failure, SQLITE_INTERRUPT);
  EXPECT_TRUE(database.isClosed());

  // A read that begins afterwards is told the connection is closed; reads
  // begin as before once the restore is over.
  std::string message;
  // Runs on a thread of its own, as a background read does, and must get an AppError that says the
  // connection is closed, not wait or open the file again.
  std::thread later([&] {
    const ReadCancellation stoppable(wanted);
    try {
      database.database();
    } catch (const AppError& error) {
      message = error.message();
    }
  });
  later.join();
  EXPECT_NE(message.find("ditutup"), std::string::npos) << message;
}

}  // namespace
}  // namespace dagamo

/*
 * Provokes database, file and other failures and compares the text the cashier would read with the
 * exact sentence expected. Each table pairs a lambda that must throw with its message, and
 * messageOf turns the exception into text through userMessage. Recognised failures get advice in
 * Indonesian with the technical text in parentheses, while the others pass through without advice.
 * The cases in the first table share one database and leave their changes behind, so their order
 * matters.
 */
#include "core/database/user_message.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <new>

#include "core/database/app_database.h"
#include "core/utils/app_error.h"
#include "support/domain_fixture.h"

namespace dagamo {
namespace {

namespace fs = std::filesystem;
using test::DatabaseTest;

// Shared by the three expected messages whose remedy is a backup: a file that is no database, a
// damaged page and a missing table.
const std::string kRestore = "Pulihkan data dari file backup lewat menu Pengaturan.";

// Runs `fail`, which must throw, and gives what the cashier reads.
std::string messageOf(const std::function<void()>& fail) {
  try {
    fail();
  } catch (const std::exception& error) {
    return userMessage(error);
  }
  // A case that fails to throw ends up here, so it shows as a mismatch instead of passing
  // unnoticed.
  return "(no failure)";
}

TEST_F(DatabaseTest, DatabaseFailuresSayWhatToDoAndKeepTheTechnicalText) {
  // This product and the sale after it are the rows that the two duplicate cases below collide
  // with.
  db().exec("INSERT INTO products (code, name, base_unit) VALUES ('A1', 'Apel', 'pcs')");
  db().exec(
      "INSERT INTO sales (invoice_no, created_at, subtotal, grand_total, pay_amount, change_amount, payment_method) "
      "VALUES ('TRX-250307090502', 'x', 1, 1, 1, 0, 'TUNAI')");
  const fs::path file = database.databaseFile();

  // The lambdas run only in the loop below, one after another, so each sees the database as the
  // earlier cases left it.
  const struct {
    const char* name;
    std::function<void()> fail;
    std::string expected;
  } cases[] = {
      {"busy",
       [&] {
         SQLite::Database other(file.string(), SQLite::OPEN_READWRITE);
         other.exec("BEGIN EXCLUSIVE");
         // A new connection has no busy timeout, so its insert fails at once instead of waiting
         // for the lock. When the exception unwinds, closing the other connection ends its
         // exclusive transaction and the next cases can write again.
         SQLite::Database impatient(file.string(), SQLite::OPEN_READWRITE);
         impatient.exec("INSERT INTO products (code, name, base_unit) VALUES ('B1', 'Beras', 'sak')");
       },
       "Data sedang dipakai program lain. Tunggu sebentar, lalu coba lagi. (database is locked)"},
      {"locked table",
       [&] {
         db().exec("CREATE TABLE sementara (x)");
         db().exec("INSERT INTO sementara VALUES (1), (2)");
         // Here the conflict is within one connection: the half-read SELECT still uses the table,
         // so SQLite refuses to drop it. That gives a different error from the busy case but the
         // same advice.
         SQLite::Statement reading(db(), "SELECT x FROM sementara");
         reading.executeStep();
         db().exec("DROP TABLE sementara");
       },
       "Data sedang dipakai program lain. Tunggu sebentar, lalu coba lagi. (database table is locked)"},
      {"read-only",
       [&] {
         SQLite::Database readOnly(file.string(), SQLite::OPEN_READONLY);
         // The DELETE is refused, so product A1 is still there for the duplicate code case.
         readOnly.exec("DELETE FROM products");
       },
       "Data tidak dapat diubah karena folder data tidak boleh ditulisi. Periksa izin akses folder data aplikasi. "
       "(attempt to write a readonly database)"},
      {"two sales in one second",
       [&] {
         // Invoice numbers carry the time to the second, here 2025-03-07 09:05:02, so a second
         // sale within that second repeats the number of the one stored above.
         db().exec(
             "INSERT INTO sales (invoice_no, created_at, subtotal, grand_total, pay_amount, change_amount, "
             "payment_method) VALUES ('TRX-250307090502', 'y', 1, 1, 1, 0, 'TUNAI')");
       },
       "Dua transaksi tercatat pada detik yang sama, transaksi ini belum tersimpan. Tekan Bayar sekali lagi. "
       "(UNIQUE constraint failed: sales.invoice_no)"},
      {"a product code taken",
       [&] { db().exec("INSERT INTO products (code, name, base_unit) VALUES ('A1', 'Anggur', 'kg')"); },
       "Kode barang ini sudah dipakai barang lain. Gunakan kode lain. (UNIQUE constraint failed: products.code)"},
      {"another constraint passes as it is",
       [&] { db().exec("INSERT INTO products (code, base_unit) VALUES ('C1', 'pcs')"); },
       "NOT NULL constraint failed: products.name"},
      {"a table missing from the file",
       [&] {
         // The table is gone for the cases that follow, so one that needs sale_items has to come
         // before this.
         db().exec("DROP TABLE sale_items");
         db().exec("SELECT * FROM sale_items");
       },
       "File data tidak lengkap. " + kRestore + " (no such table: sale_items)"},
      {"another SQL error passes as it is", [&] { db().exec("SELEC 1"); }, "near \"SELEC\": syntax error"},
      // Last: the file stays full for the rest of the test.
      {"disk full",
       [&] {
         // Caps the file at its present page count, read when this case runs and not when the
         // table is built. Small changes may still fit into free pages, such as those of the
         // dropped table, but 100000 random bytes need more room than that.
         db().exec("PRAGMA max_page_count = " + std::to_string(count("PRAGMA page_count")));
         db().exec("CREATE TABLE besar (x BLOB)");
         db().exec("INSERT INTO besar VALUES (randomblob(100000))");
       },
       "Penyimpanan komputer penuh, data tidak dapat disimpan. Kosongkan sebagian ruang disk, lalu coba lagi. "
       "(database or disk is full)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(messageOf(c.fail), c.expected);
  }
}

TEST_F(DatabaseTest, ADataFileDeletedWhileOpenIsSaidSoNotBlamedOnTheFolder) {
  db().exec("INSERT INTO products (code, name, base_unit) VALUES ('A1', 'Apel', 'pcs')");
  // The connection stays open while its file is removed, so the next write is the first to meet
  // the loss.
  fs::remove(database.databaseFile());
  const std::string message =
      messageOf([&] { db().exec("INSERT INTO products (code, name, base_unit) VALUES ('B1', 'Beras', 'sak')"); });
  // Finding the text at position 0 makes this a prefix check; the rest of the message is left
  // open.
  EXPECT_EQ(
      message.rfind("File data tidak ada lagi di tempatnya (terhapus atau dipindahkan saat aplikasi berjalan)", 0), 0u)
      << message;
  // SQLite can report a write to a vanished file as a read-only error, and the usual read-only
  // advice about access rights would mislead here.
  EXPECT_EQ(message.find("izin akses"), std::string::npos) << message;
}

TEST(UserMessage, AFailedOpenSaysWhatToDoAndNamesTheFile) {
  test::TempDir temp;
  const fs::path junkFolder = temp.path() / "rusak";
  fs::create_directories(junkFolder);
  // The content lacks the SQLite header, so the file exists and can be opened but is refused as a
  // database.
  std::ofstream(junkFolder / kDatabaseFileName) << std::string(4096, 'x');
  const fs::path folderFolder = temp.path() / "folder";
  fs::create_directories(folderFolder / kDatabaseFileName);  // a folder where the file should be

  const struct {
    fs::path folder;
    std::string expected;
  } cases[] = {
      {junkFolder, "File data rusak atau bukan data Dagamo. " + kRestore +
                       " (file is not a database: " + (junkFolder / kDatabaseFileName).string() + ")"},
      {folderFolder,
       "File data tidak dapat dibuka. Periksa apakah folder data aplikasi masih ada dan boleh ditulisi. (unable to "
       "open database file: " +
           (folderFolder / kDatabaseFileName).string() + ")"},
  };
  for (const auto& c : cases) {
    AppDatabase holder([&] { return c.folder; });
    EXPECT_EQ(messageOf([&] { holder.database(); }), c.expected);
    // messageOf keeps only the text, so the open is tried again here to look at the exception's
    // type and code.
    try {
      holder.database();
    } catch (const SQLite::Exception& error) {  // still a database error, with its code
      // SQLiteCpp uses -1 for an exception built from text alone, so another value shows that
      // adding the file's path did not lose the SQLite code.
      EXPECT_NE(error.getErrorCode(), -1);
    }
  }
}

TEST(UserMessage, OtherFailures) {
  const auto fileError = [](std::errc code) {
    return fs::filesystem_error("copy", fs::path("/media/flashdisk/backup.db"), std::make_error_code(code));
  };
  // The wording of what() differs between standard libraries, so the expected text is taken from
  // an equal exception instead of being written out.
  const std::string fileText = fileError(std::errc::no_space_on_device).what();
  // These failures are thrown directly, without a database. SQLITE_IOERR_WRITE is an extended
  // code, 778, whose low byte is the plain SQLITE_IOERR, 10, so the I/O case also covers extended
  // codes.
  const struct {
    const char* name;
    std::function<void()> fail;
    std::string expected;
  } cases[] = {
      {"the domain's message", [] { throw AppError("Daftar barang pembelian masih kosong."); },
       "Daftar barang pembelian masih kosong."},
      {"a damaged page", [] { throw SQLite::Exception("database disk image is malformed", SQLITE_CORRUPT); },
       "File data rusak atau bukan data Dagamo. " + kRestore + " (database disk image is malformed)"},
      {"an I/O error", [] { throw SQLite::Exception("disk I/O error", SQLITE_IOERR_WRITE); },
       "Gagal membaca atau menulis file data. Periksa disk atau flashdisk, lalu coba lagi. (disk I/O error)"},
      {"a full flash disk", [&] { throw fileError(std::errc::no_space_on_device); },
       "Penyimpanan penuh, file tidak dapat ditulis. Kosongkan sebagian ruang disk, lalu coba lagi. (" + fileText +
           ")"},
      {"a folder not to be written", [&] { throw fileError(std::errc::permission_denied); },
       "Folder tersebut tidak boleh ditulisi. Periksa izin aksesnya atau pilih folder lain. (" +
           std::string(fileError(std::errc::permission_denied).what()) + ")"},
      {"out of memory", [] { throw std::bad_alloc(); },
       "Memori komputer tidak cukup. Tutup program lain, lalu coba lagi. (" + std::string(std::bad_alloc().what()) +
           ")"},
      {"anything else, without the prefix", [] { throw std::runtime_error("Exception: sesuatu gagal"); },
       "sesuatu gagal"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(messageOf(c.fail), c.expected);
  }
}

}  // namespace
}  // namespace dagamo

#include "core/database/app_database.h"

#include <sqlite3.h>

#include "core/platform/user_folders.h"
#include "core/utils/app_error.h"

namespace dagamo {

AppDatabase::AppDatabase(FolderProvider folder) : folder_(std::move(folder)) {
  if (!folder_) folder_ = applicationSupportFolder;
}

AppDatabase::~AppDatabase() = default;

AppDatabase& AppDatabase::instance() {
  static AppDatabase holder;
  return holder;
}

std::filesystem::path AppDatabase::databaseFile() const { return folder_() / kDatabaseFileName; }

SQLite::Database& AppDatabase::database() {
  if (closed_)
    throw AppError(
        "Koneksi database sudah ditutup. Tutup lalu buka kembali aplikasi untuk memakai data yang dipulihkan.");
  if (!db_) {
    db_ = initDB();  // a throw leaves db_ empty, so the next call retries
    ensured_.reset();
  }
  return *db_;
}

void AppDatabase::ensureTable(Table table) {
  SQLite::Database& db = database();
  const auto bit = static_cast<size_t>(table);
  if (ensured_.test(bit)) return;
  db.exec(onDemandTableSql(table));
  // Made inside a transaction that is still open, the table may yet be rolled
  // back: then it is asked for again next time.
  if (sqlite3_get_autocommit(db.getHandle())) ensured_.set(bit);
}

void AppDatabase::close() {
  db_.reset();
  ensured_.reset();
  closed_ = true;
}

std::unique_ptr<SQLite::Database> AppDatabase::initDB() {
  const auto path = databaseFile();
  try {
    // A page cache of 16 MB keeps a shop's whole catalogue in memory, so
    // listing 50,000 products does not read the file again page by page.
    auto db = std::make_unique<SQLite::Database>(path.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    // Another program (a second start, a backup tool) may hold the file for a
    // moment: wait for it instead of failing the cashier's action at once.
    db->setBusyTimeout(kBusyTimeoutMs);
    db->exec("PRAGMA cache_size = -16000");
    SQLite::Transaction transaction(*db);
    const int version = db->execAndGet("PRAGMA user_version").getInt();
    if (version == 0) createTables(*db, kSchemaVersion);
    if (version != kSchemaVersion) db->exec("PRAGMA user_version = " + std::to_string(kSchemaVersion));
    transaction.commit();
    return db;
  } catch (const SQLite::Exception& error) {
    // SQLite's text does not say which file; whoever helps the shop needs it.
    // The result code stays, so that userMessage() says what to do.
    const int extended = error.getExtendedErrorCode();
    throw SQLite::Exception(std::string(error.what()) + ": " + path.string(),
                            extended != -1 ? extended : error.getErrorCode());
  }
}

void AppDatabase::createTables(SQLite::Database& db, int /*version*/) {
  for (Table table : kFirstOpenTables) db.exec(firstOpenTableSql(table));
}

}  // namespace dagamo

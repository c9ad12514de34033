#include "core/database/app_database.h"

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
  if (!db_) db_ = initDB();  // a throw leaves db_ empty, so the next call retries
  return *db_;
}

void AppDatabase::close() {
  db_.reset();
  closed_ = true;
}

std::unique_ptr<SQLite::Database> AppDatabase::initDB() {
  const auto path = databaseFile();
  auto db = std::make_unique<SQLite::Database>(path.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
  SQLite::Transaction transaction(*db);
  const int version = db->execAndGet("PRAGMA user_version").getInt();
  if (version == 0) createTables(*db, kSchemaVersion);
  if (version != kSchemaVersion) db->exec("PRAGMA user_version = " + std::to_string(kSchemaVersion));
  transaction.commit();
  return db;
}

void AppDatabase::createTables(SQLite::Database& db, int /*version*/) {
  db.exec(
      "CREATE TABLE products ("
      "id INTEGER PRIMARY KEY AUTOINCREMENT, "
      "code TEXT UNIQUE NOT NULL, "
      "name TEXT NOT NULL, "
      "base_unit TEXT NOT NULL, "
      "stock_base REAL DEFAULT 0, "
      "cost_price REAL DEFAULT 0)");
  db.exec(
      "CREATE TABLE product_units ("
      "id INTEGER PRIMARY KEY AUTOINCREMENT, "
      "product_id INTEGER NOT NULL, "
      "unit_name TEXT NOT NULL, "
      "conversion_qty REAL NOT NULL DEFAULT 1, "
      "barcode TEXT, "
      "price_general REAL NOT NULL, "
      "price_member REAL NOT NULL, "
      "FOREIGN KEY (product_id) REFERENCES products (id) ON DELETE CASCADE)");
  db.exec(
      "CREATE TABLE customers ("
      "id INTEGER PRIMARY KEY AUTOINCREMENT, "
      "name TEXT NOT NULL, "
      "phone TEXT, "
      "is_member INTEGER DEFAULT 1, "
      "member_type TEXT NOT NULL DEFAULT 'ECER', "
      "points_balance INTEGER DEFAULT 0, "
      "debt_balance REAL DEFAULT 0, "
      "debt_limit REAL DEFAULT 500000)");
  db.exec(
      "CREATE TABLE sales ("
      "id INTEGER PRIMARY KEY AUTOINCREMENT, "
      "invoice_no TEXT UNIQUE NOT NULL, "
      "created_at TEXT NOT NULL, "
      "customer_id INTEGER, "
      "subtotal REAL NOT NULL, "
      "discount_value REAL DEFAULT 0, "
      "grand_total REAL NOT NULL, "
      "pay_amount REAL NOT NULL, "
      "change_amount REAL NOT NULL, "
      "payment_method TEXT NOT NULL, "
      "points_earned INTEGER DEFAULT 0, "
      "note TEXT)");
  db.exec(
      "CREATE TABLE sale_items ("
      "id INTEGER PRIMARY KEY AUTOINCREMENT, "
      "sale_id INTEGER NOT NULL, "
      "product_id INTEGER NOT NULL, "
      "unit_name TEXT NOT NULL, "
      "conversion_qty REAL NOT NULL, "
      "qty REAL NOT NULL, "
      "unit_price REAL NOT NULL, "
      "discount REAL DEFAULT 0, "
      "subtotal REAL NOT NULL, "
      "FOREIGN KEY (sale_id) REFERENCES sales (id) ON DELETE CASCADE)");
  db.exec(
      "CREATE TABLE debt_payments ("
      "id INTEGER PRIMARY KEY AUTOINCREMENT, "
      "customer_id INTEGER NOT NULL, "
      "paid_at TEXT NOT NULL, "
      "amount REAL NOT NULL, "
      "note TEXT, "
      "FOREIGN KEY (customer_id) REFERENCES customers (id))");
}

}  // namespace dagamo

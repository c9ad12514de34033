#include "core/database/app_database.h"

#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>

#include "core/database/read_cancellation.h"
#include "core/platform/user_folders.h"
#include "core/utils/app_error.h"

namespace dagamo {

namespace {
// How many virtual-machine steps of a statement pass between two looks at
// whether its read was cancelled: a few microseconds of work.
constexpr int kReadCancelCheckSteps = 4000;
}  // namespace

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

int AppDatabase::onBusy(void* self, int attempt) {
  auto& holder = *static_cast<AppDatabase*>(self);
  using namespace std::chrono;
  const auto now = steady_clock::now();
  if (attempt == 0) holder.busySince_ = holder.lastBusyNotice_ = now;
  const auto waited = duration_cast<milliseconds>(now - holder.busySince_).count();
  if (waited >= kBusyTimeoutMs) return 0;  // give up: the statement fails with SQLITE_BUSY
  if (holder.busyListener_ && !holder.inBusyListener_ && waited >= kBusyNoticeAfterMs &&
      (now - holder.lastBusyNotice_ >= milliseconds(100) || holder.lastBusyNotice_ == holder.busySince_)) {
    holder.lastBusyNotice_ = now;
    holder.inBusyListener_ = true;
    try {
      holder.busyListener_(static_cast<int>(waited));
    } catch (...) {
      // A failing notice must not turn a wait into a failed sale.
    }
    holder.inBusyListener_ = false;
  }
  // Short sleeps first, as SQLite's own timeout does: most locks are released within milliseconds.
  static constexpr int kDelays[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50};
  const int delay = attempt < 10 ? kDelays[attempt] : 50;
  sqlite3_sleep(static_cast<int>(std::min<long long>(delay, kBusyTimeoutMs - waited)));
  return 1;
}

void AppDatabase::close() {
  // A background read (a suggestion list, a page of a list) may be inside a
  // statement on this connection right now, on its own thread: it is stopped
  // and waited for, and no new one begins, until the connection is gone. A
  // read that begins afterwards is told that the connection is closed.
  stopRunningReads([this] {
    db_.reset();
    ensured_.reset();
    closed_ = true;
  });
}

void removeInterruptedRestoreFiles(const std::filesystem::path& databaseFile) {
  std::error_code ignored;
  for (const char* name : {kRestoreStagedSuffix, ".restore.part", ".before_restore.bak.part"})
    for (const char* journal : {"", "-journal", "-wal", "-shm"})
      std::filesystem::remove(std::filesystem::path(databaseFile.string() + name + journal), ignored);
}

std::unique_ptr<SQLite::Database> AppDatabase::initDB() {
  const auto path = databaseFile();
  // Only this process uses the file's folder for restores, and it is not
  // restoring while it opens.
  removeInterruptedRestoreFiles(path);
  try {
    // A page cache of 16 MB keeps a shop's whole catalogue in memory, so
    // listing 50,000 products does not read the file again page by page.
    auto db = std::make_unique<SQLite::Database>(path.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    // Another program (a second start, a backup tool) may hold the file for a
    // moment: wait for it instead of failing the cashier's action at once.
    // The wait is our own busy handler rather than SQLite's timeout, so that
    // the window can show that it is waiting instead of freezing silently.
    sqlite3_busy_handler(db->getHandle(), &AppDatabase::onBusy, this);
    // A background read whose answer nobody wants any more stops within a
    // few thousand steps (see ReadCancellation); other statements never do.
    sqlite3_progress_handler(
        db->getHandle(), kReadCancelCheckSteps, [](void*) { return readCancelledHere() ? 1 : 0; }, nullptr);
    db->exec("PRAGMA cache_size = -16000");
    // A commit in the rollback-journal mode ends by deleting the journal; the
    // folder must be flushed after that delete, or a power cut right after
    // the cashier saw "done" can bring the journal back and roll the sale
    // back at the next open. EXTRA flushes it (and, in WAL mode, the log at
    // every commit), on every platform, for about one more disk flush.
    db->exec("PRAGMA synchronous = EXTRA");
    SQLite::Transaction transaction(*db);
    const int version = db->execAndGet("PRAGMA user_version").getInt();
    if (version == 0) createTables(*db, kSchemaVersion);
    if (version != kSchemaVersion) db->exec("PRAGMA user_version = " + std::to_string(kSchemaVersion));
    createIndexes(*db);
    createSaleDays(*db);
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

void AppDatabase::createIndexes(SQLite::Database& db) {
  // One read of what exists: an index already there costs nothing more, and
  // a table the file lacks (made on demand later) is left alone.
  SQLite::Statement existing(db, "SELECT type, name FROM sqlite_master WHERE type IN ('table', 'index')");
  std::set<std::string> tables, indexes;
  while (existing.executeStep())
    (existing.getColumn(0).getString() == "table" ? tables : indexes).insert(existing.getColumn(1).getString());
  for (const IndexSql& index : openIndexes())
    if (!indexes.count(index.name) && tables.count(tableName(index.table))) db.exec(index.sql);
}

namespace {

// "CREATE TRIGGER IF NOT EXISTS <name> ..." -> name.
std::string triggerName(const std::string& statement) {
  static const std::string prefix = "CREATE TRIGGER IF NOT EXISTS ";
  const size_t end = statement.find(' ', prefix.size());
  return statement.substr(prefix.size(), end - prefix.size());
}

}  // namespace

void AppDatabase::createSaleDays(SQLite::Database& db) {
  if (!db.tableExists(kSaleDaysTable)) {
    db.exec(kSaleDaysSql);
    fillSaleDays(db);
  }
  // Only those missing: a statement that changes nothing would still make
  // the open a write, with a journal and its flushes at every start.
  std::set<std::string> existing;
  SQLite::Statement triggers(db, "SELECT name FROM sqlite_master WHERE type = 'trigger'");
  while (triggers.executeStep()) existing.insert(triggers.getColumn(0).getString());
  for (const std::string& trigger : saleDayTriggers()) {
    const auto name = triggerName(trigger);
    if (!existing.count(name)) db.exec(trigger);
  }
}

void AppDatabase::fillSaleDays(SQLite::Database& db) {
  // Once per file, over every stored sale and line: sequential reads joined
  // in memory, because a keyed lookup of the sale and the product per line
  // takes many times longer on millions of lines.
  struct Day {
    int64_t count = 0;
    double total = 0, cash = 0, credit = 0, cost = 0;
  };
  std::map<std::string, Day> days;
  std::unordered_map<int64_t, Day*> dayOfSale;
  {
    SQLite::Statement sales(db, "SELECT id, substr(created_at, 1, 10), grand_total, payment_method FROM sales");
    while (sales.executeStep()) {
      Day& day = days[sales.getColumn(1).getString()];
      const double total = sales.getColumn(2).getDouble();
      const std::string method = sales.getColumn(3).getString();
      ++day.count;
      day.total += total;
      if (method == "TUNAI") day.cash += total;
      if (method == "KASBON") day.credit += total;
      dayOfSale.emplace(sales.getColumn(0).getInt64(), &day);
    }
  }
  if (days.empty()) return;
  std::unordered_map<int64_t, double> costOf;
  {
    SQLite::Statement products(db, "SELECT id, cost_price FROM products");
    while (products.executeStep())
      if (products.getColumn(0).isInteger() && !products.getColumn(1).isNull())
        costOf.emplace(products.getColumn(0).getInt64(), products.getColumn(1).getDouble());
  }
  SQLite::Statement lines(db, "SELECT sale_id, product_id, qty, conversion_qty FROM sale_items ORDER BY id");
  while (lines.executeStep()) {
    if (!lines.getColumn(0).isInteger()) continue;
    const auto sale = dayOfSale.find(lines.getColumn(0).getInt64());
    if (sale == dayOfSale.end()) continue;  // a line without its sale counts nowhere
    double cost = 0;
    if (lines.getColumn(1).isInteger())
      if (const auto found = costOf.find(lines.getColumn(1).getInt64()); found != costOf.end()) cost = found->second;
    sale->second->cost += lines.getColumn(2).getDouble() * lines.getColumn(3).getDouble() * cost;
  }
  SQLite::Statement insert(
      db, "INSERT INTO sale_days (day, sale_count, total, cash, credit, cost) VALUES (?, ?, ?, ?, ?, ?)");
  for (const auto& [key, day] : days) {
    insert.bind(1, key);
    insert.bind(2, day.count);
    insert.bind(3, day.total);
    insert.bind(4, day.cash);
    insert.bind(5, day.credit);
    insert.bind(6, day.cost);
    insert.exec();
    insert.reset();
  }
}

}  // namespace dagamo

/*
 * Moves data between SQLite and the Value variant in both directions. Reading turns each column of
 * a stepped statement into a Value and gathers a row into a Row, which the typed readers then
 * check and convert by key. Writing builds the SQL text from a Row's keys, collects its values in
 * the same order and binds them by position. The helpers ending in At apply similar conversions
 * directly to a statement's current row, so executeStep() must have returned true before they are
 * called.
 */
#include "core/database/row.h"

#include <stdexcept>

namespace dagamo {

// Chooses by the type SQLite stored for this value, not by the column's declared type. A blob also
// becomes a std::string, so bindValue would write it back as text.
Value columnValue(const SQLite::Column& column) {
  if (column.isInteger()) return static_cast<int64_t>(column.getInt64());
  if (column.isFloat()) return column.getDouble();
  if (column.isText() || column.isBlob()) return column.getString();
  return std::monostate{};
}

Row readRow(SQLite::Statement& statement) {
  Row row;
  const int count = statement.getColumnCount();
  // Assignment by name means that of two result columns with the same name the later one wins, so
  // a join selecting two id columns needs aliases.
  for (int i = 0; i < count; ++i) row[statement.getColumnName(i)] = columnValue(statement.getColumn(i));
  return row;
}

// Parameter positions start at 1. The monostate branch calls bind without a value, which binds
// NULL.
void bindValue(SQLite::Statement& statement, int index, const Value& value) {
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::monostate>)
          statement.bind(index);
        else if constexpr (std::is_same_v<T, int64_t>)
          statement.bind(index, static_cast<int64_t>(v));
        else
          statement.bind(index, v);
      },
      value);
}

// With fewer arguments than marks, the remaining parameters of a fresh or cleared statement stay
// NULL; an argument beyond the last mark makes SQLiteCpp throw.
void bindAll(SQLite::Statement& statement, const std::vector<Value>& args) {
  for (size_t i = 0; i < args.size(); ++i) bindValue(statement, static_cast<int>(i) + 1, args[i]);
}

std::vector<Row> queryRows(SQLite::Database& db, const std::string& sql, const std::vector<Value>& args) {
  SQLite::Statement statement(db, sql);
  bindAll(statement, args);
  std::vector<Row> rows;
  while (statement.executeStep()) rows.push_back(readRow(statement));
  return rows;
}

SQLite::Statement& StatementCache::get(const std::string& sql) {
  // If preparing throws, the entry stays as an empty pointer, and the next call for this text
  // prepares it again.
  auto& statement = statements_[sql];
  if (!statement) {
    statement = std::make_unique<SQLite::Statement>(db_, sql);
  } else {
    // SQLite refuses new bindings on a statement that has been stepped and not reset, so this must
    // come before the caller binds.
    statement->reset();
    statement->clearBindings();
  }
  return *statement;
}

namespace {

// The statement text of an insert of `row`, with its values in `args`.
std::string insertSql(const std::string& verb, const std::string& table, const Row& row, std::vector<Value>& args) {
  std::string columns;
  std::string marks;
  // One pass fills names, marks and args, so the nth mark belongs to the nth value. With keys code
  // and name the result is "(code, name) VALUES (?, ?)" and two args. The map's sorted keys give
  // equal column sets equal text, which lets StatementCache find its statement again. The row
  // needs at least one column.
  for (const auto& [key, value] : row) {
    if (!columns.empty()) {
      columns += ", ";
      marks += ", ";
    }
    columns += key;
    marks += "?";
    args.push_back(value);
  }
  return verb + " INTO " + table + " (" + columns + ") VALUES (" + marks + ")";
}

std::string updateSql(const std::string& table, const Row& row, const std::string& where,
                      const std::vector<Value>& whereArgs, std::vector<Value>& args) {
  std::string sets;
  for (const auto& [key, value] : row) {
    if (!sets.empty()) sets += ", ";
    sets += key + " = ?";
    args.push_back(value);
  }
  // The WHERE values go last because their marks follow those of SET: two changed columns and "id
  // = ?" give three args, the id third.
  args.insert(args.end(), whereArgs.begin(), whereArgs.end());
  return "UPDATE " + table + " SET " + sets + " WHERE " + where;
}

int64_t insertWith(SQLite::Database& db, const std::string& verb, const std::string& table, const Row& row) {
  std::vector<Value> args;
  SQLite::Statement statement(db, insertSql(verb, table, row, args));
  bindAll(statement, args);
  statement.exec();
  // Must be read before another insert on this connection. Inserts made by triggers do not disturb
  // it, as SQLite restores the value when a trigger ends.
  return db.getLastInsertRowid();
}

}  // namespace

int64_t insertRow(SQLite::Database& db, const std::string& table, const Row& row) {
  return insertWith(db, "INSERT", table, row);
}

// A conflicting row is deleted and a new one inserted, so columns absent from `row` take their
// defaults instead of keeping their old values.
void insertOrReplaceRow(SQLite::Database& db, const std::string& table, const Row& row) {
  insertWith(db, "INSERT OR REPLACE", table, row);
}

int updateRow(SQLite::Database& db, const std::string& table, const Row& row, const std::string& where,
              const std::vector<Value>& whereArgs) {
  std::vector<Value> args;
  SQLite::Statement statement(db, updateSql(table, row, where, whereArgs, args));
  bindAll(statement, args);
  return statement.exec();
}

int64_t insertRow(StatementCache& statements, const std::string& table, const Row& row) {
  std::vector<Value> args;
  SQLite::Statement& statement = statements.get(insertSql("INSERT", table, row, args));
  bindAll(statement, args);
  statement.exec();
  return statements.database().getLastInsertRowid();
}

int updateRow(StatementCache& statements, const std::string& table, const Row& row, const std::string& where,
              const std::vector<Value>& whereArgs) {
  std::vector<Value> args;
  SQLite::Statement& statement = statements.get(updateSql(table, row, where, whereArgs, args));
  bindAll(statement, args);
  return statement.exec();
}

namespace {
// Returns nullptr only for a missing key; a stored NULL gives a pointer to a monostate. The
// pointer refers into `row` and must not outlive it.
const Value* find(const Row& row, const std::string& key) {
  auto it = row.find(key);
  return it == row.end() ? nullptr : &it->second;
}
[[noreturn]] void fail(const std::string& key, const char* expected) {
  throw std::invalid_argument("Kolom '" + key + "' bukan " + expected);
}
}  // namespace

bool isNull(const Row& row, const std::string& key) {
  const Value* v = find(row, key);
  return !v || std::holds_alternative<std::monostate>(*v);
}

// Text is not parsed: "12" gives nullopt, while 2.9 gives 2 and -2.9 gives -2.
std::optional<int64_t> optionalInt(const Row& row, const std::string& key) {
  const Value* v = find(row, key);
  if (!v) return std::nullopt;
  if (auto i = std::get_if<int64_t>(v)) return *i;
  if (auto d = std::get_if<double>(v)) return static_cast<int64_t>(*d);
  return std::nullopt;
}

std::string requireText(const Row& row, const std::string& key) {
  const Value* v = find(row, key);
  if (v)
    if (auto s = std::get_if<std::string>(v)) return *s;
  fail(key, "teks");
}

// Integers are accepted too, since an SQL expression such as COALESCE(x, 0) can yield one; beyond
// 2^53 the conversion to double may round.
double requireNumber(const Row& row, const std::string& key) {
  const Value* v = find(row, key);
  if (v) {
    if (auto i = std::get_if<int64_t>(v)) return static_cast<double>(*i);
    if (auto d = std::get_if<double>(v)) return *d;
  }
  fail(key, "angka");
}

std::string textOr(const Row& row, const std::string& key, const std::string& fallback) {
  const Value* v = find(row, key);
  if (v)
    if (auto s = std::get_if<std::string>(v)) return *s;
  return fallback;
}

// The fallback also replaces a value of the wrong kind, such as text, without an error.
double numberOr(const Row& row, const std::string& key, double fallback) {
  const Value* v = find(row, key);
  if (v) {
    if (auto i = std::get_if<int64_t>(v)) return static_cast<double>(*i);
    if (auto d = std::get_if<double>(v)) return *d;
  }
  return fallback;
}

int64_t intOr(const Row& row, const std::string& key, int64_t fallback) {
  auto value = optionalInt(row, key);
  return value ? *value : fallback;
}

// Column indexes start at 0, unlike the parameter positions of bindValue.
std::optional<int64_t> optionalIntAt(const SQLite::Statement& statement, int index) {
  const SQLite::Column c = statement.getColumn(index);
  if (c.isInteger()) return c.getInt64();
  if (c.isFloat()) return static_cast<int64_t>(c.getDouble());
  return std::nullopt;
}

std::optional<double> optionalNumberAt(const SQLite::Statement& statement, int index) {
  const SQLite::Column c = statement.getColumn(index);
  if (c.isInteger()) return static_cast<double>(c.getInt64());
  if (c.isFloat()) return c.getDouble();
  return std::nullopt;
}

// `name` serves only the error message; the column is found by `index` alone.
std::string requireTextAt(const SQLite::Statement& statement, int index, const char* name) {
  const SQLite::Column c = statement.getColumn(index);
  if (c.isText() || c.isBlob()) return c.getString();
  fail(name, "teks");
}

double requireNumberAt(const SQLite::Statement& statement, int index, const char* name) {
  // Tests whether a number is present, not its value, so a stored 0 is returned and does not fail.
  if (auto value = optionalNumberAt(statement, index)) return *value;
  fail(name, "angka");
}

// NULL and numbers give the empty string, so the caller cannot tell them from a stored empty text.
std::string textOrEmptyAt(const SQLite::Statement& statement, int index) {
  const SQLite::Column c = statement.getColumn(index);
  if (c.isText() || c.isBlob()) return c.getString();
  return {};
}

}  // namespace dagamo

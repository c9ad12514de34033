#pragma once
// A database row as a map from column name to value, the form that records'
// fromMap/toMap speak, and the few helpers that move rows in and out of SQLite.

#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace dagamo {

using Value = std::variant<std::monostate, int64_t, double, std::string>;  // NULL, INTEGER, REAL, TEXT
using Row = std::map<std::string, Value>;

Value columnValue(const SQLite::Column& column);
Row readRow(SQLite::Statement& statement);
void bindValue(SQLite::Statement& statement, int index, const Value& value);
void bindAll(SQLite::Statement& statement, const std::vector<Value>& args);

// Runs a query with bound arguments and returns every row.
std::vector<Row> queryRows(SQLite::Database& db, const std::string& sql, const std::vector<Value>& args = {});

// Statements prepared once and run again and again on one connection, for
// work that writes thousands of rows in one transaction (an import): SQLite
// takes far longer to prepare an insert than to run it. Keep one for the
// length of that work, inside the transaction, and hand it to the helpers below.
class StatementCache {
 public:
  explicit StatementCache(SQLite::Database& db) : db_(db) {}
  SQLite::Database& database() { return db_; }
  // The statement for `sql`, prepared at its first use; reset, its bindings cleared.
  SQLite::Statement& get(const std::string& sql);

 private:
  SQLite::Database& db_;
  std::unordered_map<std::string, std::unique_ptr<SQLite::Statement>> statements_;
};

// INSERT INTO table (keys...) VALUES (?...) with the row's values; returns the new row id.
// Table and column names come from the code, never from input.
int64_t insertRow(SQLite::Database& db, const std::string& table, const Row& row);
// INSERT OR REPLACE, same rules.
void insertOrReplaceRow(SQLite::Database& db, const std::string& table, const Row& row);
// UPDATE table SET key = ?... WHERE <where>; returns the number of changed rows.
int updateRow(SQLite::Database& db, const std::string& table, const Row& row, const std::string& where,
              const std::vector<Value>& whereArgs);
// The same two, through statements prepared once.
int64_t insertRow(StatementCache& statements, const std::string& table, const Row& row);
int updateRow(StatementCache& statements, const std::string& table, const Row& row, const std::string& where,
              const std::vector<Value>& whereArgs);

// Typed reading of a row, for fromMap. The require* forms throw std::invalid_argument
// when the column is missing, NULL or of the wrong kind.
bool isNull(const Row& row, const std::string& key);
std::optional<int64_t> optionalInt(const Row& row, const std::string& key);  // numbers truncated
std::string requireText(const Row& row, const std::string& key);
double requireNumber(const Row& row, const std::string& key);
std::string textOr(const Row& row, const std::string& key, const std::string& fallback);
double numberOr(const Row& row, const std::string& key, double fallback);
int64_t intOr(const Row& row, const std::string& key, int64_t fallback);

// The same rules read straight from a column of the current statement row,
// for the reads that touch many thousands of rows and build no map per row.
std::optional<int64_t> optionalIntAt(const SQLite::Statement& statement, int index);  // numbers truncated
std::optional<double> optionalNumberAt(const SQLite::Statement& statement, int index);
std::string requireTextAt(const SQLite::Statement& statement, int index, const char* name);
double requireNumberAt(const SQLite::Statement& statement, int index, const char* name);
std::string textOrEmptyAt(const SQLite::Statement& statement, int index);

}  // namespace dagamo

#pragma once
// A fresh database in a temporary folder for each test; the per-user folders
// point into it too, so nothing touches the real user's data.

#include <gtest/gtest.h>

#include <memory>

#include "core/database/app_database.h"
#include "support/temp_dir.h"

namespace dagamo::test {

class DatabaseTest : public ::testing::Test {
 protected:
  DatabaseTest();
  ~DatabaseTest() override;
  SQLite::Database& db() { return database.database(); }
  // Number of rows a query returns as its first column (e.g. SELECT COUNT(*) ...).
  long long count(const std::string& sql);

  TempDir temp;
  AppDatabase database;
};

}  // namespace dagamo::test

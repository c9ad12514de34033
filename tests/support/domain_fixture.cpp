/*
 * Keeps the database and the per-user folders inside the test's temporary folder and clears the
 * test clock at the end.
 */
#include "support/domain_fixture.h"

#include "core/utils/date_time.h"

namespace dagamo::test {

// The path lambda reads temp, so temp must stay declared before database.
DatabaseTest::DatabaseTest() : database([this] { return temp.path() / "data"; }) {
  temp.useAsHome();
  std::filesystem::create_directories(temp.path() / "data");
}

DatabaseTest::~DatabaseTest() { setClockForTesting(nullptr); }

long long DatabaseTest::count(const std::string& sql) { return db().execAndGet(sql).getInt64(); }

}  // namespace dagamo::test

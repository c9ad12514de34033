// A read on a worker thread stops in the middle of its statement once its
// flag is raised; statements of other threads, and reads whose flag stays
// down, run to their end on the same connection.

#include "core/database/read_cancellation.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <string>
#include <thread>

#include "support/domain_fixture.h"

namespace dagamo {
namespace {

// Counts to `n` inside SQLite: a statement that runs for a while.
std::string countTo(long long n) {
  return "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < " + std::to_string(n) +
         ") SELECT COUNT(*) FROM k";
}

class ReadCancellationTest : public test::DatabaseTest {};

TEST_F(ReadCancellationTest, ACancelledReadStopsAndOtherStatementsRunOn) {
  db();  // opened here, as the screens open it before a background read
  std::atomic<bool> cancelled{true};
  int failure = SQLITE_OK;
  std::thread worker([&] {
    const ReadCancellation stoppable(cancelled);
    try {
      db().execAndGet(countTo(50'000'000));
    } catch (const SQLite::Exception& error) {
      failure = error.getErrorCode();
    }
  });
  worker.join();
  EXPECT_EQ(failure, SQLITE_INTERRUPT);

  // This thread never asked to be stopped: its statements run whatever flag is up.
  EXPECT_EQ(db().execAndGet(countTo(100'000)).getInt64(), 100'000);

  // A read whose answer is still wanted ends normally, and a scope ended
  // leaves the thread's later statements alone.
  std::atomic<bool> wanted{false};
  long long counted = 0, afterwards = 0;
  std::thread reader([&] {
    {
      const ReadCancellation stoppable(wanted);
      counted = db().execAndGet(countTo(100'000)).getInt64();
    }
    {
      const ReadCancellation outer(cancelled);
      {
        const ReadCancellation inner(wanted);  // the innermost scope decides
        afterwards = db().execAndGet(countTo(1'000)).getInt64();
      }
      EXPECT_TRUE(readCancelledHere());
    }
    EXPECT_FALSE(readCancelledHere());
  });
  reader.join();
  EXPECT_EQ(counted, 100'000);
  EXPECT_EQ(afterwards, 1'000);
}

}  // namespace
}  // namespace dagamo

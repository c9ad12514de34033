// A commit must be on the disk before the program says it is done. In the
// rollback-journal mode a commit ends by deleting the journal; unless the
// folder is flushed after that delete, a power cut can bring the journal back
// and the next open rolls the acknowledged sale back. The file system is
// watched through a thin layer over SQLite's own (a VFS shim).

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "core/database/app_database.h"
#include "support/temp_dir.h"

namespace dagamo {
namespace {

struct Delete {
  std::string name;
  bool folderSynced;
};

sqlite3_vfs* realVfs = nullptr;
std::vector<Delete> deletes;

int recordingDelete(sqlite3_vfs*, const char* name, int syncDir) {
  deletes.push_back({name, syncDir != 0});
  return realVfs->xDelete(realVfs, name, syncDir);
}

// Every call but xDelete goes to the system's VFS unchanged.
class RecordingVfs {
 public:
  RecordingVfs() {
    realVfs = sqlite3_vfs_find(nullptr);
    shim_ = *realVfs;
    shim_.zName = "dagamo-recording";
    shim_.xDelete = recordingDelete;
    sqlite3_vfs_register(&shim_, 1);
    deletes.clear();
  }
  ~RecordingVfs() {
    sqlite3_vfs_unregister(&shim_);
    sqlite3_vfs_register(realVfs, 1);
  }

 private:
  sqlite3_vfs shim_{};
};

TEST(DurableCommit, TheJournalDeleteOfEveryCommitIsFlushedToTheFolder) {
  RecordingVfs vfs;
  test::TempDir temp;
  AppDatabase holder([&] { return temp.path(); });
  auto& db = holder.database();
  EXPECT_EQ(db.execAndGet("PRAGMA synchronous").getInt(), 3);  // EXTRA
  deletes.clear();
  db.exec(
      "INSERT INTO sales (invoice_no, created_at, subtotal, grand_total, pay_amount, change_amount, payment_method) "
      "VALUES ('TRX-1', 'x', 1, 1, 1, 0, 'TUNAI')");

  int journalDeletes = 0;
  for (const Delete& d : deletes) {
    if (d.name.size() < 8 || d.name.compare(d.name.size() - 8, 8, "-journal") != 0) continue;
    ++journalDeletes;
    EXPECT_TRUE(d.folderSynced) << d.name << " was deleted without flushing its folder";
  }
  EXPECT_EQ(journalDeletes, 1);
}

}  // namespace
}  // namespace dagamo

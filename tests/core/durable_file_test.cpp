// replaceFile puts a finished file in the place of another one: the target
// gets the new bytes whole, the temporary name is gone, and a failed replace
// leaves the old target as it was and names the file it could not move.

#include "core/platform/durable_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/temp_dir.h"

namespace dagamo {
namespace {

namespace fs = std::filesystem;

void writeText(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

std::string readText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(ReplaceFile, TheNewFileTakesThePlaceOfTheOldOne) {
  test::TempDir temp;
  const fs::path target = temp.path() / "toko.db";
  const fs::path part = temp.path() / "toko.db.part";
  for (const bool targetExists : {true, false}) {
    SCOPED_TRACE(targetExists ? "replacing a file" : "into an empty place");
    fs::remove(target);
    if (targetExists) writeText(target, "lama");
    writeText(part, "baru");
    syncFile(part);
    replaceFile(part, target);
    EXPECT_EQ(readText(target), "baru");
    EXPECT_FALSE(fs::exists(part));
  }
}

TEST(ReplaceFile, AMissingSourceThrowsAndLeavesTheTargetAlone) {
  test::TempDir temp;
  const fs::path target = temp.path() / "toko.db";
  writeText(target, "lama");
  try {
    replaceFile(temp.path() / "hilang.part", target);
    FAIL() << "replaceFile did not throw";
  } catch (const fs::filesystem_error& error) {
    EXPECT_EQ(error.path1().filename(), "hilang.part");
  }
  EXPECT_EQ(readText(target), "lama");
}

}  // namespace
}  // namespace dagamo

/*
 * Makes a uniquely named folder, removes it with its contents on destruction, and can redirect the
 * process's home variables into it.
 */
#include "support/temp_dir.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace dagamo::test {

TempDir::TempDir() {
  // mkdtemp overwrites the X's in place, so this string holds the real path afterwards.
  std::string pattern = (std::filesystem::temp_directory_path() / "dagamo-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // With an error code, a failed removal does not throw from the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void TempDir::useAsHome() const {
  setenv("HOME", path_.c_str(), 1);
  setenv("XDG_DATA_HOME", (path_ / ".local/share").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (path_ / ".config").c_str(), 1);
}

}  // namespace dagamo::test

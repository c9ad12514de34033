#pragma once
// A temporary folder for one test, removed afterwards; also points the
// per-user folders (HOME, XDG_DATA_HOME, XDG_CONFIG_HOME) into it so that no
// test ever touches the real user's data.

#include <filesystem>

namespace dagamo::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  // Sets HOME, XDG_DATA_HOME and XDG_CONFIG_HOME below this folder.
  void useAsHome() const;

 private:
  std::filesystem::path path_;
};

}  // namespace dagamo::test

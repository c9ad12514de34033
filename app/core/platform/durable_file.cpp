/*
 * Flushes and replaces files through one of two implementations, Windows or POSIX, chosen at
 * compile time. Failures leave as filesystem_error with the path and the system's error code.
 * replaceFile does not flush the source file's bytes, so syncFile has to run before it.
 */
#include "core/platform/durable_file.h"

#include <cerrno>
#include <system_error>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace dagamo {
namespace {

[[noreturn]] void fail(const char* what, const fs::path& path, int error) {
  throw fs::filesystem_error(what, path, std::error_code(error, std::generic_category()));
}

}  // namespace

#ifdef _WIN32

void syncFile(const fs::path& file) {
  // Opened for writing although nothing is written, because _commit needs a writable descriptor.
  const int fd = _wopen(file.c_str(), _O_RDWR | _O_BINARY);
  if (fd < 0) fail("Tidak dapat membuka file", file, errno);
  const int result = _commit(fd);
  const int error = errno;
  _close(fd);
  if (result != 0) fail("Gagal menulis file ke disk", file, error);
}

void syncFolder(const fs::path&) {}

void replaceFile(const fs::path& from, const fs::path& to) {
  // WRITE_THROUGH: the call returns only when the move is on the disk, which
  // is what the folder flush does elsewhere.
  if (!MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    throw fs::filesystem_error("Gagal mengganti file", from, to,
                               std::error_code(static_cast<int>(GetLastError()), std::system_category()));
}

#else

namespace {

void syncPath(const fs::path& path, int flags, const char* failure) {
  int fd;
  // A signal can interrupt the call with EINTR, which is no failure, so it is repeated.
  do fd = ::open(path.c_str(), flags | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) fail("Tidak dapat membuka", path, errno);
  int result;
  do result = ::fsync(fd);
  while (result != 0 && errno == EINTR);
  // Saved before close, which may overwrite errno.
  const int error = errno;
  ::close(fd);
  if (result != 0) fail(failure, path, error);
}

}  // namespace

void syncFile(const fs::path& file) { syncPath(file, O_RDONLY, "Gagal menulis file ke disk"); }

void syncFolder(const fs::path& folder) { syncPath(folder, O_RDONLY | O_DIRECTORY, "Gagal menulis folder ke disk"); }

void replaceFile(const fs::path& from, const fs::path& to) {
  fs::rename(from, to);
  const fs::path folder = to.parent_path();
  // A bare name such as "a.db" has an empty parent path, so "." is flushed instead. If this
  // throws, the rename has already happened.
  syncFolder(folder.empty() ? fs::path(".") : folder);
}

#endif

}  // namespace dagamo

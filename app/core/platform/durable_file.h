#pragma once
// Making file writes survive a power cut: a file's bytes and a folder's
// entries (a rename) reach the disk only when they are flushed.

#include <filesystem>

namespace dagamo {

// Flushes the file's bytes to the disk. Throws std::filesystem::filesystem_error.
// Not for a database file that SQLite holds open: on POSIX systems closing
// any descriptor of a file drops every lock the process holds on it.
void syncFile(const std::filesystem::path& file);

// Flushes the folder's entries (a file created or renamed in it) to the disk.
// Where the system offers no such call (Windows) the rename is already durable
// and this does nothing. Throws std::filesystem::filesystem_error.
void syncFolder(const std::filesystem::path& folder);

// Puts `from` in the place of `to` (replacing a file there) so that the new
// name is on the disk when the call returns: a rename and a flush of the
// folder on POSIX systems; on Windows one MoveFileEx that writes through.
// Flush the file's bytes first (syncFile). Throws std::filesystem::filesystem_error.
void replaceFile(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace dagamo

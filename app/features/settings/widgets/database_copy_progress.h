#pragma once
// Backup and restore of the database file behind the progress dialog: the copy
// runs off the UI thread with a bar and "Batal", so the window keeps painting
// on a file of a gigabyte or more, and a cancel is told apart from a failure.

#include <atomic>
#include <functional>
#include <optional>
#include <string>

#include "core/widgets/failure_boundary.h"

class QWidget;

namespace dagamo {

// Makes a backup into `customFolder` (empty: the default folder) behind a
// dialog over `anchor`'s window and returns the new file's path. A cancel
// shows "Backup dibatalkan. Tidak ada file yang dibuat."; a failure shows
// "Gagal backup: " and the error as `text` says; both return nothing.
std::optional<std::string> backupWithProgress(QWidget* anchor, const std::string& customFolder,
                                              FailureText text = FailureText::Whole);

// Restores the database from `path` behind a dialog over `parent`. True when
// it is done (the program must end), false when the user cancelled it (the
// data is unchanged). A failure is thrown on, for the caller's failure
// boundary (the restore form shows it in its red line).
bool restoreWithProgress(QWidget* parent, const std::string& path);

// Tests: called on the copying thread with each progress report and the
// cancel flag, to hold a copy at a known point (until the test has pressed
// "Batal", say). Empty: nothing is called.
using CopyProgressHook = std::function<void(double done, const std::atomic<bool>& cancel)>;
void setCopyProgressHookForTesting(CopyProgressHook hook);

}  // namespace dagamo

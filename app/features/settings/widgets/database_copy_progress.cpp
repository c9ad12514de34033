#include "features/settings/widgets/database_copy_progress.h"

#include <QString>

#include "core/widgets/notification.h"
#include "core/widgets/progress_task_dialog.h"
#include "features/settings/services/settings_service.h"

namespace dagamo {
namespace {

CopyProgressHook& progressHook() {
  static CopyProgressHook hook;
  return hook;
}

// The dialog's report, and the test's hook after it.
CopyProgress reporting(const std::function<void(double)>& report, const std::atomic<bool>& cancel) {
  return [&report, &cancel](double done) {
    report(done);
    if (progressHook()) progressHook()(done, cancel);
  };
}

bool wasCancelled(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const CopyCancelled&) {
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace

void setCopyProgressHookForTesting(CopyProgressHook hook) { progressHook() = std::move(hook); }

// The worker uses the shared connection while the dialog holds the UI thread
// (see SettingsService): nothing else touches the database until exec() returns.
std::optional<std::string> backupWithProgress(QWidget* anchor, const std::string& customFolder, FailureText text) {
  std::string path;
  ProgressTaskDialog progress(
      QStringLiteral("Backup Database"), QStringLiteral("Membuat backup database..."),
      [&path, customFolder](const std::function<void(double)>& report, const std::atomic<bool>& cancel) {
        path = SettingsService::instance().backupDatabase(customFolder, reporting(report, cancel), &cancel);
      },
      anchor->window());
  if (progress.exec() == QDialog::Accepted) return path;
  // A failure that came while the cancel was on its way is still a failure.
  if (wasCancelled(progress.failure())) {
    showNotification(anchor, QStringLiteral("Backup dibatalkan. Tidak ada file yang dibuat."));
    return std::nullopt;
  }
  runAction(
      anchor, [&] { std::rethrow_exception(progress.failure()); }, QStringLiteral("Gagal backup: "), text);
  return std::nullopt;
}

bool restoreWithProgress(QWidget* parent, const std::string& path) {
  // A missing or foreign file is refused at once, without a dialog in between.
  SettingsService::instance().checkRestoreFile(path);
  ProgressTaskDialog progress(
      QStringLiteral("Restore Database"),
      QStringLiteral("Memulihkan data dari file backup... Data yang sekarang tidak diubah sampai pemulihan selesai."),
      [path](const std::function<void(double)>& report, const std::atomic<bool>& cancel) {
        SettingsService::instance().restoreDatabaseFromFile(path, reporting(report, cancel), &cancel);
      },
      parent);
  if (progress.exec() == QDialog::Accepted) return true;
  if (wasCancelled(progress.failure())) return false;
  std::rethrow_exception(progress.failure());
}

}  // namespace dagamo

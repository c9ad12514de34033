// The desktop functions over Qt; part of the UI library (the domain library
// has no Qt).

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QProcess>
#include <QUrl>

#include "core/platform/desktop.h"

namespace dagamo {
namespace {

std::function<bool(const std::filesystem::path&)>& openOverride() {
  static std::function<bool(const std::filesystem::path&)> open;
  return open;
}

std::function<void(int)>& exitOverride() {
  static std::function<void(int)> exit;
  return exit;
}

QString nativeText(const std::filesystem::path& path) {
#ifdef Q_OS_WIN
  return QString::fromStdWString(path.wstring());
#else
  return QString::fromStdString(path.string());
#endif
}

}  // namespace

bool openFolderInFileManager(const std::filesystem::path& folder) {
  if (auto& open = openOverride()) return open(folder);
#ifdef Q_OS_WIN
  // Explorer takes the folder as its one argument; no command interpreter
  // parses the name.
  return QProcess::startDetached(QStringLiteral("explorer.exe"), {QDir::toNativeSeparators(nativeText(folder))});
#else
  return QDesktopServices::openUrl(QUrl::fromLocalFile(nativeText(folder)));
#endif
}

void exitApplication(int code) {
  if (auto& exit = exitOverride()) {
    exit(code);
    return;
  }
  // Leaves every running event loop, the dialog's included; the host then
  // closes its window and returns the code from main.
  QCoreApplication::exit(code);
}

void setOpenFolderForTesting(std::function<bool(const std::filesystem::path&)> open) {
  openOverride() = std::move(open);
}

void setExitApplicationForTesting(std::function<void(int)> exit) { exitOverride() = std::move(exit); }

}  // namespace dagamo

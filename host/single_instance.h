#pragma once
// SingleInstance: one running Dagamo Pro per user. The first start holds a
// lock file in the per-user application folder and listens on a local socket
// named after that folder; a later start finds the lock taken, asks the first
// over the socket to bring its window to the front, and ends.

#include <QLocalServer>
#include <QLockFile>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>

namespace dagamo::host {

class SingleInstance {
 public:
  // `folder`: the per-user application folder, where the lock file lives.
  explicit SingleInstance(const QString& folder);

  enum class Claim {
    Run,             // the only start (a lock left by a crashed start does not count)
    AlreadyRunning,  // another start runs and was asked to show its window: end with 0
    CannotStart,     // see problem(): the folder or the lock cannot be used
  };
  Claim claim();

  // After CannotStart: what is wrong and what to do, in Indonesian.
  const QString& problem() const { return problem_; }

  // The window that a later start brings to the front.
  void setWindow(QWidget* window);

 private:
  void listen();
  bool askRunningInstanceToShowItsWindow();
  void showWindow();

  QString folder_;
  QString serverName_;
  std::unique_ptr<QLockFile> lock_;
  QLocalServer server_;
  QPointer<QWidget> window_;
  bool showWhenSet_ = false;
  QString problem_;
};

}  // namespace dagamo::host

#include "single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QThread>
#include <cstdio>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace dagamo::host {
namespace {

constexpr const char* kShowRequest = "show\n";
constexpr const char* kShownReply = "shown\n";
// A first start may still be on its way to listening; give it this long.
constexpr int kConnectPatienceMs = 5000;

}  // namespace

SingleInstance::SingleInstance(const QString& folder) : folder_(QDir(folder).absolutePath()) {
  // Named after the folder, so it is per user (and per private home in tests),
  // and hashed, so it stays short enough for a Unix socket path.
  serverName_ =
      "dagamo-pro-" +
      QString::fromLatin1(QCryptographicHash::hash(folder_.toUtf8(), QCryptographicHash::Sha256).toHex().left(24));
  QObject::connect(&server_, &QLocalServer::newConnection, [this] {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
      QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
        if (!socket->canReadLine()) return;
        if (socket->readLine() == kShowRequest) {
          showWindow();
          socket->write(kShownReply);
          socket->flush();
        }
        socket->disconnectFromServer();
      });
    }
  });
}

bool SingleInstance::claim() {
  if (!QDir().mkpath(folder_)) return true;
  lock_ = std::make_unique<QLockFile>(QDir(folder_).filePath("dagamo.lock"));
  // Held for the whole run: a lock is stale only when the program that wrote
  // it is gone (QLockFile checks its process id), never because of its age.
  lock_->setStaleLockTime(0);
  QElapsedTimer waited;
  waited.start();
  while (true) {
    if (lock_->tryLock(0)) {
      listen();
      return true;
    }
    if (lock_->error() != QLockFile::LockFailedError) {
      // No lock can be made here (permissions, a full disk): start anyway
      // rather than leave the shop without its till.
      std::fprintf(stderr, "Dagamo Pro: lock file unavailable, starting without the single-instance check.\n");
      return true;
    }
    if (askRunningInstanceToShowItsWindow()) return false;
    if (waited.elapsed() > kConnectPatienceMs) {
      std::fputs("Dagamo Pro is already running.\n", stderr);
      return false;
    }
    QThread::msleep(100);
  }
}

void SingleInstance::listen() {
  // The lock is ours, so a socket left by a crashed start is stale.
  QLocalServer::removeServer(serverName_);
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_.listen(serverName_))
    std::fprintf(stderr, "Dagamo Pro: cannot listen for later starts: %s\n",
                 server_.errorString().toLocal8Bit().constData());
}

bool SingleInstance::askRunningInstanceToShowItsWindow() {
#ifdef Q_OS_WIN
  // Windows lets a program bring itself to the front only when the program
  // the user just started allows it.
  qint64 pid = 0;
  if (lock_->getLockInfo(&pid, nullptr, nullptr)) AllowSetForegroundWindow(static_cast<DWORD>(pid));
#endif
  QLocalSocket socket;
  socket.connectToServer(serverName_);
  if (!socket.waitForConnected(500)) return false;
  socket.write(kShowRequest);
  socket.waitForBytesWritten(1000);
  // The answer comes once the window is in front; without one the request was still delivered.
  socket.waitForReadyRead(2000);
  return true;
}

void SingleInstance::setWindow(QWidget* window) {
  window_ = window;
  if (showWhenSet_) showWindow();
}

void SingleInstance::showWindow() {
  if (!window_) {
    showWhenSet_ = true;  // still starting: the window shows in front once it exists
    return;
  }
  showWhenSet_ = false;
  if (window_->isMinimized())
    window_->showNormal();
  else
    window_->show();
  window_->raise();
  window_->activateWindow();
}

}  // namespace dagamo::host

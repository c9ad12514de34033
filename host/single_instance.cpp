#include "single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QTemporaryFile>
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

namespace {

// True when a file can be made in the folder: the till must be able to
// write its data there, whatever its permission bits say (a read-only disk).
bool canWriteIn(const QString& folder) {
  QTemporaryFile probe(QDir(folder).filePath("dagamo_probe_XXXXXX"));
  return probe.open();
}

}  // namespace

SingleInstance::Claim SingleInstance::claim() {
  const QString shown = QDir::toNativeSeparators(folder_);
  if (!QDir().mkpath(folder_)) {
    problem_ = QString(
                   "Folder data aplikasi tidak dapat dibuat:\n%1\n\nPeriksa apakah disk itu masih ada dan boleh "
                   "ditulisi (izin akses, ruang kosong), lalu buka kembali Dagamo Pro.")
                   .arg(shown);
    return Claim::CannotStart;
  }
  if (!canWriteIn(folder_)) {
    problem_ = QString(
                   "Folder data aplikasi tidak boleh ditulisi, jadi penjualan tidak dapat disimpan:\n%1\n\n"
                   "Berikan izin tulis untuk folder itu (atau buka kunci tulis disknya), lalu buka kembali "
                   "Dagamo Pro.")
                   .arg(shown);
    return Claim::CannotStart;
  }
  lock_ = std::make_unique<QLockFile>(QDir(folder_).filePath("dagamo.lock"));
  // Held for the whole run: a lock is stale only when the program that wrote
  // it is gone (QLockFile checks its process id), never because of its age.
  lock_->setStaleLockTime(0);
  QElapsedTimer waited;
  waited.start();
  while (true) {
    if (lock_->tryLock(0)) {
      listen();
      return Claim::Run;
    }
    if (lock_->error() != QLockFile::LockFailedError) {
      // The folder can be written, yet no lock can be made (a full disk, say):
      // start anyway rather than leave the shop without its till.
      std::fprintf(stderr, "Dagamo Pro: lock file unavailable, starting without the single-instance check.\n");
      return Claim::Run;
    }
    if (askRunningInstanceToShowItsWindow()) return Claim::AlreadyRunning;
    if (waited.elapsed() > kConnectPatienceMs) {
      // A start holds the lock but does not answer: hung, or still starting
      // on a very slow machine. Say so instead of ending without a word.
      qint64 pid = 0;
      lock_->getLockInfo(&pid, nullptr, nullptr);
      problem_ = QString(
                     "Dagamo Pro sudah berjalan (proses %1) tetapi tidak menjawab.\n\nTunggu sebentar lalu buka "
                     "kembali. Bila tetap begini, tutup Dagamo Pro yang macet itu lewat Task Manager atau System "
                     "Monitor (atau mulai ulang komputer), lalu buka kembali Dagamo Pro.")
                     .arg(pid);
      std::fputs("Dagamo Pro is already running but does not answer.\n", stderr);
      return Claim::CannotStart;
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

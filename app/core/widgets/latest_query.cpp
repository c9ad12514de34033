#include "core/widgets/latest_query.h"

#include <QThread>
#include <atomic>

#include "core/database/read_cancellation.h"

namespace dagamo {

// One read on the worker: what it left for the UI thread, and whether the
// answer is still wanted. Raised, the flag also stops the read's statement
// where it is (ReadCancellation), so the shared connection is free sooner.
struct LatestQueryBase::Run {
  std::function<void()> outcome;
  std::atomic<bool> dropped{false};
};

LatestQueryBase::LatestQueryBase(QObject* parent) : QObject(parent) {
  busyDelay_.setSingleShot(true);
  busyDelay_.setInterval(kBusyDelayMs);
  connect(&busyDelay_, &QTimer::timeout, this, [this] { _setBusy(true); });
}

LatestQueryBase::~LatestQueryBase() {
  if (!worker_) return;
  // The answer is for nobody now: the read stops at its next look at the
  // flag. The queued end-of-run call dies with this object.
  running_->dropped = true;
  worker_->wait();
  delete worker_;
}

void LatestQueryBase::cancel() {
  waiting_.reset();
  if (running_) running_->dropped = true;
  busyDelay_.stop();
  _setBusy(false);
}

void LatestQueryBase::submit(Job job) {
  emit started();
  if (worker_) {
    // Answered after the running read ends, which no one waits for any more.
    running_->dropped = true;
    waiting_ = std::move(job);
    return;
  }
  _start(std::move(job));
}

void LatestQueryBase::_start(Job job) {
  auto run = std::make_shared<Run>();
  running_ = run;
  worker_ = QThread::create([run, job = std::move(job)] {
    const ReadCancellation stoppable(run->dropped);
    run->outcome = job();
  });
  connect(worker_, &QThread::finished, this, &LatestQueryBase::_workerEnded);
  worker_->start();
  if (!busyShown_ && !busyDelay_.isActive()) busyDelay_.start();
}

void LatestQueryBase::_workerEnded() {
  worker_->wait();
  delete worker_;
  worker_ = nullptr;
  const std::shared_ptr<Run> run = std::exchange(running_, nullptr);
  if (waiting_) {
    Job next = std::move(*waiting_);
    waiting_.reset();
    _start(std::move(next));
    return;
  }
  // Not busy before the answer is shown: the answer may set its own status
  // text (a failure's reason), which the end of "Memuat..." must not clear.
  busyDelay_.stop();
  _setBusy(false);
  if (!run->dropped && run->outcome) run->outcome();
  // The answer may have asked again (a reload); then that one settles later.
  if (!isBusy()) emit settled();
}

void LatestQueryBase::_setBusy(bool busy) {
  if (busyShown_ == busy) return;
  busyShown_ = busy;
  emit busyChanged(busy);
}

}  // namespace dagamo

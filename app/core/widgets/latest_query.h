#pragma once
// LatestQuery<T>: runs a screen's read (a search over the catalogue, a list
// of customers) on a worker thread, so that the keys typed meanwhile are
// drawn at once, and hands the answer back on the UI thread. Only the latest
// question is answered: a request made while an older one runs supersedes it
// (the older answer is dropped when it arrives, and a request still waiting
// behind it is replaced), so a burst of searches ends in the answer to the
// last text. One read runs at a time, since the connection serves one
// statement at a time anyway. A failure travels as std::exception_ptr to the
// request's failure callback (failureMessage() of the failure boundary turns
// it into the user's message). Destruction, or cancel(), drops any answer
// still to come; destruction waits for a running read to end. A read whose
// answer is dropped stops within a few thousand SQLite steps
// (ReadCancellation), so that the shared connection is free again for the
// next read or the till's scan. Closing the connection (a restore) stops a
// running read the same way and waits for it (AppDatabase::close); a read
// that begins afterwards fails with the closed connection's message.
//
// The read runs on the worker thread and must capture by value what it needs
// (a text, an id, a service reference that outlives the screen); the two
// callbacks run on the UI thread. Anything the read would create on first use
// (a table made on demand, the open connection) is made on the UI thread
// before the request, so the worker never writes.
//
//   query_ = new LatestQuery<std::vector<ProductModel>>(this);
//   query_->request([text] { return InventoryService::instance().getAllProducts(text); },
//                   [this](std::vector<ProductModel> rows) { model_->setRows(std::move(rows)); },
//                   [this](std::exception_ptr error) { table_->setStatusText(failureMessage(error)); });

#include <QObject>
#include <QTimer>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QThread;

namespace dagamo {

class LatestQueryBase : public QObject {
  Q_OBJECT
 public:
  // How long a read runs before busyChanged(true) says so: a quick answer
  // replaces the rows without a "Memuat..." flashing in between.
  static constexpr int kBusyDelayMs = 250;

  explicit LatestQueryBase(QObject* parent = nullptr);
  ~LatestQueryBase() override;

  // Whether a request has not been answered yet (running or waiting).
  bool isBusy() const { return worker_ != nullptr || waiting_.has_value(); }
  // Drops the answer of the running read and the waiting request.
  void cancel();

 signals:
  // A request was made (the screen may say at once that it loads).
  void started();
  // True once a read has run for kBusyDelayMs; false when the latest request
  // has been answered (or cancelled).
  void busyChanged(bool busy);
  // After the answer (or failure) of the latest request has been handed
  // over: nothing is left to run.
  void settled();

 protected:
  // Runs on the worker; returns what to do on the UI thread with its outcome.
  using Job = std::function<std::function<void()>()>;
  void submit(Job job);

 private:
  void _start(Job job);
  void _workerEnded();
  void _setBusy(bool busy);

  struct Run;
  QThread* worker_ = nullptr;
  std::shared_ptr<Run> running_;
  std::optional<Job> waiting_;
  QTimer busyDelay_;
  bool busyShown_ = false;
};

template <typename T>
class LatestQuery : public LatestQueryBase {
 public:
  using LatestQueryBase::LatestQueryBase;

  // Runs `read` on the worker; on the UI thread, `done` receives its result
  // or `failed` what it threw, unless a newer request or cancel() came first.
  void request(std::function<T()> read, std::function<void(T)> done, std::function<void(std::exception_ptr)> failed) {
    request({}, std::move(read), std::move(done), std::move(failed));
  }
  // The same with `prepare` run first, here on the UI thread (opening the
  // file, making a table on demand); what it throws reaches `failed` in the
  // same way, after the reads still running.
  void request(const std::function<void()>& prepare, std::function<T()> read, std::function<void(T)> done,
               std::function<void(std::exception_ptr)> failed) {
    std::exception_ptr unprepared;
    try {
      if (prepare) prepare();
    } catch (...) {
      unprepared = std::current_exception();
    }
    submit([unprepared, read = std::move(read), done = std::move(done),
            failed = std::move(failed)]() -> std::function<void()> {
      try {
        if (unprepared) std::rethrow_exception(unprepared);
        auto result = std::make_shared<T>(read());
        return [done, result] { done(std::move(*result)); };
      } catch (...) {
        return [failed, error = std::current_exception()] { failed(error); };
      }
    });
  }
};

}  // namespace dagamo

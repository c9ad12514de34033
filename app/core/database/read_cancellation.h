#pragma once
// Stops a read running on a worker thread in the middle of a statement once
// its answer is no longer wanted (a newer search superseded it), instead of
// letting it sort the whole catalogue for nobody while the shared connection
// makes the till's next scan wait. The connection asks readCancelledHere()
// every few thousand steps of any statement; it is true only on a thread
// inside a ReadCancellation whose flag has been raised (or while
// stopRunningReads() waits), so statements of other threads never stop. The
// stopped statement fails with SQLite's "interrupted"; only reads run under a
// ReadCancellation.

#include <atomic>
#include <functional>

namespace dagamo {

class ReadCancellation {
 public:
  // While this lives, statements on this thread stop once `cancelled` is true.
  // A thread not yet inside one waits here while stopRunningReads() runs.
  explicit ReadCancellation(const std::atomic<bool>& cancelled);
  ~ReadCancellation();
  ReadCancellation(const ReadCancellation&) = delete;
  ReadCancellation& operator=(const ReadCancellation&) = delete;

 private:
  const std::atomic<bool>* previous_;
};

// Whether the calling thread's read has been cancelled.
bool readCancelledHere();

// Stops every read that runs under a ReadCancellation in this process (at
// its next look, as a cancel would), waits until each has left its
// ReadCancellation, and runs `then` before another may begin. A connection
// about to close (a restore) does its closing here, so that no background
// read is inside one of its statements then, or starts one on it halfway.
// Never to be called from inside a ReadCancellation: it would wait for itself.
void stopRunningReads(const std::function<void()>& then);

}  // namespace dagamo

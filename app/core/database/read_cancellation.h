#pragma once
// Stops a read running on a worker thread in the middle of a statement once
// its answer is no longer wanted (a newer search superseded it), instead of
// letting it sort the whole catalogue for nobody while the shared connection
// makes the till's next scan wait. The connection asks readCancelledHere()
// every few thousand steps of any statement; it is true only on a thread
// inside a ReadCancellation whose flag has been raised, so statements of
// other threads never stop. The stopped statement fails with SQLite's
// "interrupted"; only reads run under a ReadCancellation.

#include <atomic>

namespace dagamo {

class ReadCancellation {
 public:
  // While this lives, statements on this thread stop once `cancelled` is true.
  explicit ReadCancellation(const std::atomic<bool>& cancelled);
  ~ReadCancellation();
  ReadCancellation(const ReadCancellation&) = delete;
  ReadCancellation& operator=(const ReadCancellation&) = delete;

 private:
  const std::atomic<bool>* previous_;
};

// Whether the calling thread's read has been cancelled.
bool readCancelledHere();

}  // namespace dagamo

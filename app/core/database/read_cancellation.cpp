#include "core/database/read_cancellation.h"

#include <condition_variable>
#include <mutex>

namespace dagamo {
namespace {
thread_local const std::atomic<bool>* current = nullptr;

// The reads running under a ReadCancellation, counted so that
// stopRunningReads() knows when the last has left.
std::mutex runningMutex;
std::condition_variable runningChanged;
int running = 0;
std::atomic<bool> stoppingAll{false};
}  // namespace

ReadCancellation::ReadCancellation(const std::atomic<bool>& cancelled) : previous_(current) {
  {
    std::unique_lock lock(runningMutex);
    // A read already under way on this thread is counted and stops anyway;
    // only a new one waits, or the stop would wait for it in turn.
    if (!previous_) runningChanged.wait(lock, [] { return !stoppingAll.load(); });
    ++running;
  }
  current = &cancelled;
}

ReadCancellation::~ReadCancellation() {
  current = previous_;
  {
    const std::lock_guard lock(runningMutex);
    --running;
  }
  runningChanged.notify_all();
}

bool readCancelledHere() {
  return current && (current->load(std::memory_order_relaxed) || stoppingAll.load(std::memory_order_relaxed));
}

void stopRunningReads(const std::function<void()>& then) {
  std::unique_lock lock(runningMutex);
  stoppingAll = true;
  // Let the reads that were waiting for the end of this stop begin, whatever `then` did.
  struct Resume {
    std::unique_lock<std::mutex>& lock;
    ~Resume() {
      stoppingAll = false;
      lock.unlock();
      runningChanged.notify_all();
    }
  } resume{lock};
  runningChanged.wait(lock, [] { return running == 0; });
  then();
}

}  // namespace dagamo

#include "core/database/read_cancellation.h"

namespace dagamo {
namespace {
thread_local const std::atomic<bool>* current = nullptr;
}

ReadCancellation::ReadCancellation(const std::atomic<bool>& cancelled) : previous_(current) { current = &cancelled; }

ReadCancellation::~ReadCancellation() { current = previous_; }

bool readCancelledHere() { return current && current->load(std::memory_order_relaxed); }

}  // namespace dagamo

// scratch.cpp: scratch blocks over the global heap.
#include "scratch.h"

namespace talvex {

namespace faults {
namespace {
// Negative means no failures are injected, 0 that each allocation fails, and a positive value how
// many may still succeed.
std::atomic<long> allocationsLeft{-1};
std::atomic<long> injected{0};
std::atomic<long> live{0};
std::atomic<long> made{0};
// Counting costs two locked instructions an allocation, so only test programs that read the
// counts turn it on.
std::atomic<bool> counting{false};
}  // namespace

// Turn this on before the first block is made: a block made earlier but released later would take
// live below zero.
void enableBlockCounting() { counting.store(true, std::memory_order_relaxed); }

// With 2, two allocations succeed and the following ones fail; a negative value ends the
// injection.
void failAllocationsAfter(long allowed) {
  injected.store(0, std::memory_order_relaxed);
  allocationsLeft.store(allowed, std::memory_order_relaxed);
}

// The exchange reloads left when another thread got in first. The count stops at 0, since going on
// to -1 would switch the failures off.
bool allocationShouldFail() {
  long left = allocationsLeft.load(std::memory_order_relaxed);
  while (left >= 0) {
    if (left == 0) {
      injected.fetch_add(1, std::memory_order_relaxed);
      return true;
    }
    if (allocationsLeft.compare_exchange_weak(left, left - 1, std::memory_order_relaxed)) return false;
  }
  return false;
}

long injectedFailures() { return injected.load(std::memory_order_relaxed); }
long liveBlocks() { return live.load(std::memory_order_relaxed); }
long allocationsMade() { return made.load(std::memory_order_relaxed); }
}  // namespace faults

void *allocateScratch(std::size_t bytes) {
  using namespace win;
  if (faults::allocationShouldFail()) return nullptr;
  // On Windows a movable block of 0 bytes has no memory to lock, so one byte is asked for.
  HGLOBAL block = win::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes == 0 ? 1 : bytes);
  if (block == nullptr) return nullptr;
  void *address = win::GlobalLock(block);
  if (address == nullptr) {
    win::GlobalFree(block);
    return nullptr;
  }
  if (faults::counting.load(std::memory_order_relaxed)) {
    faults::live.fetch_add(1, std::memory_order_relaxed);
    faults::made.fetch_add(1, std::memory_order_relaxed);
  }
  return address;
}

// The address must come from allocateScratch, which leaves the block locked. GlobalUnlock's result
// is not checked, as 0 is also its normal answer once the last lock is gone.
bool releaseScratch(void *address) {
  if (address == nullptr) return false;
  win::HGLOBAL block = win::GlobalHandle(address);
  if (block == nullptr) return false;
  win::GlobalUnlock(block);
  if (win::GlobalFree(block) != nullptr) return false;
  if (faults::counting.load(std::memory_order_relaxed)) faults::live.fetch_sub(1, std::memory_order_relaxed);
  return true;
}

}  // namespace talvex

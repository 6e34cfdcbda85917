// scratch.h: working memory of one call. Every block comes from the global heap as a movable,
// zero-filled block, locked at once, and goes back (unlocked and freed through the handle of its
// locked address) when the owner leaves scope.
#pragma once

#include "platform/win32.h"

#include <atomic>
#include <cstddef>
#include <span>

namespace talvex {

namespace faults {
// Allocation-failure injection for the tests: after `allowed` further successful allocations,
// every global-heap allocation of the library fails until the countdown is reset with a negative
// value. Setting the countdown also clears the count of injected failures.
void failAllocationsAfter(long allowed);
bool allocationShouldFail();
// Allocations refused by the hook since the countdown was last set.
long injectedFailures();
// Blocks of the global heap that the library holds now (taken and not yet given back), and the
// allocations made so far; both count every block of allocateScratch, on every platform, from
// the moment a program turns counting on (before its first allocation, for exact live counts).
void enableBlockCounting();
long liveBlocks();
long allocationsMade();
}  // namespace faults

// Allocates `bytes` zero-filled bytes of the global heap, movable and locked at once; null when
// the heap refuses (or the test hook says so). This is the library's only call of GlobalAlloc:
// every block the library takes comes from here.
void *allocateScratch(std::size_t bytes);
// Releases a block from allocateScratch: true when it was given back to the heap, false for null
// or an address that is no block of the heap.
bool releaseScratch(void *address);

template <typename T>
class ScratchBlock {
 public:
  ScratchBlock() = default;
  explicit ScratchBlock(std::size_t count)
      : data_(static_cast<T *>(allocateScratch(count * sizeof(T)))), count_(data_ ? count : 0) {}
  ScratchBlock(const ScratchBlock &) = delete;
  ScratchBlock &operator=(const ScratchBlock &) = delete;
  ScratchBlock(ScratchBlock &&other) noexcept : data_(other.data_), count_(other.count_) {
    other.data_ = nullptr;
    other.count_ = 0;
  }
  ScratchBlock &operator=(ScratchBlock &&other) noexcept {
    if (this != &other) {
      releaseScratch(data_);
      data_ = other.data_;
      count_ = other.count_;
      other.data_ = nullptr;
      other.count_ = 0;
    }
    return *this;
  }
  // An empty block (the common case of a buffer kept for a text that rarely needs it) costs no
  // call.
  ~ScratchBlock() {
    if (data_ != nullptr) releaseScratch(data_);
  }

  explicit operator bool() const { return data_ != nullptr; }
  T *get() const { return data_; }
  T &operator[](std::size_t i) const { return data_[i]; }
  std::size_t size() const { return count_; }
  std::span<T> span() const { return {data_, count_}; }
  // Gives up ownership: the caller releases the block with releaseScratch.
  T *release() {
    T *p = data_;
    data_ = nullptr;
    count_ = 0;
    return p;
  }

 private:
  T *data_ = nullptr;
  std::size_t count_ = 0;
};

}  // namespace talvex

// data_file.cpp: the counting and fault hooks of the data file layer, shared by both platforms;
// the operations themselves are in posix/data_file.cpp and windows_data_file.cpp.
#include "platform/data_file.h"
#include "platform/data_file_impl.h"

#include <atomic>

namespace talvex {

namespace faults {
namespace {
std::atomic<long> operationsLeft{-1};
std::atomic<long> injected{0};
std::atomic<long> opens{0}, sizeQueries{0}, reads{0}, stamps{0};
std::atomic<std::uint64_t> clockAdvance{0};
std::atomic<void (*)()> readHook{nullptr};
}  // namespace

void failFileOperationsAfter(long allowed) {
  injected.store(0, std::memory_order_relaxed);
  operationsLeft.store(allowed, std::memory_order_relaxed);
}

long injectedFileFaults() { return injected.load(std::memory_order_relaxed); }

FileOperations fileOperations() {
  return {opens.load(std::memory_order_relaxed), sizeQueries.load(std::memory_order_relaxed),
          reads.load(std::memory_order_relaxed), stamps.load(std::memory_order_relaxed)};
}

void setFileReadHook(void (*hook)()) { readHook.store(hook, std::memory_order_release); }

void advanceClock(std::uint64_t milliseconds) { clockAdvance.fetch_add(milliseconds, std::memory_order_relaxed); }

namespace {
// Counts one operation of `kind` and tells whether the countdown makes it fail.
bool operationFails(std::atomic<long> &kind) {
  kind.fetch_add(1, std::memory_order_relaxed);
  long left = operationsLeft.load(std::memory_order_relaxed);
  while (left >= 0) {
    if (left == 0) {
      injected.fetch_add(1, std::memory_order_relaxed);
      return true;
    }
    if (operationsLeft.compare_exchange_weak(left, left - 1, std::memory_order_relaxed)) return false;
  }
  return false;
}
}  // namespace
}  // namespace faults

namespace platform {

using namespace win;

HANDLE openDataFile(const char *path) {
  if (faults::operationFails(faults::opens)) return INVALID_HANDLE_VALUE;
  return detail::openRegularFile(path);
}

DWORD dataFileSize(HANDLE file) {
  if (faults::operationFails(faults::sizeQueries)) return INVALID_FILE_SIZE;
  DWORD high = 0;
  const DWORD size = win::GetFileSize(file, &high);
  // A file of 4 GiB or more is no data file of this library.
  if (size == INVALID_FILE_SIZE || high != 0) return INVALID_FILE_SIZE;
  return size;
}

bool readDataFile(HANDLE file, void *buffer, DWORD bytes, DWORD &got) {
  got = 0;
  if (auto hook = faults::readHook.load(std::memory_order_acquire)) hook();
  if (faults::operationFails(faults::reads)) return false;
  return win::ReadFile(file, buffer, bytes, &got, nullptr) != 0;
}

void closeDataFile(HANDLE file) { win::CloseHandle(file); }

bool fileStamp(const char *path, FileStamp &stamp) {
  faults::stamps.fetch_add(1, std::memory_order_relaxed);
  return detail::stampOfPath(path, stamp);
}

bool dataFileStamp(HANDLE file, FileStamp &stamp) { return detail::stampOfHandle(file, stamp); }

bool stampIsRecent(const FileStamp &stamp, int seconds) { return detail::stampIsRecent(stamp, seconds); }

std::uint64_t coarseMilliseconds() {
  return detail::monotonicMilliseconds() + faults::clockAdvance.load(std::memory_order_relaxed);
}

}  // namespace platform
}  // namespace talvex

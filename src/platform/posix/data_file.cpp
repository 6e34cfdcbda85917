// data_file.cpp: the data file operations over POSIX. CreateFileA of this layer opens without
// blocking and refuses all but regular files, so a FIFO never holds up the caller.
#include "platform/data_file_impl.h"

#include <ctime>
#include <sys/stat.h>

namespace talvex::platform::detail {

using namespace win;

namespace {

std::int64_t nanoseconds(const struct timespec &t) {
  return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

void fill(const struct stat &info, FileStamp &stamp) {
  stamp.size = static_cast<std::uint64_t>(info.st_size);
  stamp.modified = nanoseconds(info.st_mtim);
  stamp.changed = nanoseconds(info.st_ctim);
  stamp.fileNumber = static_cast<std::uint64_t>(info.st_ino) ^ (static_cast<std::uint64_t>(info.st_dev) << 40);
}

}  // namespace

HANDLE openRegularFile(const char *path) {
  return win::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                          nullptr);
}

bool stampOfPath(const char *path, FileStamp &stamp) {
  struct stat info {};
  if (path == nullptr || ::stat(path, &info) != 0 || !S_ISREG(info.st_mode)) return false;
  fill(info, stamp);
  return true;
}

bool stampOfHandle(HANDLE file, FileStamp &stamp) {
  // This layer's file handles are the descriptor plus one.
  const auto value = reinterpret_cast<std::intptr_t>(file);
  if (file == nullptr || file == INVALID_HANDLE_VALUE || value <= 0) return false;
  struct stat info {};
  if (::fstat(static_cast<int>(value - 1), &info) != 0) return false;
  fill(info, stamp);
  return true;
}

bool stampIsRecent(const FileStamp &stamp, int seconds) {
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
  return nanoseconds(now) - stamp.modified < static_cast<std::int64_t>(seconds) * 1000000000;
}

std::uint64_t monotonicMilliseconds() {
  struct timespec now {};
  ::clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return static_cast<std::uint64_t>(now.tv_sec) * 1000 + static_cast<std::uint64_t>(now.tv_nsec) / 1000000;
}

}  // namespace talvex::platform::detail

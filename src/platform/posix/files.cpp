// files.cpp: environment variables and read-only files over POSIX.
#include "platform/win32.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace talvex::win {

namespace {

// getenv and setenv are not safe against each other; every access of the environment from the
// platform layer goes through this lock.
std::mutex environmentLock;

DWORD errorFromErrno(int error) {
  switch (error) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM: return ERROR_ACCESS_DENIED;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    default: return ERROR_INVALID_PARAMETER;
  }
}

// A file handle is the descriptor plus one, so that descriptor 0 is not the null handle.
HANDLE handleFromFd(int fd) { return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(fd) + 1); }

int fdFromHandle(HANDLE handle) {
  auto value = reinterpret_cast<std::intptr_t>(handle);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE || value <= 0 || value > INT32_MAX) return -1;
  return static_cast<int>(value - 1);
}

}  // namespace

DWORD GetEnvironmentVariableA(const char *name, char *buffer, DWORD size) {
  if (name == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::lock_guard guard(environmentLock);
  const char *value = std::getenv(name);
  if (value == nullptr) {
    SetLastError(ERROR_ENVVAR_NOT_FOUND);
    return 0;
  }
  std::size_t length = std::strlen(value);
  if (length >= 0xFFFFFFFFu) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  // Windows: the length without the NUL when it fits, else the size needed with the NUL.
  if (buffer == nullptr || length + 1 > size) return static_cast<DWORD>(length + 1);
  std::memcpy(buffer, value, length + 1);
  return static_cast<DWORD>(length);
}

BOOL SetEnvironmentVariableA(const char *name, const char *value) {
  if (name == nullptr || *name == '\0' || std::strchr(name, '=') != nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::lock_guard guard(environmentLock);
  int rc = value == nullptr ? ::unsetenv(name) : ::setenv(name, value, 1);
  if (rc != 0) {
    SetLastError(errorFromErrno(errno));
    return 0;
  }
  return 1;
}

HANDLE CreateFileA(const char *path, DWORD access, DWORD share, void *security, DWORD disposition,
                   DWORD attributes, HANDLE templateFile) {
  (void)share;
  (void)security;
  (void)attributes;
  (void)templateFile;
  // The library only ever opens existing files for reading.
  if (path == nullptr || access != GENERIC_READ || disposition != OPEN_EXISTING) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  // Opened without blocking: opening a FIFO that has no writer would otherwise wait for one, and a
  // device could wait for its line. Only a regular file is kept, and a read of a regular file
  // does not heed the flag.
  int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    SetLastError(errorFromErrno(errno));
    return INVALID_HANDLE_VALUE;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  return handleFromFd(fd);
}

DWORD GetFileSize(HANDLE file, DWORD *sizeHigh) {
  int fd = fdFromHandle(file);
  struct stat info {};
  if (fd < 0 || ::fstat(fd, &info) != 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return INVALID_FILE_SIZE;
  }
  auto size = static_cast<std::uint64_t>(info.st_size);
  if (sizeHigh != nullptr) *sizeHigh = static_cast<DWORD>(size >> 32);
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(size);
}

BOOL ReadFile(HANDLE file, void *buffer, DWORD toRead, DWORD *read, void *overlapped) {
  (void)overlapped;
  if (read != nullptr) *read = 0;
  int fd = fdFromHandle(file);
  if (fd < 0 || (buffer == nullptr && toRead > 0)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  DWORD done = 0;
  while (done < toRead) {
    ssize_t n = ::read(fd, static_cast<char *>(buffer) + done, toRead - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      SetLastError(ERROR_READ_FAULT);
      if (read != nullptr) *read = done;
      return 0;
    }
    if (n == 0) break;  // end of file: a short read, as on Windows
    done += static_cast<DWORD>(n);
  }
  if (read != nullptr) *read = done;
  return 1;
}

BOOL CloseHandle(HANDLE handle) {
  int fd = fdFromHandle(handle);
  if (fd < 0 || ::close(fd) != 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return 1;
}

}  // namespace talvex::win

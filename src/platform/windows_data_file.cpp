// windows_data_file.cpp: the data file operations over Win32. The attributes are looked at before
// the open, and the open file's type after it, so that only a file on disk is ever read.
#if defined(_WIN32)
#include "platform/data_file_impl.h"

#include <windows.h>

namespace talvex::platform::detail {

namespace {

std::int64_t ticks(const FILETIME &t) {
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime);
}

// A link to a file is followed like the file itself; what it leads to is checked after the open.
constexpr DWORD notAFile = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE;

}  // namespace

HANDLE openRegularFile(const char *path) {
  if (path == nullptr) return INVALID_HANDLE_VALUE;
  const DWORD attributes = ::GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & notAFile) != 0) return INVALID_HANDLE_VALUE;
  SECURITY_ATTRIBUTES security = {sizeof security, nullptr, FALSE};
  HANDLE file = ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, &security, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
  if (file == INVALID_HANDLE_VALUE) return file;
  if (::GetFileType(file) != FILE_TYPE_DISK) {
    ::CloseHandle(file);
    return INVALID_HANDLE_VALUE;
  }
  return file;
}

bool stampOfPath(const char *path, FileStamp &stamp) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (path == nullptr || !::GetFileAttributesExA(path, GetFileExInfoStandard, &data) ||
      (data.dwFileAttributes & notAFile) != 0)
    return false;
  stamp.size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  stamp.modified = ticks(data.ftLastWriteTime);
  stamp.changed = ticks(data.ftCreationTime);
  stamp.fileNumber = 0;
  return true;
}

bool stampOfHandle(HANDLE file, FileStamp &stamp) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(file, &info)) return false;
  stamp.size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  stamp.modified = ticks(info.ftLastWriteTime);
  stamp.changed = ticks(info.ftCreationTime);
  stamp.fileNumber = 0;
  return true;
}

bool stampIsRecent(const FileStamp &stamp, int seconds) {
  FILETIME now{};
  ::GetSystemTimeAsFileTime(&now);
  return ticks(now) - stamp.modified < static_cast<std::int64_t>(seconds) * 10000000;
}

std::uint64_t monotonicMilliseconds() {
  // The tick count is kept by the system in memory shared with every process: no call into the
  // kernel.
  return ::GetTickCount64();
}

}  // namespace talvex::platform::detail
#endif

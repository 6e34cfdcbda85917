// data_file_impl.h: what each platform provides to the data file layer of data_file.cpp.
#pragma once

#include "platform/data_file.h"

namespace talvex::platform::detail {

// Opens an existing regular file for reading without waiting for anything; INVALID_HANDLE_VALUE
// for anything else.
win::HANDLE openRegularFile(const char *path);
bool stampOfPath(const char *path, FileStamp &stamp);
bool stampOfHandle(win::HANDLE file, FileStamp &stamp);
bool stampIsRecent(const FileStamp &stamp, int seconds);
std::uint64_t monotonicMilliseconds();

}  // namespace talvex::platform::detail

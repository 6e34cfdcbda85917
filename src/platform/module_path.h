// module_path.h: where the library itself lies, to find the data installed beside it.
#pragma once

#include <cstddef>

namespace talvex::platform {

// Writes the directory of the installed sort data, "<prefix>/share/talvex", where <prefix> is the
// parent of the directory that holds the library's own binary (lib/ or bin/), into `buffer` with
// a terminating NUL, and returns its length. Returns 0 when the place is unknown or the path does
// not fit in `size` bytes.
std::size_t installedDataDirectory(char *buffer, std::size_t size);

// Writes the directory that holds the binary this code is linked into (the library, or the
// program it is linked into statically), without a trailing separator; 0 when unknown or when it
// does not fit.
std::size_t moduleDirectory(char *buffer, std::size_t size);

// Writes the directory part of `modulePath` (everything before its last separator) into `buffer`
// with a terminating NUL and returns its length; 0 when there is none or it does not fit.
std::size_t directoryOf(const char *modulePath, char separator, char *buffer, std::size_t size);

// Joins the data directory onto the directory of `modulePath`'s parent; the shared part of both
// platforms' installedDataDirectory. `separator` is the platform's path separator.
std::size_t dataDirectoryFromModule(const char *modulePath, char separator, char *buffer, std::size_t size);

}  // namespace talvex::platform

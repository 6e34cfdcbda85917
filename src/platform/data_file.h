// data_file.h: reading the library's data files, the coarse clock that decides when to look at a
// file again, and the test hooks of both.
//
// A data file is a regular file read whole. Opening one never waits: a FIFO, a device, a socket or
// a directory under the name is a file that cannot be opened (on POSIX the open does not block,
// and the type is checked before the first read). Every open, size query and read passes one
// counter, which tests use to make each of them fail in turn or to count the reads of the loader.
#pragma once

#include "platform/win32.h"

#include <cstdint>

namespace talvex {

namespace faults {
// File-fault injection for the tests: after `allowed` further data file operations (opens, size
// queries and reads) succeed, every one fails until the countdown is reset with a negative value.
// Setting the countdown also clears the count of injected faults.
void failFileOperationsAfter(long allowed);
long injectedFileFaults();
// Data file operations made so far by the whole process (successful or not), by kind.
struct FileOperations {
  long opens = 0;
  long sizeQueries = 0;
  long reads = 0;
  long stamps = 0;  // fileStamp calls
};
FileOperations fileOperations();
// A function that every read of a data file calls first (null for none): tests hold a read up
// with it to see what other threads can do meanwhile.
void setFileReadHook(void (*hook)());
// Moves the coarse clock forward by `milliseconds` for the rest of the process (tests of what
// happens a while later, without waiting).
void advanceClock(std::uint64_t milliseconds);
}  // namespace faults

namespace platform {

// Opens a regular file for reading; INVALID_HANDLE_VALUE when it does not exist, cannot be read,
// or is not a regular file.
win::HANDLE openDataFile(const char *path);
// The size of an open data file (below 4 GiB), or INVALID_FILE_SIZE.
win::DWORD dataFileSize(win::HANDLE file);
// Reads up to `bytes` bytes from the start of an open data file with one read; false on failure.
// `got` is what was read.
bool readDataFile(win::HANDLE file, void *buffer, win::DWORD bytes, win::DWORD &got);
void closeDataFile(win::HANDLE file);

// What identifies one version of a file: a file replaced, grown or rewritten has another stamp
// (its size, times of change and, where the platform has one, its file number).
struct FileStamp {
  std::uint64_t size = 0;
  std::int64_t modified = 0;  // in the platform's finest unit
  std::int64_t changed = 0;
  std::uint64_t fileNumber = 0;
  bool operator==(const FileStamp &) const = default;
};
// The stamp of the file at `path` with one look at the file system; false when it is not there
// or is not a regular file.
bool fileStamp(const char *path, FileStamp &stamp);
// The stamp of an open data file.
bool dataFileStamp(win::HANDLE file, FileStamp &stamp);
// Whether a file of this stamp was modified within `seconds` before the present (by the wall
// clock): its stamp may not yet tell a rewrite that comes within the file system's time grain.
bool stampIsRecent(const FileStamp &stamp, int seconds);

// A monotonic clock in milliseconds that is read without a system call (on Linux through the
// vDSO's coarse clock, on Windows from the tick count), plus the tests' advance.
std::uint64_t coarseMilliseconds();

}  // namespace platform
}  // namespace talvex

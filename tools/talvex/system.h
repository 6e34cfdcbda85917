// system.h: what the tool asks of the operating system beyond standard C++: its arguments as
// UTF-8, binary standard streams, terminals, memory and processor counts, temporary files and
// the identity of files. system.cpp holds the POSIX and the Windows forms.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace talvex::tool {

// Makes the command line UTF-8 text: on Windows from the wide command line, converted with the
// library's UTF-8 conversion (argv as the C runtime gives it is in the ANSI code page); elsewhere
// argv as it is. `pointers` ends with a null, like argv. Also makes the console show UTF-8.
void prepareProcess(int argc, char **argv, std::vector<std::string> &arguments, std::vector<char *> &pointers);

// The text of errno as it stands.
std::string systemErrorText();

// Standard input and output pass bytes unchanged (no line-end translation on Windows).
void binaryStandardStreams();
// A file opened for bytes, "-" for standard input.
std::FILE *openInput(const char *path);

// Whether the stream is a terminal.
bool isTerminal(std::FILE *stream);

// Physical memory and the part of it available now, in bytes (0 when unknown).
std::uint64_t physicalMemory();
std::uint64_t availableMemory();
// Processors this process may run on.
unsigned processorCount();

// A new temporary file in `dir`, open for writing and reading back, removed when it is closed (or
// the process ends); null with errno set when none can be made.
std::FILE *temporaryFile(const std::string &dir);
// The directory for temporary files without -T: TMPDIR (TEMP on Windows), else the system's.
std::string defaultTemporaryDirectory();

// The identity of a file (device and inode), to tell whether an output file is also an input.
struct FileId {
  std::uint64_t device = 0, inode = 0;
  bool valid = false;
  bool operator==(const FileId &o) const { return valid && o.valid && device == o.device && inode == o.inode; }
};
FileId fileId(const char *path);
// The size of a regular file, or -1.
std::int64_t regularFileSize(const char *path);

// Seconds since some fixed moment, for the progress line.
double monotonicSeconds();

}  // namespace talvex::tool

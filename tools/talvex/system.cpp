// system.cpp: the operating system services of the tool, in a POSIX and a Windows form.
#include "system.h"

#include "talvex.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>
#include <fcntl.h>
#include <io.h>
#else
#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace talvex::tool {

#ifdef _WIN32

// Answers the same questions to the operating system in two forms, Windows first and then POSIX,
// with the shared functions after both. Failure shows in the result: 0 for an unknown amount of
// memory, -1 for a size, an invalid FileId or a null stream. prepareProcess and
// binaryStandardStreams change the state of the whole process, so they belong before any input or
// output. On Windows the pointers lead into the strings of arguments; they are collected only
// after the last string is in place, and that vector must then stay unchanged while they are used.
void prepareProcess(int, char **, std::vector<std::string> &arguments, std::vector<char *> &pointers) {
  int count = 0;
  LPWSTR *wide = CommandLineToArgvW(GetCommandLineW(), &count);
  for (int i = 0; wide && i < count; ++i) {
    const std::size_t units = std::wcslen(wide[i]);
    std::string text(units * 3, '\0');
    unsigned left = 0;
    const unsigned n = lxUCS2ToUTF8(reinterpret_cast<unsigned char *>(text.data()), static_cast<unsigned>(text.size()),
                                    reinterpret_cast<const LXWCHAR *>(wide[i]), static_cast<unsigned>(units), &left);
    text.resize(n);
    arguments.push_back(std::move(text));
  }
  if (wide) LocalFree(wide);
  for (std::string &a : arguments) pointers.push_back(a.data());
  pointers.push_back(nullptr);
  // The console shows the UTF-8 that the commands write and gives UTF-8 for what is typed; pipes
  // and files pass the bytes as they are.
  SetConsoleOutputCP(CP_UTF8);
  SetConsoleCP(CP_UTF8);
}

void binaryStandardStreams() {
  // In text mode the C runtime would turn \r\n into \n on input, end the input at a Ctrl-Z byte,
  // and write \n as \r\n.
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
}

bool isTerminal(std::FILE *stream) { return _isatty(_fileno(stream)) != 0; }

std::uint64_t physicalMemory() {
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  return GlobalMemoryStatusEx(&status) ? status.ullTotalPhys : 0;
}

std::uint64_t availableMemory() {
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  return GlobalMemoryStatusEx(&status) ? status.ullAvailPhys : 0;
}

unsigned processorCount() {
  const unsigned n = std::thread::hardware_concurrency();
  return n ? n : 1;
}

std::FILE *temporaryFile(const std::string &dir) {
  // The process id in the name keeps processes apart, and the atomic counter does so for the
  // threads of one process.
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    char name[64];
    std::snprintf(name, sizeof name, "talvex-%lu-%u.tmp", static_cast<unsigned long>(GetCurrentProcessId()),
                  counter.fetch_add(1));
    std::string path = dir;
    if (!path.empty() && path.back() != '\\' && path.back() != '/') path += '\\';
    path += name;
    // CREATE_NEW refuses a name that exists, and only that refusal leads to another try, with the
    // next counter value. The system deletes the file when its handle closes, also when the
    // process ends early.
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      if (GetLastError() == ERROR_FILE_EXISTS) continue;
      errno = GetLastError() == ERROR_PATH_NOT_FOUND || GetLastError() == ERROR_FILE_NOT_FOUND ? ENOENT : EACCES;
      return nullptr;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_RDWR | _O_BINARY);
    if (fd < 0) {
      CloseHandle(h);
      return nullptr;
    }
    return _fdopen(fd, "w+b");
  }
  errno = EEXIST;
  return nullptr;
}

std::string defaultTemporaryDirectory() {
  for (const char *v : {"TMPDIR", "TEMP", "TMP"})
    if (const char *d = std::getenv(v); d && *d) return d;
  char buffer[MAX_PATH + 1];
  const DWORD n = GetTempPathA(sizeof buffer, buffer);
  // When the buffer is too small, GetTempPathA returns the size it needs and not a length written,
  // so n is checked against the buffer too.
  return n > 0 && n < sizeof buffer ? std::string(buffer, n) : std::string(".");
}

FileId fileId(const char *path) {
  FileId id;
  // Access 0 asks for the file's attributes and not its contents, and FILE_FLAG_BACKUP_SEMANTICS
  // lets directories open as well.
  HANDLE h = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return id;
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileInformationByHandle(h, &info)) {
    id.device = info.dwVolumeSerialNumber;
    id.inode = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    id.valid = true;
  }
  CloseHandle(h);
  return id;
}

std::int64_t regularFileSize(const char *path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data)) return -1;
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return -1;
  // The high half is widened before the shift: high 1 and low 5 give 4294967301.
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
}

#else

void prepareProcess(int argc, char **argv, std::vector<std::string> &, std::vector<char *> &pointers) {
  pointers.assign(argv, argv + argc);
  pointers.push_back(nullptr);
}

void binaryStandardStreams() {}

bool isTerminal(std::FILE *stream) { return isatty(fileno(stream)) != 0; }

std::uint64_t physicalMemory() {
  const long pages = sysconf(_SC_PHYS_PAGES), size = sysconf(_SC_PAGESIZE);
  // sysconf gives -1 for an unknown value. The factors are widened first, so that 4194304 pages of
  // 4096 bytes give 17179869184 even where long has 32 bits.
  return pages > 0 && size > 0 ? static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(size) : 0;
}

std::uint64_t availableMemory() {
  // MemAvailable counts the page cache that can be given back, as free memory does not.
  if (std::FILE *f = std::fopen("/proc/meminfo", "r")) {
    char line[256];
    unsigned long long kib = 0;
    while (std::fgets(line, sizeof line, f))
      if (std::sscanf(line, "MemAvailable: %llu kB", &kib) == 1) break;
    std::fclose(f);
    // Without /proc, or without that line in it, kib is still 0 and the sysconf figure below is
    // used.
    if (kib) return kib * 1024;
  }
  const long pages = sysconf(_SC_AVPHYS_PAGES), size = sysconf(_SC_PAGESIZE);
  return pages > 0 && size > 0 ? static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(size) : 0;
}

unsigned processorCount() {
  cpu_set_t set;
  // The affinity mask holds the processors this process is allowed, which can be fewer than the
  // machine has. If the call fails, the general count below takes over.
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int n = CPU_COUNT(&set);
    if (n > 0) return static_cast<unsigned>(n);
  }
  const unsigned n = std::thread::hardware_concurrency();
  return n ? n : 1;
}

std::FILE *temporaryFile(const std::string &dir) {
  std::string pattern = dir;
  if (!pattern.empty() && pattern.back() != '/') pattern += '/';
  pattern += "talvexXXXXXX";
  // mkstemp writes the chosen name over the six X's, so the pattern must be a writable string, and
  // unlink then gets the real name.
  const int fd = mkstemp(pattern.data());
  if (fd < 0) return nullptr;
  unlink(pattern.c_str());  // gone with the last descriptor, also when the process is killed
  std::FILE *f = fdopen(fd, "w+b");
  if (!f) close(fd);
  return f;
}

std::string defaultTemporaryDirectory() {
  if (const char *d = std::getenv("TMPDIR"); d && *d) return d;
  return "/tmp";
}

FileId fileId(const char *path) {
  FileId id;
  struct stat st;
  // stat follows symbolic links, so a link and its target get the same identity.
  if (stat(path, &st) != 0) return id;
  id.device = static_cast<std::uint64_t>(st.st_dev);
  id.inode = static_cast<std::uint64_t>(st.st_ino);
  id.valid = true;
  return id;
}

std::int64_t regularFileSize(const char *path) {
  struct stat st;
  if (stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return static_cast<std::int64_t>(st.st_size);
}

#endif

// Call it before anything else can change errno.
std::string systemErrorText() { return std::strerror(errno); }

std::FILE *openInput(const char *path) {
  // The caller gets the shared stdin itself, so closing the result closes standard input for the
  // whole process.
  if (std::strcmp(path, "-") == 0) return stdin;
  return std::fopen(path, "rb");
}

double monotonicSeconds() {
  using namespace std::chrono;
  // Setting the system's clock does not move steady_clock, so the difference of two calls is a
  // true duration; one value alone says nothing.
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace talvex::tool

// module_path.cpp: the installed data directory from the library's own path.
#include "platform/module_path.h"

#include <cstring>

namespace talvex::platform {

std::size_t dataDirectoryFromModule(const char *modulePath, char separator, char *buffer, std::size_t size) {
  if (modulePath == nullptr || buffer == nullptr || size == 0) return 0;
  auto isSeparator = [separator](char c) { return c == separator || c == '/'; };
  // Strip the file name, then the directory that holds it (lib, lib64, bin ...).
  std::size_t length = std::strlen(modulePath);
  // For "/usr/lib/x.so" the first pass leaves "/usr/lib" and the second "/usr", so the result is
  // "/usr/share/talvex", 17 characters.
  for (int strip = 0; strip < 2; ++strip) {
    while (length > 0 && !isSeparator(modulePath[length - 1])) --length;
    // A relative path with fewer than two directory levels, such as "lib/x.so", runs out here and
    // has no known prefix.
    if (length == 0) return 0;
    while (length > 1 && isSeparator(modulePath[length - 1])) --length;
    // The separator is added again below, so keeping the root's own would give "//share/talvex".
    if (strip == 1 && length == 1 && isSeparator(modulePath[0])) length = 0;  // the root directory
  }
  // The "?" at index 5 holds the place of the separator, which is known only at run time.
  static constexpr char tail[] = "share?talvex";
  std::size_t total = length + 1 + (sizeof tail - 1);
  if (total + 1 > size) return 0;
  std::memcpy(buffer, modulePath, length);
  buffer[length] = separator;
  // `sizeof tail` includes the NUL, which ends the result.
  std::memcpy(buffer + length + 1, tail, sizeof tail);
  buffer[length + 1 + 5] = separator;
  return total;
}

std::size_t directoryOf(const char *modulePath, char separator, char *buffer, std::size_t size) {
  if (modulePath == nullptr || buffer == nullptr) return 0;
  const char *slash = std::strrchr(modulePath, separator);
  if (slash == nullptr) return 0;
  std::size_t length = static_cast<std::size_t>(slash - modulePath);
  // The extra byte is for the NUL; a `size` of 0 fails here too.
  if (length + 1 > size) return 0;
  std::memcpy(buffer, modulePath, length);
  buffer[length] = '\0';
  return length;
}

}  // namespace talvex::platform

// module_path.cpp: the library's own path from the dynamic loader.
#include "platform/module_path.h"

#include <cstring>
#include <dlfcn.h>

namespace talvex::platform {

namespace {

const char *modulePath() {
  Dl_info info{};
  if (::dladdr(reinterpret_cast<void *>(&installedDataDirectory), &info) == 0) return nullptr;
  return info.dli_fname;
}

}  // namespace

std::size_t installedDataDirectory(char *buffer, std::size_t size) {
  return dataDirectoryFromModule(modulePath(), '/', buffer, size);
}

std::size_t moduleDirectory(char *buffer, std::size_t size) {
  const char *path = modulePath();
  if (path == nullptr || buffer == nullptr) return 0;
  const char *slash = std::strrchr(path, '/');
  if (slash == nullptr) return 0;
  std::size_t length = static_cast<std::size_t>(slash - path);
  if (length + 1 > size) return 0;
  std::memcpy(buffer, path, length);
  buffer[length] = '\0';
  return length;
}

}  // namespace talvex::platform

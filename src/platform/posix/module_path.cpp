// module_path.cpp: the library's own path from the dynamic loader.
#include "platform/module_path.h"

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
  return directoryOf(modulePath(), '/', buffer, size);
}

}  // namespace talvex::platform

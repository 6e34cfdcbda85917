// module_path.cpp: the library's own path from the dynamic loader.
#include "platform/module_path.h"

#include <dlfcn.h>

namespace talvex::platform {

std::size_t installedDataDirectory(char *buffer, std::size_t size) {
  Dl_info info{};
  if (::dladdr(reinterpret_cast<void *>(&installedDataDirectory), &info) == 0 || info.dli_fname == nullptr)
    return 0;
  return dataDirectoryFromModule(info.dli_fname, '/', buffer, size);
}

}  // namespace talvex::platform

// windows_module_path.cpp: the library's own path from the module that holds this code.
#if defined(_WIN32)
#include "platform/module_path.h"

#include <windows.h>

namespace talvex::platform {

std::size_t installedDataDirectory(char *buffer, std::size_t size) {
  HMODULE module = nullptr;
  if (!::GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCSTR>(&installedDataDirectory), &module))
    return 0;
  char path[MAX_PATH + 1];
  DWORD n = ::GetModuleFileNameA(module, path, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return 0;
  path[n] = '\0';
  return dataDirectoryFromModule(path, '\\', buffer, size);
}

}  // namespace talvex::platform
#endif

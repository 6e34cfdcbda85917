// windows_module_path.cpp: the library's own path from the module that holds this code.
#if defined(_WIN32)
#include "platform/module_path.h"

#include <windows.h>


namespace talvex::platform {

namespace {

// The full path of the module that holds this code, or false.
bool modulePath(char (&path)[MAX_PATH + 1]) {
  HMODULE module = nullptr;
  if (!::GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCSTR>(&installedDataDirectory), &module))
    return false;
  DWORD n = ::GetModuleFileNameA(module, path, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return false;
  path[n] = '\0';
  return true;
}

}  // namespace

std::size_t installedDataDirectory(char *buffer, std::size_t size) {
  char path[MAX_PATH + 1];
  if (!modulePath(path)) return 0;
  return dataDirectoryFromModule(path, '\\', buffer, size);
}

std::size_t moduleDirectory(char *buffer, std::size_t size) {
  char path[MAX_PATH + 1];
  if (!modulePath(path)) return 0;
  return directoryOf(path, '\\', buffer, size);
}

}  // namespace talvex::platform
#endif

/* dllmain.c: the library's entry routine. Nothing is initialised at load and nothing released at
 * unload: the data files are read by the first call that needs them. */
#if defined(_WIN32)
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  (void)instance;
  (void)reason;
  (void)reserved;
  return TRUE;
}
#else
/* ELF shared objects need no entry routine; this keeps the translation unit non-empty. */
typedef int talvex_no_entry_routine;
#endif

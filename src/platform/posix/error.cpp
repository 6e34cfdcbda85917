// error.cpp: the calling thread's last-error value.
#include "platform/win32.h"

namespace talvex::win {

namespace {
thread_local DWORD lastError = ERROR_SUCCESS;
}

DWORD GetLastError() { return lastError; }

void SetLastError(DWORD error) { lastError = error; }

}  // namespace talvex::win

// state.h: the process-wide state of the linguistic data, shared by the file loader and the sort
// cache: one lock guards the boot table's loading, the path buffer and the sort cache.
#pragma once

#include "lingdata/lingdata.h"

#include <mutex>

namespace talvex::lingdata {

// The lock of all linguistic data state.
extern std::mutex stateLock;

// getBootTable for a caller that holds stateLock.
const BootTable *bootTableLocked();

// Frees every cached sort table and the cache itself; the caller holds stateLock. Test reset only.
void resetSortCacheLocked();

}  // namespace talvex::lingdata

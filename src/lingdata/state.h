// state.h: the process-wide state of the linguistic data, shared by the file loader and the sort
// cache: one lock guards the boot table's loading, the path buffer and the sort cache (whose
// counts of a loaded sort also move without it, atomically; see sort_cache.cpp).
#pragma once

#include "lingdata/lingdata.h"

#include <atomic>
#include <cstdint>
#include <mutex>

namespace talvex::lingdata {

// The lock of all linguistic data state.
extern std::mutex stateLock;

// getBootTable for a caller that holds stateLock.
const BootTable *bootTableLocked();

// The position in the language map of `lcid`'s entry (found by its low 16 bits with the map's
// binary search), or -1. Reads only the boot table, so it needs no lock.
int findLanguageEntry(const BootTable &boot, LCID lcid);
// The sort index that language map entry `entry` of `boot` leads to (the first sort list entry
// with its sortId), or sortNotFound; for the loaded boot table the answer is kept after its first
// look-up. The caller holds stateLock.
std::uint16_t languageSortLocked(const BootTable &boot, int entry);

// The language whose default sort was looked up last in the loaded boot table, so that a process
// that keeps making handles for one language finds its sort at once: its langKey << 16 | (sort
// index + 1), or 0 when there is none. Forgotten when the boot table is.
extern std::atomic<std::uint32_t> lastLanguageSort;

// Frees every cached sort table and the cache itself; the caller holds stateLock. Test reset only.
void resetSortCacheLocked();

}  // namespace talvex::lingdata

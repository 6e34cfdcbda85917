// sort_cache.cpp: the process-wide cache of loaded sort tables, one slot per sort of the boot
// file, with a count of the references that locale handles hold.
#include "lingdata/lingdata.h"
#include "lingdata/state.h"
#include "scratch.h"

namespace talvex {

namespace {

struct CacheSlot {
  SortTable *table;        // the loaded sort, or null when it is not loaded
  std::uint16_t refCount;  // acquisitions not yet released; 0 exactly when table is null
};

// Allocated at the first successful lookup with one slot per sort of the boot table, kept for
// the life of the process. Guarded by lingdata::stateLock.
CacheSlot *sortCache = nullptr;
std::size_t sortCacheSlots = 0;

constexpr std::uint16_t maxReferences = 0xFFFF;

template <typename Find>
const SortTable *acquireSort(Find find) {
  std::lock_guard guard(lingdata::stateLock);
  const BootTable *boot = lingdata::bootTableLocked();
  if (boot == nullptr) return nullptr;
  auto index = static_cast<std::int16_t>(find(*boot));
  if (index < 0) return nullptr;

  if (sortCache == nullptr) {
    sortCache = static_cast<CacheSlot *>(allocateScratch(boot->sortCount * sizeof(CacheSlot)));
    if (sortCache == nullptr) return nullptr;
    sortCacheSlots = boot->sortCount;
  }
  CacheSlot &slot = sortCache[index];
  if (slot.table != nullptr) {
    // The count is 16 bits wide: one more acquisition than it can hold is refused.
    if (slot.refCount == maxReferences) return nullptr;
    ++slot.refCount;
    return slot.table;
  }
  SortTable *table = loadSortTable(boot->sortList()[index].sortId);
  if (table == nullptr) return nullptr;
  table->cacheIndex = static_cast<std::uint16_t>(index);
  slot.refCount = 1;
  slot.table = table;
  return table;
}

}  // namespace

const SortTable *acquireSortByName(const char *name) {
  if (name == nullptr) return nullptr;
  return acquireSort([name](const BootTable &boot) { return findSortByName(boot, name); });
}

const SortTable *acquireSortByLcid(LCID lcid) {
  return acquireSort([lcid](const BootTable &boot) { return findSortByLcid(boot, lcid); });
}

int releaseSortTable(const SortTable *table) {
  if (table == nullptr) return 0;
  std::lock_guard guard(lingdata::stateLock);
  std::uint16_t index = table->cacheIndex;
  const BootTable *boot = lingdata::bootTableLocked();
  if (boot == nullptr || index >= boot->sortCount || sortCache == nullptr) return 0;
  CacheSlot &slot = sortCache[index];
  if (slot.refCount == 0 || slot.table != table) return 0;
  if (--slot.refCount == 0) {
    releaseSortBlock(slot.table);
    slot.table = nullptr;
  }
  return 1;
}

namespace lingdata {

void resetSortCacheLocked() {
  for (std::size_t i = 0; i < sortCacheSlots; ++i) releaseSortBlock(sortCache[i].table);
  releaseScratch(sortCache);
  sortCache = nullptr;
  sortCacheSlots = 0;
}

}  // namespace lingdata

}  // namespace talvex

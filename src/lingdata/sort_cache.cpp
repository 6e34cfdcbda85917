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

// One more reference on the sort at `index` of the boot table's sort list, loading it when it is
// not loaded; null when the cache cannot be had, the file does not load or the count is full.
// The caller holds lingdata::stateLock.
const SortTable *acquireIndexLocked(const BootTable &boot, std::uint16_t index) {
  if (sortCache == nullptr) {
    sortCache = static_cast<CacheSlot *>(allocateScratch(boot.sortCount * sizeof(CacheSlot)));
    if (sortCache == nullptr) return nullptr;
    sortCacheSlots = boot.sortCount;
  }
  CacheSlot &slot = sortCache[index];
  if (slot.table != nullptr) {
    // The count is 16 bits wide: one more acquisition than it can hold is refused.
    if (slot.refCount == maxReferences) return nullptr;
    ++slot.refCount;
    return slot.table;
  }
  SortTable *table = loadSortTable(boot.sortList()[index].sortId);
  if (table == nullptr) return nullptr;
  table->cacheIndex = index;
  slot.refCount = 1;
  slot.table = table;
  return table;
}

}  // namespace

// The lookups read only the boot table, which stays unchanged once loaded: they run before the
// lock is taken, which then covers the sort cache (and the sort file's loading) alone.
const SortTable *acquireSortByName(const char *name) {
  if (name == nullptr) return nullptr;
  const BootTable *boot = getBootTable();
  if (boot == nullptr) return nullptr;
  auto index = static_cast<std::int16_t>(findSortByName(*boot, name));
  if (index < 0) return nullptr;
  std::lock_guard guard(lingdata::stateLock);
  return acquireIndexLocked(*boot, static_cast<std::uint16_t>(index));
}

const SortTable *acquireSortByLcid(LCID lcid) {
  const BootTable *boot = getBootTable();
  if (boot == nullptr) return nullptr;
  const auto key = static_cast<std::uint16_t>(lcid & 0xFFFF);
  // The language looked up last needs no search; any other is found in the language map first.
  const std::uint32_t last = lingdata::lastLanguageSort.load(std::memory_order_relaxed);
  const bool known = last != 0 && (last >> 16) == key;
  const int entry = known ? 0 : lingdata::findLanguageEntry(*boot, lcid);
  if (entry < 0) return nullptr;
  std::lock_guard guard(lingdata::stateLock);
  std::uint16_t index;
  if (known) {
    index = static_cast<std::uint16_t>((last & 0xFFFF) - 1);
  } else {
    index = lingdata::languageSortLocked(*boot, entry);
    if (static_cast<std::int16_t>(index) < 0) return nullptr;
    lingdata::lastLanguageSort.store(std::uint32_t{key} << 16 | (index + 1u), std::memory_order_relaxed);
  }
  return acquireIndexLocked(*boot, index);
}

int releaseSortTable(const SortTable *table) {
  if (table == nullptr) return 0;
  const std::uint16_t index = table->cacheIndex;
  SortTable *freed = nullptr;
  {
    std::lock_guard guard(lingdata::stateLock);
    // The cache exists only once the boot table is loaded, with one slot for each of its sorts.
    if (sortCache == nullptr || index >= sortCacheSlots) return 0;
    CacheSlot &slot = sortCache[index];
    if (slot.refCount == 0 || slot.table != table) return 0;
    if (--slot.refCount == 0) {
      freed = slot.table;
      slot.table = nullptr;
    }
  }
  // No slot refers to it any more: no other thread can reach it.
  releaseSortBlock(freed);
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

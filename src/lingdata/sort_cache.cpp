// sort_cache.cpp: the process-wide cache of loaded sort tables, one slot per sort of the boot
// file, with a count of the references that locale handles hold.
#include "lingdata/lingdata.h"
#include "lingdata/state.h"
#include "scratch.h"

#include <atomic>
#include <new>

namespace talvex {

namespace {

// A slot changes under lingdata::stateLock, except for references taken and given back while at
// least one other stays: a count of 1 or more keeps the slot's table in place, because the
// reference that brings the count to 0 (and frees the table) is given back only under the lock.
// So a count that is not 0 may be raised, and one above 1 lowered, without the lock.
struct CacheSlot {
  std::atomic<SortTable *> table;       // the loaded sort, or null when it is not loaded
  std::atomic<std::uint16_t> refCount;  // acquisitions not yet released; 0 exactly when table is null
};

// Allocated at the first successful lookup with one slot per sort of the boot table, kept for
// the life of the process; published (with its slot count) under lingdata::stateLock.
std::atomic<CacheSlot *> sortCache{nullptr};
std::atomic<std::size_t> sortCacheSlots{0};

constexpr std::uint16_t maxReferences = 0xFFFF;

// One more reference on the slot's table without the lock, when it is loaded and the count is
// not full; null otherwise (the caller then goes the locked way).
const SortTable *acquireLoaded(CacheSlot &slot) {
  std::uint16_t n = slot.refCount.load(std::memory_order_relaxed);
  while (n != 0 && n != maxReferences) {
    // Acquire: pairs with the loader's release of the first reference, so the table and its
    // contents are seen whole.
    if (slot.refCount.compare_exchange_weak(n, static_cast<std::uint16_t>(n + 1), std::memory_order_acquire,
                                            std::memory_order_relaxed))
      return slot.table.load(std::memory_order_acquire);
  }
  return nullptr;
}

// The slot of sort `index`, when the cache exists (the lock need not be held).
CacheSlot *slotAt(std::size_t index) {
  CacheSlot *cache = sortCache.load(std::memory_order_acquire);
  if (cache == nullptr || index >= sortCacheSlots.load(std::memory_order_relaxed)) return nullptr;
  return &cache[index];
}

// The cache, allocated on first need with one slot per sort of the boot table; null when no
// memory can be had (the next call tries again). The caller holds lingdata::stateLock.
CacheSlot *cacheLocked(const BootTable &boot) {
  CacheSlot *cache = sortCache.load(std::memory_order_relaxed);
  if (cache == nullptr) {
    cache = static_cast<CacheSlot *>(allocateScratch(boot.sortCount * sizeof(CacheSlot)));
    if (cache == nullptr) return nullptr;
    for (std::size_t i = 0; i < boot.sortCount; ++i) ::new (static_cast<void *>(&cache[i])) CacheSlot{};
    sortCacheSlots.store(boot.sortCount, std::memory_order_relaxed);
    sortCache.store(cache, std::memory_order_release);
  }
  return cache;
}

// One more reference on a slot whose table is loaded; null when the count is full. The caller
// holds lingdata::stateLock, so the count is at least 1 and stays so; other threads may still
// raise or lower it. It is 16 bits wide: one more acquisition than it can hold is refused.
const SortTable *addReferenceLocked(CacheSlot &slot, const SortTable *loaded) {
  std::uint16_t n = slot.refCount.load(std::memory_order_relaxed);
  do {
    if (n == maxReferences) return nullptr;
  } while (!slot.refCount.compare_exchange_weak(n, static_cast<std::uint16_t>(n + 1), std::memory_order_relaxed));
  return loaded;
}

// One more reference on the sort at `index` of the boot table's sort list, loading it when it is
// not loaded; null when the cache cannot be had, the file does not load or the count is full.
// The file is read with the lock let go: two threads may then read the same sort, and the one
// that comes second gives its copy back and takes the first.
const SortTable *acquireIndex(const BootTable &boot, std::uint16_t index) {
  {
    std::lock_guard guard(lingdata::stateLock);
    CacheSlot *cache = cacheLocked(boot);
    if (cache == nullptr) return nullptr;
    if (SortTable *loaded = cache[index].table.load(std::memory_order_relaxed))
      return addReferenceLocked(cache[index], loaded);
  }
  SortTable *table = loadSortTable(boot.sortList()[index].sortId);
  if (table == nullptr) return nullptr;
  table->cacheIndex = index;
  const SortTable *result = table;
  {
    std::lock_guard guard(lingdata::stateLock);
    CacheSlot *cache = sortCache.load(std::memory_order_relaxed);
    if (cache == nullptr || lingdata::bootTableLocked() != &boot) {
      result = nullptr;  // the state was reset meanwhile (tests only)
    } else if (SortTable *loaded = cache[index].table.load(std::memory_order_relaxed)) {
      result = addReferenceLocked(cache[index], loaded);
    } else {
      cache[index].table.store(table, std::memory_order_relaxed);
      cache[index].refCount.store(1, std::memory_order_release);
      return table;
    }
  }
  releaseSortBlock(table);
  return result;
}

// acquireLoaded for the sort at `index`, when the cache exists.
const SortTable *acquireIndexLoaded(std::uint16_t index) {
  CacheSlot *slot = slotAt(index);
  return slot ? acquireLoaded(*slot) : nullptr;
}

}  // namespace

// The lookups read only the boot table, which stays unchanged once loaded: they run before the
// lock is taken. A sort that is loaded gets its reference without the lock; the lock covers the
// changes of the cache, never the reading of a file.
const SortTable *acquireSortByName(const char *name) {
  if (name == nullptr) return nullptr;
  const BootTable *boot = getBootTable();
  if (boot == nullptr) return nullptr;
  auto index = static_cast<std::int16_t>(findSortByName(*boot, name));
  if (index < 0) return nullptr;
  if (const SortTable *table = acquireIndexLoaded(static_cast<std::uint16_t>(index))) return table;
  return acquireIndex(*boot, static_cast<std::uint16_t>(index));
}

const SortTable *acquireSortByLcid(LCID lcid) {
  const BootTable *boot = getBootTable();
  if (boot == nullptr) return nullptr;
  const auto key = static_cast<std::uint16_t>(lcid & 0xFFFF);
  // The language looked up last needs no search; any other is found in the language map first.
  const std::uint32_t last = lingdata::lastLanguageSort.load(std::memory_order_relaxed);
  const bool known = last != 0 && (last >> 16) == key;
  if (known) {
    const auto index = static_cast<std::uint16_t>((last & 0xFFFF) - 1);
    if (const SortTable *table = acquireIndexLoaded(index)) return table;
  }
  const int entry = known ? 0 : lingdata::findLanguageEntry(*boot, lcid);
  if (entry < 0) return nullptr;
  std::uint16_t index;
  if (known) {
    index = static_cast<std::uint16_t>((last & 0xFFFF) - 1);
  } else {
    std::lock_guard guard(lingdata::stateLock);
    index = lingdata::languageSortLocked(*boot, entry);
    if (static_cast<std::int16_t>(index) < 0) return nullptr;
    lingdata::lastLanguageSort.store(std::uint32_t{key} << 16 | (index + 1u), std::memory_order_relaxed);
  }
  return acquireIndex(*boot, index);
}

int releaseSortTable(const SortTable *table) {
  if (table == nullptr) return 0;
  const std::uint16_t index = table->cacheIndex;
  // The cache exists only once the boot table is loaded, with one slot for each of its sorts.
  CacheSlot *slot = slotAt(index);
  if (slot == nullptr || slot->table.load(std::memory_order_relaxed) != table) return 0;
  // A reference that is not the last one goes back without the lock. Release: whatever this
  // thread read of the table comes before the free by whoever gives back the last reference.
  std::uint16_t n = slot->refCount.load(std::memory_order_relaxed);
  while (n > 1) {
    if (slot->refCount.compare_exchange_weak(n, static_cast<std::uint16_t>(n - 1), std::memory_order_release,
                                             std::memory_order_relaxed))
      return 1;
  }
  SortTable *freed = nullptr;
  {
    std::lock_guard guard(lingdata::stateLock);
    if (slot->table.load(std::memory_order_relaxed) != table) return 0;
    n = slot->refCount.load(std::memory_order_relaxed);
    do {
      if (n == 0) return 0;
      // Acquire when this is the last reference: every other holder's reads of the table come
      // before it is freed.
    } while (!slot->refCount.compare_exchange_weak(n, static_cast<std::uint16_t>(n - 1),
                                                   std::memory_order_acq_rel, std::memory_order_relaxed));
    if (n == 1) {
      freed = slot->table.load(std::memory_order_relaxed);
      slot->table.store(nullptr, std::memory_order_relaxed);
    }
  }
  // No slot refers to it any more: no other thread can reach it.
  releaseSortBlock(freed);
  return 1;
}

namespace lingdata {

void resetSortCacheLocked() {
  CacheSlot *cache = sortCache.exchange(nullptr, std::memory_order_relaxed);
  const std::size_t slots = sortCacheSlots.exchange(0, std::memory_order_relaxed);
  for (std::size_t i = 0; cache != nullptr && i < slots; ++i) releaseSortBlock(cache[i].table.load());
  // The slots' atomics are trivially destructible: the block goes back as it is.
  releaseScratch(cache);
}

}  // namespace lingdata

}  // namespace talvex

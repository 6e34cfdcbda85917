// sort_cache.cpp: the process-wide cache of loaded sort tables, one slot per sort of the boot
// file, with a count of the references that locale handles hold.
//
// A sort's table, once loaded and checked, stays in its slot after its last handle goes, and the
// next acquisition takes it again without reading the file. What that must not hide is a file
// that changed on disk: an acquisition that finds the table without handles looks at the file
// (one stat) when the slot was last looked at a second or more before, and reads the file again
// when its stamp changed. The clock is read without a system call, so the common path makes
// none. A table that is replaced while a date formatter still reads it (borrowed, without a
// reference; see BorrowedSort) is freed once no thread's borrow names it.
#include "lingdata/lingdata.h"
#include "lingdata/state.h"
#include "platform/data_file.h"
#include "scratch.h"

#include <atomic>
#include <new>
#include <thread>
#include <type_traits>

namespace talvex {

using namespace win;

namespace {

// How long a look at a sort file stays good, in milliseconds.
constexpr std::uint64_t checkInterval = 1000;
// A file changed this recently may be rewritten again within the file system's time grain with
// nothing in its stamp to tell: such a table is read again at the next look.
constexpr int recentSeconds = 2;

// A slot changes under lingdata::stateLock, except for its count: a count of 1 or more keeps the
// slot's table in place (a table is replaced only while it has no references, under the lock), so
// a count that is not 0 may be raised, and any count lowered, without the lock.
struct CacheSlot {
  std::atomic<SortTable *> table;       // the loaded sort, kept without handles; null when none
  std::atomic<std::uint16_t> refCount;  // acquisitions not yet released
  std::atomic<std::uint64_t> checkedAt; // coarse clock of the last load or look at the file
  // Under the lock: the file's stamp as it was read, whether it was then recent, the looks at the
  // file under way, and a replaced table that a borrow may still read (freed once no borrow names
  // it).
  platform::FileStamp stamp;
  bool recent;
  std::uint16_t looks;  // looks at the file on their way, with the lock let go
  SortTable *retired;
  // Counts the replacements of the table. A look or a load that let the lock go asks this, not
  // the table's address, whether the table is still the one it saw: a freed table's block may
  // come back as its successor, at the same address.
  std::uint32_t generation;
};

// Allocated at the first successful lookup with one slot per sort of the boot table, kept for
// the life of the process; published (with its slot count) under lingdata::stateLock.
std::atomic<CacheSlot *> sortCache{nullptr};
std::atomic<std::size_t> sortCacheSlots{0};

constexpr std::uint16_t maxReferences = 0xFFFF;

// ---------------------------------------------------------------------------------------------
// Borrows. A borrow names its table in a borrow slot (one cache line each), which a replacement
// scans before it frees the table it replaced. A slot is taken for the length of one borrow; each
// thread goes first to the slot it used last, so that in the common case a thread writes only to
// a line of its own. (No thread-local object with a destructor: a thread that ends owns nothing.)

// A slot is free while it names no table; taking it and naming the table are one step.
struct alignas(64) BorrowSlot {
  std::atomic<const SortTable *> table{nullptr};
};
constexpr std::size_t borrowSlotCount = 64;
BorrowSlot borrowSlots[borrowSlotCount];
// Spreads the threads' first choices over the slots.
std::atomic<unsigned> nextFirstChoice{0};

// What a thread remembers between its borrows: the slot it used last (its index + 1, 0 before
// the first borrow) and the LCID it borrowed for last, known to be valid.
struct ThreadBorrowState {
  unsigned slot = 0;
  bool anyValid = false;
  LCID validLcid = 0;
};
thread_local ThreadBorrowState threadBorrow;
static_assert(std::is_trivially_destructible_v<ThreadBorrowState>);

// A free borrow slot, taken and naming `table`; null when all are taken (the caller then takes a
// counted reference). Sequentially consistent: a replacement that scans the slots after this
// sees the name, or this borrow sees the replacement when it looks at the cache slot again.
BorrowSlot *takeBorrowSlot(ThreadBorrowState &thread, const SortTable *table) {
  if (thread.slot == 0) thread.slot = nextFirstChoice.fetch_add(1, std::memory_order_relaxed) % borrowSlotCount + 1;
  for (std::size_t k = 0; k < borrowSlotCount; ++k) {
    const std::size_t i = (thread.slot - 1 + k) % borrowSlotCount;
    BorrowSlot &s = borrowSlots[i];
    const SortTable *expected = nullptr;
    if (s.table.load(std::memory_order_relaxed) == nullptr &&
        s.table.compare_exchange_strong(expected, table, std::memory_order_seq_cst, std::memory_order_relaxed)) {
      thread.slot = static_cast<unsigned>(i + 1);
      return &s;
    }
  }
  return nullptr;
}

bool borrowed(const SortTable *table) {
  for (const BorrowSlot &s : borrowSlots)
    if (s.table.load(std::memory_order_seq_cst) == table) return true;
  return false;
}

// Frees a table that has left its slot, or keeps it as the slot's retired table while a borrow
// names it. The caller holds lingdata::stateLock.
void retireLocked(CacheSlot &slot, SortTable *old) {
  if (old == nullptr) return;
  if (slot.retired != nullptr) {
    // A borrow lasts one date formatting: the earlier table is given up in a moment.
    while (borrowed(slot.retired)) std::this_thread::yield();
    releaseSortBlock(slot.retired);
    slot.retired = nullptr;
  }
  if (borrowed(old)) slot.retired = old;
  else releaseSortBlock(old);
}

// Frees the slot's retired table when no borrow names it any more. Under the lock.
void sweepLocked(CacheSlot &slot) {
  if (slot.retired != nullptr && !borrowed(slot.retired)) {
    releaseSortBlock(slot.retired);
    slot.retired = nullptr;
  }
}

// ---------------------------------------------------------------------------------------------

// One more reference on the slot's table without the lock, when it has references already and
// the count is not full; null otherwise (the caller then goes the locked way).
const SortTable *acquireReferenced(CacheSlot &slot) {
  std::uint16_t n = slot.refCount.load(std::memory_order_relaxed);
  while (n != 0 && n != maxReferences) {
    // Acquire: pairs with the release of the count by the loader, so the table and its contents
    // are seen whole.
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
// holds lingdata::stateLock. The count is 16 bits wide: one more acquisition than it can hold is
// refused.
const SortTable *addReferenceLocked(CacheSlot &slot, const SortTable *loaded) {
  std::uint16_t n = slot.refCount.load(std::memory_order_relaxed);
  do {
    if (n == maxReferences) return nullptr;
  } while (!slot.refCount.compare_exchange_weak(n, static_cast<std::uint16_t>(n + 1), std::memory_order_acquire,
                                                std::memory_order_relaxed));
  return loaded;
}

// Whether the state was reset since `boot` was had (tests only).
bool stillCurrentLocked(const BootTable &boot) { return lingdata::bootTableLocked() == &boot; }

// One more reference on the sort at `index` of the boot table's sort list: the kept table when
// its file is known to be unchanged, else the file read again; null when the cache cannot be had,
// the file does not load or the count is full. Every file operation runs with the lock let go.
// A look counts from the moment it began: while one is on its way the kept table is not taken on
// trust, so an acquisition never gets a table older than a change it comes a second after.
const SortTable *acquireIndex(const BootTable &boot, std::uint16_t index) {
  const std::uint16_t sortId = boot.sortList()[index].sortId;
  SortTable *seen = nullptr;  // the kept table that the look or the load is about
  std::uint32_t seenGeneration = 0;
  std::uint64_t began = 0;    // the clock when the look or the load began
  {
    std::lock_guard guard(lingdata::stateLock);
    CacheSlot *cache = cacheLocked(boot);
    if (cache == nullptr) return nullptr;
    CacheSlot &slot = cache[index];
    sweepLocked(slot);
    seen = slot.table.load(std::memory_order_relaxed);
    seenGeneration = slot.generation;
    began = platform::coarseMilliseconds();
    if (seen != nullptr && slot.refCount.load(std::memory_order_relaxed) != 0) return addReferenceLocked(slot, seen);
    if (seen != nullptr && slot.looks == 0 && began - slot.checkedAt.load(std::memory_order_relaxed) < checkInterval)
      return addReferenceLocked(slot, seen);
    if (seen != nullptr && !slot.recent) {
      char path[pathBufferSize];
      if (!lingdata::sortFilePath(sortId, path)) return nullptr;
      const platform::FileStamp kept = slot.stamp;
      platform::FileStamp stamp;
      // The look at the file goes without the lock.
      ++slot.looks;
      lingdata::stateLock.unlock();
      const bool there = platform::fileStamp(path, stamp);
      lingdata::stateLock.lock();
      if (!stillCurrentLocked(boot)) return nullptr;
      --slot.looks;
      if (there && stamp == kept && slot.generation == seenGeneration) {
        if (began > slot.checkedAt.load(std::memory_order_relaxed)) slot.checkedAt.store(began, std::memory_order_relaxed);
        return addReferenceLocked(slot, seen);
      }
    }
  }

  platform::FileStamp stamp;
  SortTable *table = loadSortTable(sortId, &stamp);
  if (table != nullptr) table->cacheIndex = index;
  const bool recent = table != nullptr && platform::stampIsRecent(stamp, recentSeconds);

  std::lock_guard guard(lingdata::stateLock);
  CacheSlot *cache = sortCache.load(std::memory_order_relaxed);
  if (cache == nullptr || !stillCurrentLocked(boot)) {
    releaseSortBlock(table);
    return nullptr;
  }
  CacheSlot &slot = cache[index];
  SortTable *current = slot.table.load(std::memory_order_relaxed);
  if (slot.generation != seenGeneration || slot.refCount.load(std::memory_order_relaxed) != 0) {
    // Another acquisition loaded the sort meanwhile (with a read that began no earlier than the
    // look that sent this one to the file), or took the kept table: that one stays.
    releaseSortBlock(table);
    return current ? addReferenceLocked(slot, current) : nullptr;
  }
  // Without references the kept table may go: replaced by the new read, or dropped when the
  // file no longer loads.
  slot.table.store(table, std::memory_order_seq_cst);
  ++slot.generation;
  retireLocked(slot, current);
  if (table == nullptr) return nullptr;
  slot.stamp = stamp;
  slot.recent = recent;
  slot.checkedAt.store(began, std::memory_order_relaxed);
  slot.refCount.store(1, std::memory_order_release);
  return table;
}

// acquireReferenced for the sort at `index`, when the cache exists.
const SortTable *acquireIndexReferenced(std::uint16_t index) {
  CacheSlot *slot = slotAt(index);
  return slot ? acquireReferenced(*slot) : nullptr;
}

// The sort index of the default sort of `lcid`'s language, found without the lock when it was
// looked up before; sortNotFound when it is not known yet or there is none.
std::uint16_t knownSortOfLanguage(const BootTable &boot, LCID lcid) {
  const auto key = static_cast<std::uint16_t>(lcid & 0xFFFF);
  const std::uint32_t last = lingdata::lastLanguageSort.load(std::memory_order_relaxed);
  if (last != 0 && (last >> 16) == key) return static_cast<std::uint16_t>((last & 0xFFFF) - 1);
  const int entry = lingdata::findLanguageEntry(boot, lcid);
  return entry < 0 ? sortNotFound : lingdata::knownLanguageSort(boot, entry);
}

}  // namespace

// The lookups read only the boot table, which stays unchanged once loaded: they run before the
// lock is taken. A sort with references gets one more without the lock; the lock covers the
// changes of the cache, never a file operation.
const SortTable *acquireSortByName(const char *name) {
  if (name == nullptr) return nullptr;
  const BootTable *boot = getBootTable();
  if (boot == nullptr) return nullptr;
  auto index = static_cast<std::int16_t>(findSortByName(*boot, name));
  if (index < 0) return nullptr;
  if (const SortTable *table = acquireIndexReferenced(static_cast<std::uint16_t>(index))) return table;
  return acquireIndex(*boot, static_cast<std::uint16_t>(index));
}

const SortTable *acquireSortByLcid(LCID lcid) {
  const BootTable *boot = getBootTable();
  if (boot == nullptr) return nullptr;
  std::uint16_t index = knownSortOfLanguage(*boot, lcid);
  if (index != sortNotFound) {
    if (const SortTable *table = acquireIndexReferenced(index)) return table;
  } else {
    const int entry = lingdata::findLanguageEntry(*boot, lcid);
    if (entry < 0) return nullptr;
    std::lock_guard guard(lingdata::stateLock);
    index = lingdata::languageSortLocked(*boot, entry);
    if (static_cast<std::int16_t>(index) < 0) return nullptr;
  }
  // Remembered for the next call of this language; written only when it changes, so that a
  // process that keeps to one language writes nothing shared here.
  const std::uint32_t remembered = std::uint32_t{static_cast<std::uint16_t>(lcid & 0xFFFF)} << 16 | (index + 1u);
  if (lingdata::lastLanguageSort.load(std::memory_order_relaxed) != remembered)
    lingdata::lastLanguageSort.store(remembered, std::memory_order_relaxed);
  return acquireIndex(*boot, index);
}

int releaseSortTable(const SortTable *table) {
  if (table == nullptr) return 0;
  const std::uint16_t index = table->cacheIndex;
  // The cache exists only once the boot table is loaded, with one slot for each of its sorts.
  CacheSlot *slot = slotAt(index);
  if (slot == nullptr || slot->table.load(std::memory_order_relaxed) != table) return 0;
  // The table stays in its slot after the last reference: a release changes only the count.
  // Release: whatever this thread read of the table comes before a later replacement frees it.
  std::uint16_t n = slot->refCount.load(std::memory_order_relaxed);
  while (n != 0) {
    if (slot->refCount.compare_exchange_weak(n, static_cast<std::uint16_t>(n - 1), std::memory_order_release,
                                             std::memory_order_relaxed))
      return 1;
  }
  return 0;
}

BorrowedSort::~BorrowedSort() {
  if (auto *slot = static_cast<BorrowSlot *>(slot_)) slot->table.store(nullptr, std::memory_order_release);
}

bool BorrowedSort::borrowByLcid(LCID lcid) {
  if (table_ != nullptr) return false;
  ThreadBorrowState &thread = threadBorrow;
  // The LCID is checked as lxldefault checks it, once per thread for the LCID it borrows for.
  if (!thread.anyValid || thread.validLcid != lcid) {
    if (!win::IsValidLocale(lcid, LCID_SUPPORTED)) return false;
    thread.validLcid = lcid;
    thread.anyValid = true;
  }
  const BootTable *boot = getBootTable();
  if (boot == nullptr) return false;
  const std::uint16_t index = knownSortOfLanguage(*boot, lcid);
  if (index == sortNotFound) return false;
  CacheSlot *slot = slotAt(index);
  if (slot == nullptr) return false;
  const SortTable *kept = slot->table.load(std::memory_order_acquire);
  // Current: held by handles (a table with references is never read again), or looked at within
  // the last second. Otherwise a counted acquisition does the look.
  if (kept == nullptr) return false;
  if (slot->refCount.load(std::memory_order_relaxed) == 0 &&
      platform::coarseMilliseconds() - slot->checkedAt.load(std::memory_order_relaxed) >= checkInterval)
    return false;
  // Named first, then seen still in place: a replacement that comes after the name sees it.
  BorrowSlot *mine = takeBorrowSlot(thread, kept);
  if (mine == nullptr) return false;
  if (slot->table.load(std::memory_order_seq_cst) != kept) {
    mine->table.store(nullptr, std::memory_order_release);
    return false;
  }
  slot_ = mine;
  table_ = kept;
  return true;
}

namespace lingdata {

void resetSortCacheLocked() {
  CacheSlot *cache = sortCache.exchange(nullptr, std::memory_order_relaxed);
  const std::size_t slots = sortCacheSlots.exchange(0, std::memory_order_relaxed);
  for (std::size_t i = 0; cache != nullptr && i < slots; ++i) {
    releaseSortBlock(cache[i].table.load());
    releaseSortBlock(cache[i].retired);
  }
  // The slots' members are trivially destructible: the block goes back as it is.
  releaseScratch(cache);
}

}  // namespace lingdata

}  // namespace talvex

// case_table.cpp: making, sharing and finding the derived case tables. Readers find a table with
// acquire loads and no lock; tables are made under one lock, at first use of a sort's map under a
// language, and are never changed or freed afterwards.
#include "sort/case_table.h"

#include "platform/win32.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_map>

namespace talvex::sort {

namespace {

using namespace win;

// A language, an operation and the bytes of one sort's map for it, with the table made for them.
struct CacheEntry {
  std::uint16_t language;
  bool upper;
  std::uint8_t count;
  const unsigned char *map;  // count entries of sizeof(MapEntry) bytes
  const CaseTable *table;
};

// Open addressing over a fixed number of slots: an entry, once published, stays in its slot.
constexpr unsigned slotBits = 12;
constexpr unsigned slotCount = 1u << slotBits;
std::atomic<const CacheEntry *> slots[slotCount];

std::mutex buildLock;
// Every distinct page made so far, by a hash of its contents: pages are shared by all tables.
std::unordered_multimap<std::uint64_t, const CasePage *> *pagePool;
// The platform's table of each language and operation, without any sort's map.
std::unordered_map<std::uint32_t, const CaseTable *> *baseTables;

unsigned firstSlot(std::uint16_t language, bool upper, std::span<const MapEntry> map) {
  std::uint32_t key = static_cast<std::uint32_t>(language) << 1 | (upper ? 1 : 0);
  key = key * 0x9E3779B1u + static_cast<std::uint32_t>(map.size());
  if (!map.empty()) key = key * 0x9E3779B1u + static_cast<std::uint16_t>(map[0].source1);
  return (key * 0x9E3779B1u) >> (32 - slotBits);
}

bool matches(const CacheEntry &e, std::uint16_t language, bool upper, std::span<const MapEntry> map) {
  return e.language == language && e.upper == upper && e.count == map.size() &&
         std::memcmp(e.map, map.data(), map.size() * sizeof(MapEntry)) == 0;
}

std::uint64_t hashPage(const CasePage &page) {
  std::uint64_t h = 0xCBF29CE484222325ull;
  for (std::uint32_t e : page.entries) h = (h ^ e) * 0x100000001B3ull;
  return h;
}

// The pooled page equal to `page`, adding a copy when there is none; null without memory.
const CasePage *pooled(const CasePage &page) {
  if (pagePool == nullptr) {
    pagePool = new (std::nothrow) std::unordered_multimap<std::uint64_t, const CasePage *>();
    if (pagePool == nullptr) return nullptr;
  }
  const std::uint64_t h = hashPage(page);
  auto [first, last] = pagePool->equal_range(h);
  for (auto it = first; it != last; ++it)
    if (std::memcmp(it->second, &page, sizeof page) == 0) return it->second;
  auto *copy = new (std::nothrow) CasePage(page);
  if (copy == nullptr) return nullptr;
  pagePool->emplace(h, copy);
  return copy;
}

std::uint32_t classOf(WORD type) {
  std::uint32_t f = 0;
  if (type & C1_UPPER) f |= caseUpper;
  if (type & C1_LOWER) f |= caseLower;
  if (type & (C1_ALPHA | C1_DIGIT)) f |= caseAlnum;
  return f;
}

// Fills one page: the platform's classes and, for the letters of the case that the operation
// changes, the platform's mapping of the unit alone (the one the per-unit fallback makes); a unit
// the platform cannot map is left to that fallback, which then reports the failure as the call
// would.
void makePage(unsigned page, LCID language, bool upper, CasePage &out) {
  WCHAR units[256];
  WORD types[256] = {};
  for (unsigned i = 0; i < 256; ++i) units[i] = static_cast<WCHAR>(page << 8 | i);
  if (!win::GetStringTypeW(CT_CTYPE1, units, 256, types)) std::memset(types, 0, sizeof types);
  for (unsigned i = 0; i < 256; ++i) {
    std::uint32_t e = classOf(types[i]);
    if (e & (upper ? caseLower : caseUpper)) {
      WCHAR mapped = 0;
      if (win::LCMapStringW(language, upper ? LCMAP_UPPERCASE : LCMAP_LOWERCASE, &units[i], 1, &mapped, 1) == 1)
        e |= static_cast<std::uint16_t>(static_cast<std::uint16_t>(mapped) - static_cast<std::uint16_t>(units[i]));
      else
        e |= caseSlow;
    }
    out.entries[i] = e;
  }
}

bool plainAscii(const CaseTable &table, bool upper) {
  for (std::uint16_t c = 0; c < 0x80; ++c) {
    const std::uint32_t e = table.entry(c);
    const bool changes = upper ? (c >= 'a' && c <= 'z') : (c >= 'A' && c <= 'Z');
    const std::uint16_t want = changes ? static_cast<std::uint16_t>(c ^ 0x20) : c;
    if ((e & caseSlow) || CaseTable::mapped(c, e) != want) return false;
  }
  return true;
}

// The platform's table of `language` for one operation; null without memory. The caller holds
// buildLock.
const CaseTable *baseTable(std::uint16_t language, bool upper) {
  if (baseTables == nullptr) {
    baseTables = new (std::nothrow) std::unordered_map<std::uint32_t, const CaseTable *>();
    if (baseTables == nullptr) return nullptr;
  }
  const std::uint32_t key = static_cast<std::uint32_t>(language) << 1 | (upper ? 1 : 0);
  if (auto it = baseTables->find(key); it != baseTables->end()) return it->second;
  auto *table = new (std::nothrow) CaseTable;
  auto *page = new (std::nothrow) CasePage;
  bool ok = table != nullptr && page != nullptr;
  for (unsigned p = 0; p < 256 && ok; ++p) {
    makePage(p, language, upper, *page);
    table->pages[p] = pooled(*page);
    ok = table->pages[p] != nullptr;
  }
  delete page;
  if (!ok) {
    delete table;
    return nullptr;
  }
  table->plainAscii = plainAscii(*table, upper);
  baseTables->emplace(key, table);
  return table;
}

// Makes the table of `map` under `language`: the language's platform table, with the pages that
// hold the map's first code units copied and flagged. Null without memory. The caller holds
// buildLock.
const CaseTable *makeTable(std::uint16_t language, bool upper, std::span<const MapEntry> map) {
  const CaseTable *base = baseTable(language, upper);
  if (base == nullptr) return nullptr;
  auto *table = new (std::nothrow) CaseTable(*base);
  if (table == nullptr) return nullptr;
  bool touched[256] = {};
  for (const MapEntry &e : map) touched[static_cast<std::uint16_t>(e.source1) >> 8] = true;
  for (unsigned p = 0; p < 256; ++p) {
    if (!touched[p]) continue;
    CasePage page = *base->pages[p];
    // A unit that starts an entry of the map takes the map's step, which may also match a pair.
    for (const MapEntry &e : map)
      if ((static_cast<std::uint16_t>(e.source1) >> 8) == p) page.entries[e.source1 & 0xFF] |= caseSlow;
    table->pages[p] = pooled(page);
    if (table->pages[p] == nullptr) {
      delete table;
      return nullptr;
    }
  }
  table->plainAscii = plainAscii(*table, upper);
  return table;
}

}  // namespace

std::uint32_t platformCaseClass(wchar c) {
  WORD t = 0;
  if (!win::GetStringTypeW(CT_CTYPE1, &c, 1, &t)) return 0;
  return classOf(t);
}

const CaseTable *caseTableFor(const SortTable &table, std::uint16_t language, bool upper) {
  const std::span<const MapEntry> map = upper ? table.upperMap() : table.lowerMap();
  const unsigned start = firstSlot(language, upper, map);
  // Published entries never move, so the first empty slot on the way ends the search.
  unsigned slot = start;
  for (unsigned probe = 0; probe < slotCount; ++probe, slot = (slot + 1) & (slotCount - 1)) {
    const CacheEntry *e = slots[slot].load(std::memory_order_acquire);
    if (e == nullptr) break;
    if (matches(*e, language, upper, map)) return e->table;
  }

  std::lock_guard<std::mutex> hold(buildLock);
  // Another thread may have made it meanwhile: look again, now that no one else publishes.
  slot = start;
  unsigned probe = 0;
  for (; probe < slotCount; ++probe, slot = (slot + 1) & (slotCount - 1)) {
    const CacheEntry *e = slots[slot].load(std::memory_order_acquire);
    if (e == nullptr) break;
    if (matches(*e, language, upper, map)) return e->table;
  }
  if (probe == slotCount) return nullptr;  // every slot taken

  const CaseTable *made = makeTable(language, upper, map);
  if (made == nullptr) return nullptr;
  const std::size_t bytes = map.size() * sizeof(MapEntry);
  auto *copy = new (std::nothrow) unsigned char[bytes + 1];
  auto *entry = new (std::nothrow) CacheEntry;
  if (copy == nullptr || entry == nullptr) {
    delete[] copy;
    delete entry;
    delete made;  // its pages stay in the pool, for the next table
    return nullptr;
  }
  if (bytes) std::memcpy(copy, map.data(), bytes);
  *entry = CacheEntry{language, upper, static_cast<std::uint8_t>(map.size()), copy, made};
  slots[slot].store(entry, std::memory_order_release);
  return made;
}

}  // namespace talvex::sort

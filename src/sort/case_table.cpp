// case_table.cpp: making, sharing and finding the derived case tables. Readers find a table with
// acquire loads and no lock; tables are made under one lock, at first use of a sort's maps under a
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

// A language and the bytes of one sort's upper- and lower-case maps, with the table made for them.
struct CacheEntry {
  std::uint16_t language;
  std::uint8_t upperCount;
  std::uint8_t lowerCount;
  const unsigned char *maps;  // upperCount, then lowerCount entries of sizeof(MapEntry) bytes
  const CaseTable *table;
};

// Open addressing over a fixed number of slots: an entry, once published, stays in its slot.
constexpr unsigned slotBits = 12;
constexpr unsigned slotCount = 1u << slotBits;
std::atomic<const CacheEntry *> slots[slotCount];

std::mutex buildLock;
// Every distinct page made so far, by a hash of its contents: pages are shared by all tables.
std::unordered_multimap<std::uint64_t, const CasePage *> *pagePool;

unsigned firstSlot(std::uint16_t language, std::span<const MapEntry> upper, std::span<const MapEntry> lower) {
  std::uint32_t key = language;
  key = key * 0x9E3779B1u + static_cast<std::uint32_t>(upper.size() << 8 | lower.size());
  if (!upper.empty()) key = key * 0x9E3779B1u + static_cast<std::uint16_t>(upper[0].source1);
  return (key * 0x9E3779B1u) >> (32 - slotBits);
}

bool matches(const CacheEntry &e, std::uint16_t language, std::span<const MapEntry> upper,
             std::span<const MapEntry> lower) {
  if (e.language != language || e.upperCount != upper.size() || e.lowerCount != lower.size()) return false;
  const std::size_t upperBytes = upper.size() * sizeof(MapEntry);
  return std::memcmp(e.maps, upper.data(), upperBytes) == 0 &&
         std::memcmp(e.maps + upperBytes, lower.data(), lower.size() * sizeof(MapEntry)) == 0;
}

std::uint64_t hashPage(const CasePage &page) {
  std::uint64_t h = 0xCBF29CE484222325ull;
  const auto *bytes = reinterpret_cast<const unsigned char *>(&page);
  for (std::size_t i = 0; i < sizeof page; ++i) h = (h ^ bytes[i]) * 0x100000001B3ull;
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

// The difference `to` - `from` as a page stores it.
std::uint16_t delta(std::uint16_t from, std::uint16_t to) { return static_cast<std::uint16_t>(to - from); }

// Fills one page: the platform's classes and, for the letters of each case, the platform's mapping
// of the unit alone (the one the per-unit fallback makes); a unit the platform cannot map is left
// to that fallback, which then reports the failure as the call would.
void makePage(unsigned page, LCID language, CasePage &out) {
  WCHAR units[256];
  WORD types[256] = {};
  for (unsigned i = 0; i < 256; ++i) units[i] = static_cast<WCHAR>(page << 8 | i);
  if (!win::GetStringTypeW(CT_CTYPE1, units, 256, types)) std::memset(types, 0, sizeof types);
  for (unsigned i = 0; i < 256; ++i) {
    const WORD t = types[i];
    std::uint8_t f = 0;
    if (t & C1_UPPER) f |= caseUpper;
    if (t & C1_LOWER) f |= caseLower;
    if (t & (C1_ALPHA | C1_DIGIT)) f |= caseAlnum;
    const auto u = static_cast<std::uint16_t>(units[i]);
    out.upper[i] = 0;
    out.lower[i] = 0;
    WCHAR mapped = 0;
    if (f & caseLower) {
      if (win::LCMapStringW(language, LCMAP_UPPERCASE, &units[i], 1, &mapped, 1) == 1)
        out.upper[i] = delta(u, static_cast<std::uint16_t>(mapped));
      else
        f |= caseSlowUpper;
    }
    if (f & caseUpper) {
      if (win::LCMapStringW(language, LCMAP_LOWERCASE, &units[i], 1, &mapped, 1) == 1)
        out.lower[i] = delta(u, static_cast<std::uint16_t>(mapped));
      else
        f |= caseSlowLower;
    }
    out.flags[i] = f;
  }
}

// The platform's table of a language, without any sort's maps, made once per language; null
// without memory. The caller holds buildLock.
std::unordered_map<std::uint16_t, const CaseTable *> *baseTables;

const CaseTable *baseTable(std::uint16_t language) {
  if (baseTables == nullptr) {
    baseTables = new (std::nothrow) std::unordered_map<std::uint16_t, const CaseTable *>();
    if (baseTables == nullptr) return nullptr;
  }
  if (auto it = baseTables->find(language); it != baseTables->end()) return it->second;
  auto *table = new (std::nothrow) CaseTable;
  auto *page = new (std::nothrow) CasePage;
  bool ok = table != nullptr && page != nullptr;
  for (unsigned p = 0; p < 256 && ok; ++p) {
    makePage(p, language, *page);
    table->pages[p] = pooled(*page);
    ok = table->pages[p] != nullptr;
  }
  delete page;
  if (!ok) {
    delete table;
    return nullptr;
  }
  baseTables->emplace(language, table);
  return table;
}

// Makes the table of `upper` and `lower` under `language`: the language's platform table, with
// the pages that hold the maps' first code units copied and flagged. Null without memory. The
// caller holds buildLock.
const CaseTable *makeTable(std::uint16_t language, std::span<const MapEntry> upper, std::span<const MapEntry> lower) {
  const CaseTable *base = baseTable(language);
  if (base == nullptr) return nullptr;
  auto *table = new (std::nothrow) CaseTable(*base);
  if (table == nullptr) return nullptr;
  bool touched[256] = {};
  for (const MapEntry &e : upper) touched[static_cast<std::uint16_t>(e.source1) >> 8] = true;
  for (const MapEntry &e : lower) touched[static_cast<std::uint16_t>(e.source1) >> 8] = true;
  for (unsigned p = 0; p < 256; ++p) {
    if (!touched[p]) continue;
    CasePage page = *base->pages[p];
    // A unit that starts an entry of a map takes the map's step, which may also match a pair.
    for (const MapEntry &e : upper)
      if ((static_cast<std::uint16_t>(e.source1) >> 8) == p) page.flags[e.source1 & 0xFF] |= caseSlowUpper;
    for (const MapEntry &e : lower)
      if ((static_cast<std::uint16_t>(e.source1) >> 8) == p) page.flags[e.source1 & 0xFF] |= caseSlowLower;
    table->pages[p] = pooled(page);
    if (table->pages[p] == nullptr) {
      delete table;
      return nullptr;
    }
  }
  return table;
}

}  // namespace

std::uint8_t platformCaseClass(wchar c) {
  WORD t = 0;
  if (!win::GetStringTypeW(CT_CTYPE1, &c, 1, &t)) return 0;
  std::uint8_t f = 0;
  if (t & C1_UPPER) f |= caseUpper;
  if (t & C1_LOWER) f |= caseLower;
  if (t & (C1_ALPHA | C1_DIGIT)) f |= caseAlnum;
  return f;
}

const CaseTable *caseTableFor(const SortTable &table, std::uint16_t language) {
  const std::span<const MapEntry> upper = table.upperMap();
  const std::span<const MapEntry> lower = table.lowerMap();
  const unsigned start = firstSlot(language, upper, lower);
  // Published entries never move, so the first empty slot on the way ends the search.
  unsigned slot = start;
  for (unsigned probe = 0; probe < slotCount; ++probe, slot = (slot + 1) & (slotCount - 1)) {
    const CacheEntry *e = slots[slot].load(std::memory_order_acquire);
    if (e == nullptr) break;
    if (matches(*e, language, upper, lower)) return e->table;
  }

  std::lock_guard<std::mutex> hold(buildLock);
  // Another thread may have made it meanwhile: look again, now that no one else publishes.
  slot = start;
  unsigned probe = 0;
  for (; probe < slotCount; ++probe, slot = (slot + 1) & (slotCount - 1)) {
    const CacheEntry *e = slots[slot].load(std::memory_order_acquire);
    if (e == nullptr) break;
    if (matches(*e, language, upper, lower)) return e->table;
  }
  if (probe == slotCount) return nullptr;  // every slot taken

  const CaseTable *made = makeTable(language, upper, lower);
  if (made == nullptr) return nullptr;
  const std::size_t upperBytes = upper.size() * sizeof(MapEntry);
  const std::size_t lowerBytes = lower.size() * sizeof(MapEntry);
  auto *maps = new (std::nothrow) unsigned char[upperBytes + lowerBytes + 1];
  auto *entry = new (std::nothrow) CacheEntry;
  if (maps == nullptr || entry == nullptr) {
    delete[] maps;
    delete entry;
    delete made;  // its pages stay in the pool, for the next table
    return nullptr;
  }
  if (upperBytes) std::memcpy(maps, upper.data(), upperBytes);
  if (lowerBytes) std::memcpy(maps + upperBytes, lower.data(), lowerBytes);
  *entry = CacheEntry{language, static_cast<std::uint8_t>(upper.size()), static_cast<std::uint8_t>(lower.size()), maps,
                      made};
  slots[slot].store(entry, std::memory_order_release);
  return made;
}

}  // namespace talvex::sort

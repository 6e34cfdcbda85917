// case_table.cpp: making, sharing and finding the derived case tables. Readers find a table with
// one acquire load and no lock; tables are made under one lock, at first use of a language, and
// are never changed or freed afterwards. Pages are shared by all tables.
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

std::mutex buildLock;
// Every distinct page made so far, by a hash of its contents: pages are shared by all tables.
std::unordered_multimap<std::uint64_t, const CasePage *> *pagePool;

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

// The classes of every code unit (the character types take no language), asked once; null
// without memory. The caller holds buildLock.
const std::uint32_t *unitClasses() {
  static const std::uint32_t *classes = nullptr;
  if (classes != nullptr) return classes;
  auto *made = new (std::nothrow) std::uint32_t[0x10000];
  if (made == nullptr) return nullptr;
  WCHAR units[256];
  WORD types[256];
  for (unsigned page = 0; page < 256; ++page) {
    for (unsigned i = 0; i < 256; ++i) units[i] = static_cast<WCHAR>(page << 8 | i);
    if (!win::GetStringTypeW(CT_CTYPE1, units, 256, types)) std::memset(types, 0, sizeof types);
    for (unsigned i = 0; i < 256; ++i) made[page << 8 | i] = classOf(types[i]);
  }
  classes = made;
  return classes;
}

// Fills one page: the platform's classes and, for the letters of the case that the operation
// changes, the platform's mapping of the unit alone (the one the per-unit fallback makes); a unit
// the platform cannot map is left to that fallback, which then reports the failure as the call
// would. The letters are mapped in one call, each a word of its own between spaces (the case
// mapping changes a letter by itself, and no rule of a word's context reaches across a space);
// should that call fail or change the length, one call a letter.
void makePage(const std::uint32_t *classes, unsigned page, LCID language, bool upper, CasePage &out) {
  const DWORD operation = upper ? LCMAP_UPPERCASE : LCMAP_LOWERCASE;
  WCHAR units[256];
  for (unsigned i = 0; i < 256; ++i) units[i] = static_cast<WCHAR>(page << 8 | i);
  unsigned letters[256];
  unsigned count = 0;
  for (unsigned i = 0; i < 256; ++i) {
    out.entries[i] = classes[page << 8 | i];
    if (out.entries[i] & (upper ? caseLower : caseUpper)) letters[count++] = i;
  }
  if (count == 0) return;
  WCHAR batch[511];
  WCHAR mapped[511];
  const int length = static_cast<int>(2 * count - 1);
  for (unsigned k = 0; k < count; ++k) {
    batch[2 * k] = units[letters[k]];
    if (k + 1 < count) batch[2 * k + 1] = u' ';
  }
  bool whole = win::LCMapStringW(language, operation, batch, length, mapped, length) == length;
  for (unsigned k = 0; whole && k + 1 < count; ++k) whole = mapped[2 * k + 1] == u' ';
  for (unsigned k = 0; k < count; ++k) {
    const unsigned i = letters[k];
    WCHAR to = 0;
    if (whole) {
      to = mapped[2 * k];
    } else if (win::LCMapStringW(language, operation, &units[i], 1, &to, 1) != 1) {
      out.entries[i] |= caseSlow;
      continue;
    }
    out.entries[i] |= static_cast<std::uint16_t>(static_cast<std::uint16_t>(to) - static_cast<std::uint16_t>(units[i]));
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

// Makes the table of `language` for one operation; null without memory. The caller holds
// buildLock.
const CaseTable *makeTable(std::uint16_t language, bool upper) {
  const std::uint32_t *classes = unitClasses();
  if (classes == nullptr) return nullptr;
  auto *table = new (std::nothrow) CaseTable;
  auto *page = new (std::nothrow) CasePage;
  bool ok = table != nullptr && page != nullptr;
  for (unsigned p = 0; p < 256 && ok; ++p) {
    makePage(classes, p, language, upper, *page);
    table->pages[p] = pooled(*page);
    ok = table->pages[p] != nullptr;
  }
  delete page;
  if (!ok) {
    delete table;
    return nullptr;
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

namespace detail {

std::atomic<const CaseTable *> caseTables[2][0x10000];

const CaseTable *makeCaseTable(std::uint16_t language, bool upper) {
  std::atomic<const CaseTable *> &slot = caseTables[upper ? 1 : 0][language];
  std::lock_guard<std::mutex> hold(buildLock);
  // Another thread may have made it meanwhile.
  if (const CaseTable *table = slot.load(std::memory_order_acquire)) return table;
  const CaseTable *made = makeTable(language, upper);
  if (made != nullptr) slot.store(made, std::memory_order_release);
  return made;
}

}  // namespace detail

}  // namespace talvex::sort

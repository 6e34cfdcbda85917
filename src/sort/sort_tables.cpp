// sort_tables.cpp: the table look-ups shared by sort keys, comparison and mapping.
#include "sort/sort_tables.h"

#include <cstdlib>
#include <cstring>

namespace talvex::sort {

using namespace win;

// Precondition: the table is not empty, since size() - 1 would wrap, and the caller has already
// ruled out entry 0. The loop narrows the gap between lo, whose entry is known not to match, and
// hi. With pages 0, 4, 30, 33 and page 33 sought, mid is 1, then 2, lo ends at 2 and the entry at
// hi = 3 is the answer.
const PageEntry *findPageAfterFirst(std::span<const PageEntry> table, unsigned char page) {
  std::size_t lo = 0;
  std::size_t hi = table.size() - 1;
  while (lo + 1 < hi) {
    std::size_t mid = (lo + hi) / 2;
    if (table[mid].page == page) return &table[mid];
    if (table[mid].page < page) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  // The loop never tests the last entry, so it is tested here. If hi has moved, its entry was
  // already found to be above the page and this gives null.
  return table[hi].page == page ? &table[hi] : nullptr;
}

const ExpansionEntry *findExpansion(std::span<const ExpansionEntry> list, wchar c) {
  const auto unit = static_cast<std::uint16_t>(c);
  for (const ExpansionEntry &entry : list) {
    const std::uint16_t code = load(entry.codeUnit);
    if (code > unit) return nullptr;
    if (code == unit) return &entry;
  }
  return nullptr;
}

const ExpansionEntry *findExpansion(const SortTable &table, wchar c) { return findExpansion(table.expansions(), c); }

const ContractionEntry *findContraction(std::span<const ContractionEntry> list, const wchar *p) {
  const auto first = static_cast<std::uint16_t>(p[0]);
  const auto second = static_cast<std::uint16_t>(p[1]);
  // A NUL ends the text: it never completes a contraction, even where a sort file lists one,
  // so that weighing never steps over the terminator.
  if (second == 0) return nullptr;
  // Several entries may share a first code unit, so a differing second unit moves on to the next
  // entry instead of ending the scan.
  for (const ContractionEntry &entry : list) {
    const std::uint16_t entryFirst = load(entry.first);
    if (entryFirst > first) return nullptr;
    if (entryFirst == first && load(entry.second) == second) return &entry;
  }
  return nullptr;
}

const ContractionEntry *findContraction(const SortTable &table, const wchar *p) {
  return findContraction(table.contractions(), p);
}

// Entries must ascend by first unit, and pairs with the same first unit by second unit, because
// the scan gives up at the first entry above the text. An entry of length 1 matches as soon as it
// is reached, so it hides any pair listed behind it.
const MapEntry *findMapEntry(std::span<const MapEntry> map, const wchar *src, std::size_t avail) {
  const auto first = static_cast<std::uint16_t>(src[0]);
  for (const MapEntry &entry : map) {
    const std::uint16_t source1 = entry.source1;
    if (source1 > first) return nullptr;
    if (source1 < first) continue;
    if (entry.sourceLength == 1) return &entry;
    if (avail < 2) return nullptr;
    const std::uint16_t source2 = entry.source2;
    const auto second = static_cast<std::uint16_t>(src[1]);
    if (source2 == second) return &entry;
    if (source2 > second) return nullptr;
  }
  return nullptr;
}

namespace {

std::span<const PageEntry> pageTable(const unsigned char *base, const FileU32 &offset, const FileI16 &count) {
  const std::uint32_t at = load(offset);
  const std::int16_t n = load(count);
  // The count is signed in the file; zero or a negative count gives an empty table rather than a
  // huge size after the cast.
  if (at == 0 || n <= 0) return {};
  return {reinterpret_cast<const PageEntry *>(base + at), static_cast<std::size_t>(n)};
}

template <typename T>
std::span<const T> list(const unsigned char *base, const FileU32 &offset, unsigned count) {
  const std::uint32_t at = load(offset);
  if (at == 0) return {};
  return {reinterpret_cast<const T *>(base + at), count};
}

}  // namespace

SortView::SortView(const SortTable &t) : table(&t) {
  const auto *base = reinterpret_cast<const unsigned char *>(&t);
  // This depends on the offset alone. A sort with an offset but no pages still takes
  // buildSortKey's character loop, not its plain code unit form.
  hasPrimaryTable = load(t.primaryTableOffset) != 0;
  primaryPages = pageTable(base, t.primaryTableOffset, t.primaryPageCount);
  secondaryPages = pageTable(base, t.secondaryTableOffset, t.secondaryPageCount);
  expansions = list<ExpansionEntry>(base, t.expansionListOffset, t.expansionCount);
  contractions = list<ContractionEntry>(base, t.contractionListOffset, t.contractionCount);
  // 0x10000 is one above the largest code unit, so the test c >= firstExpansion fails for every
  // unit when the list is empty.
  firstExpansion = expansions.empty() ? 0x10000u : load(expansions[0].codeUnit);
  firstContraction = contractions.empty() ? 0x10000u : load(contractions[0].first);
  firstSpecial = firstExpansion < firstContraction ? firstExpansion : firstContraction;
}

bool SortView::startsListedPair(std::uint16_t c) const {
  for (const ContractionEntry &entry : contractions) {
    const std::uint16_t first = load(entry.first);
    if (first > c) return false;
    if (first == c) return true;
  }
  return false;
}

// The page number is stored even when the page is not found, so a run of units on such a page is
// searched for once. On that path prefix, width and secondaryWidth keep the values of the page
// before, so callers must test primary first.
void PageCache::load(const SortView &view, unsigned char p) {
  const auto *base = reinterpret_cast<const unsigned char *>(view.table);
  page = p;
  primary = nullptr;
  secondary = nullptr;
  simple = false;
  const PageEntry *entry = findPage(view.primaryPages, p);
  if (entry == nullptr) return;
  // Qualified because the member function load hides the free one here.
  primary = base + sort::load(entry->weightsOffset);
  prefix = entry->pageFlags & 1;
  prefixByte = entry->prefixByte;
  width = entry->weightWidth;
  if (const PageEntry *s = findPage(view.secondaryPages, p)) {
    secondary = base + sort::load(s->weightsOffset);
    secondaryWidth = s->weightWidth;
  }
  simple = prefix == 0 && width == 1 && secondary != nullptr && secondaryWidth <= 1;
}

// Slots 1 to 4 go to the first simple pages in ascending order; the remaining pages keep slot 0.
// The steps depend on their order: page weights first, then the contraction starters are cleared,
// then page 0 is copied.
SortIndex::SortIndex(const SortTable &table) : view(table), withoutPairs(view.contractions.empty()) {
  unsigned slots = 0;
  for (unsigned page = 0; page < 256 && slots < maxFastPages; ++page) {
    PageCache cache;
    cache.load(view, static_cast<unsigned char>(page));
    if (!cache.simple) continue;
    const unsigned slot = ++slots;
    pageSlot[page] = static_cast<unsigned char>(slot);
    for (unsigned low = 0; low < 256; ++low) {
      const auto c = static_cast<std::uint16_t>(page << 8 | low);
      if (c == 0) continue;
      if (const ExpansionEntry *e = view.expansionOf(c)) {
        // Without fastUnit, since an expansion weighs two bytes of each kind; only its first
        // primary byte is recorded.
        units[slot][low] = leadKnown | static_cast<std::uint32_t>(e->primaryPair[0]) << 8;
        continue;
      }
      // Primary byte 0x0E and secondary byte 0x02 give 0x30E02; buildSortKey gets them back by
      // casting e >> 8 and e to a byte.
      units[slot][low] =
          fastUnit | leadKnown | static_cast<std::uint32_t>(cache.primary[low]) << 8 | cache.secondary[low];
    }
  }
  // A code unit that starts a contraction pair is weighed with the unit after it: never fast.
  for (const ContractionEntry &entry : view.contractions) {
    const std::uint16_t first = load(entry.first);
    units[pageSlot[first >> 8]][first & 0xFF] = 0;
  }
  // Table 0 stands for every page without a table of its own: nothing in it is fast.
  for (std::uint32_t &entry : units[0]) entry = 0;
  // Copied last, so that the cleared contraction starters are cleared in the copy too. If page 0
  // has no slot, this copies table 0 and every entry is 0.
  std::memcpy(latinUnits, units[pageSlot[0]], sizeof latinUnits);
}

// The constructor reads the header, lists and weights, so the sort's bytes must be in place first.
// The view keeps pointers into them, so the block must not be moved afterwards.
void buildSortIndex(void *at, const SortTable &table) { ::new (at) SortIndex(table); }

unsigned weighCharacter(const SortView &view, PageCache &cache, CharacterWeights &weights, const wchar *src,
                        std::size_t avail) {
  weights.primaryStart = 0;
  weights.secondaryStart = 0;
  const auto unit = static_cast<std::uint16_t>(src[0]);

  if (const ExpansionEntry *e = view.expansionOf(unit)) {
    weights.primary[0] = e->primaryPair[0];
    weights.primary[1] = e->primaryPair[1];
    weights.secondary[0] = e->secondary1;
    weights.secondary[1] = e->secondary2;
    weights.primaryLength = 2;
    weights.secondaryLength = 2;
    return 1;
  }
  // The last readable unit cannot form a pair and is weighed alone.
  if (avail > 1) {
    if (const ContractionEntry *e = view.contractionOf(src)) {
      weights.primary[0] = e->primaryByte;
      weights.secondary[0] = e->secondaryByte;
      weights.primaryLength = 1;
      weights.secondaryLength = 1;
      return 2;
    }
  }
  const unsigned page = unit >> 8;
  const unsigned low = unit & 0xFF;
  // The cache is keyed by page number only, so one cache must not be shared between different
  // sorts.
  if (static_cast<int>(page) != cache.page) cache.load(view, static_cast<unsigned char>(page));
  if (cache.primary == nullptr) {
    // Unit 0x4E2D on an unlisted page gives primary bytes 0x4E, 0x2D.
    weights.primary[0] = static_cast<unsigned char>(page);
    weights.primary[1] = static_cast<unsigned char>(low);
    weights.primaryLength = 2;
    weights.secondaryLength = 0;
    return 1;
  }
  unsigned n = 0;
  if (cache.prefix) weights.primary[n++] = cache.prefixByte;
  const unsigned char *w = cache.primary + low;
  for (unsigned k = 0; k < cache.width; ++k) weights.primary[n++] = w[k];
  weights.primaryLength = n;
  if (cache.secondary) {
    weights.secondary[0] = cache.secondary[low];
    weights.secondaryLength = 1;
  } else {
    weights.secondaryLength = 0;
  }
  return 1;
}

// Reads the header and searches the pages anew on each call; loops should keep a view and a cache
// and call the other form.
unsigned weighCharacter(const SortTable &table, CharacterWeights &weights, const wchar *src, std::size_t avail) {
  SortView view(table);
  PageCache cache;
  return weighCharacter(view, cache, weights, src, avail);
}

bool isUpperUnit(wchar c) {
  const auto u = static_cast<std::uint16_t>(c);
  // 0xD7 is the multiplication sign, in the middle of the capital letters.
  return (u >= 'A' && u <= 'Z') || (u >= 0xC0 && u <= 0xDE && u != 0xD7);
}

bool isLowerUnit(wchar c) {
  const auto u = static_cast<std::uint16_t>(c);
  // 0xF7 is the division sign; 0xAA, 0xB5 and 0xBA are the ordinal indicators and the micro sign,
  // which lie outside the letter range.
  return (u >= 'a' && u <= 'z') || (u >= 0xDF && u <= 0xFF && u != 0xF7) || u == 0xAA || u == 0xB5 || u == 0xBA;
}

bool isAlnumUnit(wchar c) {
  const auto u = static_cast<std::uint16_t>(c);
  return (u >= '0' && u <= '9') || isUpperUnit(c) || isLowerUnit(c);
}

unsigned localeCodePage(LCID lcid) {
  // Room for five digits and the terminator, enough for the largest 16-bit code page number.
  char digits[6] = {};
  if (win::GetLocaleInfoA(lcid, LOCALE_IDEFAULTANSICODEPAGE, digits, 6) == 0) return 0;
  digits[5] = 0;
  return static_cast<unsigned>(std::atoi(digits));
}

}  // namespace talvex::sort

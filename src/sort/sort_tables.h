// sort_tables.h: the look-ups of a sort's weight tables and case maps that sort keys, linguistic
// comparison and string mapping share, and the weighing of one character.
#pragma once

#include "lingdata/lingdata.h"
#include "platform/win32.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <span>

namespace talvex::sort {

// The entry of `table` (ordered by page ascending) for `page`, or null. The table is a binary
// search over the entries, with the first entry tried before the search starts.
const PageEntry *findPageAfterFirst(std::span<const PageEntry> table, unsigned char page);
inline const PageEntry *findPage(std::span<const PageEntry> table, unsigned char page) {
  if (table.empty()) return nullptr;
  // Most text stays on one page, and the first page is the most common one: try it first.
  if (table[0].page == page) return &table[0];
  return findPageAfterFirst(table, page);
}

// The expansion entry of code unit `c` in the sort's expansion list, or null when the list is
// absent, empty or does not hold `c`. The list is scanned from its start and the scan stops at the
// first entry above `c`.
const ExpansionEntry *findExpansion(const SortTable &table, wchar c);
const ExpansionEntry *findExpansion(std::span<const ExpansionEntry> list, wchar c);

// The contraction entry of the pair p[0], p[1], or null. Both code units must be readable. The scan
// stops at the first entry whose first code unit is above p[0].
const ContractionEntry *findContraction(const SortTable &table, const wchar *p);
const ContractionEntry *findContraction(std::span<const ContractionEntry> list, const wchar *p);

// The map entry (of a case map or the special map) for the code units at `src`, of which `avail`
// (at least 1) may be read, or null. An entry of length 1 matches src[0]; any other entry matches
// the pair src[0], src[1] and is looked at only when two code units are available.
const MapEntry *findMapEntry(std::span<const MapEntry> map, const wchar *src, std::size_t avail);

// A number of the file read in one load where the machine is little-endian, as the file is.
template <typename T>
inline T load(const LittleEndian<T> &field) {
  if constexpr (std::endian::native == std::endian::little) {
    T value;
    std::memcpy(&value, field.bytes, sizeof value);
    return value;
  } else {
    return field;
  }
}

// The tables of a sort, read from its header once for a whole call: the hot loops then index
// them without decoding the header again.
struct SortView {
  explicit SortView(const SortTable &table);

  const SortTable *table;
  bool hasPrimaryTable;
  std::span<const PageEntry> primaryPages;
  std::span<const PageEntry> secondaryPages;
  std::span<const ExpansionEntry> expansions;
  std::span<const ContractionEntry> contractions;
  // The lowest code unit of each list (both lists are ordered); above 0xFFFF when the list is
  // empty. A code unit below it needs no scan.
  std::uint32_t firstExpansion;
  std::uint32_t firstContraction;
  // Below this code unit neither list can apply: the smaller of the two.
  std::uint32_t firstSpecial;

  const ExpansionEntry *expansionOf(std::uint16_t c) const {
    return c >= firstExpansion ? findExpansion(expansions, static_cast<wchar>(c)) : nullptr;
  }
  const ContractionEntry *contractionOf(const wchar *p) const {
    return static_cast<std::uint16_t>(p[0]) >= firstContraction ? findContraction(contractions, p) : nullptr;
  }
  // Whether `c` is the first code unit of a pair of the contraction list, whatever follows it.
  bool startsContraction(std::uint16_t c) const { return c >= firstContraction && startsListedPair(c); }

 private:
  bool startsListedPair(std::uint16_t c) const;
};

// The weights of the last page looked up, kept per string: text mostly stays on one page.
struct PageCache {
  int page = -1;
  const unsigned char *primary = nullptr;    // the page's primary weights; null: not in the table
  const unsigned char *secondary = nullptr;  // its secondary weights; null: none
  unsigned prefix = 0;                       // 1 when each weight is preceded by prefixByte
  unsigned char prefixByte = 0;
  unsigned width = 0;           // bytes of one primary weight
  unsigned secondaryWidth = 0;  // the width the secondary page declares
  // One primary byte and one secondary byte a code unit: the common page, weighed in line.
  bool simple = false;

  void load(const SortView &view, unsigned char page);
};

// Look-ups derived from a loaded sort, built once when the sort is loaded and kept, read-only, in
// the same block in front of the sort's bytes (sortIndexOf). They answer, without reading the
// sort's header or searching its page tables, what the hot loops ask most: the tables of the sort
// (a ready SortView) and, for the code units of the most used pages, their weights when a code unit
// weighs exactly one primary and one secondary byte.
struct SortIndex {
  explicit SortIndex(const SortTable &table);

  // A code unit's entry. fastUnit | leadKnown | primary byte << 8 | secondary byte when the unit
  // weighs exactly that, whatever follows it (it is no expansion, starts no contraction, is not
  // the NUL, and its page has one-byte weights, no prefix byte and a secondary page); for two such
  // entries, (a >> 8) - (b >> 8) is the difference of their primary bytes. leadKnown | first
  // primary byte << 8 for an expansion of such a page. 0 for every other code unit, which then
  // goes through weighCharacter's rules.
  static constexpr std::uint32_t fastUnit = 0x10000;
  static constexpr std::uint32_t leadKnown = 0x20000;
  static std::uint32_t leadByte(std::uint32_t entry) { return (entry >> 8) & 0xFF; }
  // Pages with a table of their own; every other page shares table 0, which holds no fast unit.
  static constexpr unsigned maxFastPages = 4;

  std::uint32_t unit(std::uint16_t c) const { return units[pageSlot[c >> 8]][c & 0xFF]; }
  // The table of page 0, for loops that look its code units up directly. It is a copy at a fixed
  // place, so that a look-up need not read the page's slot first.
  const std::uint32_t *latin() const { return latinUnits; }

  SortView view;
  // The sort has no contraction list: a code unit weighs the same whatever comes before it.
  bool withoutPairs = false;
  unsigned char pageSlot[256] = {};
  std::uint32_t units[maxFastPages + 1][256] = {};
  std::uint32_t latinUnits[256] = {};
};

// The bytes a sort block keeps in front of the sort file's image for its SortIndex.
inline constexpr std::size_t sortIndexBytes = (sizeof(SortIndex) + 15) & ~std::size_t{15};

// Builds the SortIndex of `table` at `at`, the sortIndexBytes in front of it in its block.
void buildSortIndex(void *at, const SortTable &table);

// The SortIndex of a loaded sort (one from makeSortTable or loadSortTable).
inline const SortIndex &sortIndexOf(const SortTable &table) {
  return *std::launder(
      reinterpret_cast<const SortIndex *>(reinterpret_cast<const unsigned char *>(&table) - sortIndexBytes));
}

// The weights of one character as comparison consumes them: bytes not yet compared lie at
// [start, start + length) of each buffer.
struct CharacterWeights {
  // The longest primary weight of a page is its prefix byte and 255 weight bytes.
  unsigned char primary[256];
  unsigned primaryStart = 0;
  unsigned primaryLength = 0;
  unsigned char secondary[2];
  unsigned secondaryStart = 0;
  unsigned secondaryLength = 0;
};

// Weighs the character at `src` (`avail` code units, at least 1, may be read) and replaces the
// contents of `weights` with its primary and secondary bytes. The result is the number of code
// units the character takes: 2 for a contracted pair, else 1. The rules, first match wins: an
// expansion gives two primary and two secondary bytes; a contraction pair one of each; a code unit
// whose page the primary table holds gives the page's prefix byte (when the page says so) and its
// weight bytes, plus one secondary byte when the secondary table holds the page too; any other code
// unit gives its high and its low byte and no secondary byte.
unsigned weighCharacter(const SortTable &table, CharacterWeights &weights, const wchar *src, std::size_t avail);
// The same over a view of the sort, with a page cache that the caller keeps between calls.
unsigned weighCharacter(const SortView &view, PageCache &cache, CharacterWeights &weights, const wchar *src,
                        std::size_t avail);

// The C library's default-locale classes of a UCS-2 code unit, as the case mappings ask them: the
// Latin-1 letters and the digits '0' to '9'; no code unit above 0xFF has a class.
bool isUpperUnit(wchar c);
bool isLowerUnit(wchar c);
bool isAlnumUnit(wchar c);

// The ANSI code page of a locale, as the ANSI forms read it: GetLocaleInfoA's text read as a decimal
// number; 0 (the system ANSI code page) when the locale has none.
unsigned localeCodePage(LCID lcid);

}  // namespace talvex::sort

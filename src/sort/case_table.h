// case_table.h: a code unit's case class and its simple upper- or lower-case form in one look-up,
// derived from the platform's character types and case mapping for one language and one case map
// of one sort, so that the mapping loops need no call per character.
#pragma once

#include "lingdata/lingdata.h"

#include <cstdint>

namespace talvex::sort {

// An entry: the difference from the code unit to what the table's operation makes of it (the
// platform's upper or lower case of a letter of the case that changes, else 0: the unit itself),
// in the low 16 bits, and these bits above them.
inline constexpr std::uint32_t caseUpper = 1u << 16;  // an upper-case or title-case letter
inline constexpr std::uint32_t caseLower = 1u << 17;  // a lower-case or title-case letter
inline constexpr std::uint32_t caseAlnum = 1u << 18;  // a letter or digit of any script: part of a word
// The operation takes the sort's map or the per-unit platform call for this unit, not the entry:
// the unit starts an entry of the map, or the platform could not map it when the table was made.
inline constexpr std::uint32_t caseSlow = 1u << 19;

// 256 code units of one page. Differences rather than code units, so that pages without case
// (ideographs, syllables, symbols) are all alike and shared.
struct CasePage {
  std::uint32_t entries[256];
};

// The derived table of one operation under one language and one case map: immutable once made.
struct CaseTable {
  const CasePage *pages[256];
  // Whether every ASCII code unit maps as ASCII does (A-Z and a-z swap case for the operation,
  // nothing else changes, none is slow): then runs of ASCII may be mapped four units at a time.
  bool plainAscii;

  std::uint32_t entry(std::uint16_t c) const { return pages[c >> 8]->entries[c & 0xFF]; }
  // What the operation makes of `c`, whose entry is `e` (without caseSlow).
  static std::uint16_t mapped(std::uint16_t c, std::uint32_t e) { return static_cast<std::uint16_t>(c + e); }
};

// The case classes of one code unit as the platform gives them (caseUpper, caseLower, caseAlnum),
// asked for this unit alone: for callers without a table.
std::uint32_t platformCaseClass(wchar c);

// The table of upper-casing (`upper`) or lower-casing with `table`'s upper-case or lower-case map
// under `language` (the low 16 bits of an LCID), made at first use and kept for the life of the
// process. Tables are found by the map's contents, so sorts with the same map share them and a
// sort loaded again finds its table. Null when no memory could be had, or too many distinct
// tables were asked for: the caller then classifies each code unit through the platform.
const CaseTable *caseTableFor(const SortTable &table, std::uint16_t language, bool upper);

}  // namespace talvex::sort

// case_table.h: a code unit's case class and its simple upper- or lower-case form in one look-up,
// derived from the platform's character types and case mapping for one language, so that the
// mapping loops need no platform call per character. A sort's own case maps come on top of it.
#pragma once

#include "lingdata/lingdata.h"

#include <atomic>
#include <cstdint>

namespace talvex::sort {

// An entry: the difference from the code unit to what the table's operation makes of it (the
// platform's upper or lower case of a letter of the case that changes, else 0: the unit itself),
// in the low 16 bits, and these bits above them.
inline constexpr std::uint32_t caseUpper = 1u << 16;  // an upper-case or title-case letter
inline constexpr std::uint32_t caseLower = 1u << 17;  // a lower-case or title-case letter
inline constexpr std::uint32_t caseAlnum = 1u << 18;  // a letter or digit of any script: part of a word
// The platform could not map this letter when the table was made: it takes the per-unit platform
// call, which reports the failure as the call would.
inline constexpr std::uint32_t caseSlow = 1u << 19;

// 256 code units of one page. Differences rather than code units, so that pages without case
// (ideographs, syllables, symbols) are all alike and shared.
struct CasePage {
  std::uint32_t entries[256];
};

// The derived table of one operation under one language: immutable once made.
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

// The table of upper-casing (`upper`) or lower-casing under `language` (the low 16 bits of an
// LCID), made at first use and kept for the life of the process: one acquire load once made.
// Null when no memory could be had: the caller then classifies each code unit through the
// platform (and the next call tries again).
namespace detail {
extern std::atomic<const CaseTable *> caseTables[2][0x10000];
const CaseTable *makeCaseTable(std::uint16_t language, bool upper);
}  // namespace detail

inline const CaseTable *caseTableFor(std::uint16_t language, bool upper) {
  if (const CaseTable *table = detail::caseTables[upper ? 1 : 0][language].load(std::memory_order_acquire))
    return table;
  return detail::makeCaseTable(language, upper);
}

}  // namespace talvex::sort

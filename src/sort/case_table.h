// case_table.h: a code unit's case class and its simple upper- and lower-case forms in one look-up,
// derived from the platform's character types and case mapping for one language and the case maps
// of one sort, so that the mapping loops need no call per character.
#pragma once

#include "lingdata/lingdata.h"

#include <cstdint>

namespace talvex::sort {

// Bits of CasePage::flags.
inline constexpr std::uint8_t caseUpper = 0x01;  // an upper-case or title-case letter
inline constexpr std::uint8_t caseLower = 0x02;  // a lower-case or title-case letter
inline constexpr std::uint8_t caseAlnum = 0x04;  // a letter or digit of any script: part of a word
// Upper-casing this unit takes the sort's map or the per-unit platform call, not the table: it
// starts an entry of the upper-case map, or the platform could not map it when the table was made.
inline constexpr std::uint8_t caseSlowUpper = 0x08;
inline constexpr std::uint8_t caseSlowLower = 0x10;  // the same for lower-casing

// 256 code units of one page. upper[i] is what upper-casing makes of the unit (the platform's
// upper case of a lower-case letter, the unit itself otherwise), lower[i] the same for
// lower-casing; both are stored as the difference to the unit, so that pages without case
// (ideographs, syllables, symbols) are all alike and shared.
struct CasePage {
  std::uint16_t upper[256];
  std::uint16_t lower[256];
  std::uint8_t flags[256];
};

// The derived table of one sort's case maps under one language: immutable once made.
struct CaseTable {
  const CasePage *pages[256];

  std::uint8_t flags(std::uint16_t c) const { return pages[c >> 8]->flags[c & 0xFF]; }
  std::uint16_t upper(std::uint16_t c) const {
    return static_cast<std::uint16_t>(c + pages[c >> 8]->upper[c & 0xFF]);
  }
  std::uint16_t lower(std::uint16_t c) const {
    return static_cast<std::uint16_t>(c + pages[c >> 8]->lower[c & 0xFF]);
  }
};

// The case classes of one code unit as the platform gives them (caseUpper, caseLower, caseAlnum),
// asked for this unit alone: for callers without a table.
std::uint8_t platformCaseClass(wchar c);

// The table for `table`'s upper- and lower-case maps under `language` (the low 16 bits of an LCID),
// made at first use and kept for the life of the process; tables are found by the maps' contents,
// so sorts with the same maps share them, and a sort loaded again finds its table. Null when no
// memory could be had, or too many distinct tables were asked for: the caller then classifies
// each code unit through the platform.
const CaseTable *caseTableFor(const SortTable &table, std::uint16_t language);

}  // namespace talvex::sort

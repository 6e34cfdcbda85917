// compare_string.h: linguistic comparison of two wide strings, weighing both as it goes.
#pragma once

#include "lingdata/lingdata.h"
#include "sort/sort_tables.h"

#include "talvex.h"

#include <climits>
#include <cstdint>

namespace talvex::sort {

// Compares `s1` (`len1` code units, -1 for up to its NUL) with `s2` under `handle`, with the
// weights that make sort keys: primary bytes decide at their first difference (the difference of
// the two bytes); a string that ends first sorts first (-1 or 1); otherwise the first secondary
// difference, or 0. A NUL that both strings have at the same point ends the comparison unless
// LXCMP_PASTNULS is given (a length of -1 clears it); with LXCMP_IGNORECASE both strings are
// lower-cased first. No code unit beyond either length, or beyond the NUL of a string of length
// -1, is read. Only the shared tables are read: any number of threads may compare at once.
inline int compareStrings(const LocaleHandle &handle, int flags, const wchar *s1, int len1, const wchar *s2,
                          int len2);

// compareStrings with LXCMP_IGNORECASE.
// A length of -1 means up to the NUL: it becomes INT_MAX, and then comparing past NULs is off.
// Gives whether the comparison goes on past NULs.
inline bool settleLengths(int flags, int &len1, int &len2) {
  bool pastNuls = (flags & LXCMP_PASTNULS) != 0;
  if (len1 == -1) {
    len1 = INT_MAX;
    pastNuls = false;
  }
  if (len2 == -1) {
    len2 = INT_MAX;
    pastNuls = false;
  }
  return pastNuls;
}

int compareStringsIgnoringCase(const LocaleHandle &handle, int flags, const wchar *s1, int len1, const wchar *s2,
                               int len2);
// The same without the rounds in line and without the case tables: every code unit lower-cased
// through mapString, which the tests compare the quick rounds with.
int compareStringsIgnoringCaseStepwise(const LocaleHandle &handle, int flags, const wchar *s1, int len1,
                                       const wchar *s2, int len2);
// The case-exact comparison from a point where neither string has weight bytes of an earlier
// character left over, with the first secondary difference found before it (or 0); `pastNuls` as
// compareStrings has settled it.
int compareExactRest(const SortTable &table, bool pastNuls, const wchar *s1, int len1, const wchar *s2, int len2,
                     int secondaryDifference);

// Most comparisons are decided within their first few code units, all of the common kind (one
// primary and one secondary byte each, see SortIndex): those rounds run here, in line, and the full
// loop takes over at the first code unit of another kind.
inline int compareStrings(const LocaleHandle &handle, int flags, const wchar *s1, int len1, const wchar *s2,
                          int len2) {
  if (flags & LXCMP_IGNORECASE) return compareStringsIgnoringCase(handle, flags, s1, len1, s2, len2);
  const bool pastNuls = settleLengths(flags, len1, len2);
  const SortIndex &index = sortIndexOf(*handle.sortTable);
  const std::uint32_t *latin = index.latin();
  const int n = len1 < len2 ? len1 : len2;
  int secondaryDifference = 0;
  int k = 0;
  for (; k < n; ++k) {
    const auto c1 = static_cast<std::uint16_t>(s1[k]);
    const auto c2 = static_cast<std::uint16_t>(s2[k]);
    const std::uint32_t e1 = c1 < 0x100 ? latin[c1] : index.unit(c1);
    // The same code unit weighs the same: only whether it is of the common kind matters.
    if (c1 == c2) {
      if ((e1 & SortIndex::fastUnit) == 0) break;
      continue;
    }
    const std::uint32_t e2 = c2 < 0x100 ? latin[c2] : index.unit(c2);
    if ((e1 & e2 & SortIndex::fastUnit) == 0) {
      // Weighing both would start with these two primary bytes: when they differ, they decide.
      if ((e1 & e2 & SortIndex::leadKnown) && ((e1 ^ e2) & 0xFF00))
        return static_cast<int>(SortIndex::leadByte(e1)) - static_cast<int>(SortIndex::leadByte(e2));
      break;
    }
    if ((e1 ^ e2) >> 8) return static_cast<int>(e1 >> 8) - static_cast<int>(e2 >> 8);
    if (secondaryDifference == 0) secondaryDifference = static_cast<int>(e1 & 0xFF) - static_cast<int>(e2 & 0xFF);
  }
  // Out of text: the longer string sorts after, else the secondary difference decides.
  if (k == n) return len1 > n ? 1 : (len2 > n ? -1 : secondaryDifference);
  return compareExactRest(*handle.sortTable, pastNuls, s1 + k, len1 - k, s2 + k, len2 - k, secondaryDifference);
}

}  // namespace talvex::sort

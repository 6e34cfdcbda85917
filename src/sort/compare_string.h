// compare_string.h: linguistic comparison of two wide strings, weighing both as it goes.
#pragma once

#include "lingdata/lingdata.h"
#include "sort/sort_tables.h"

#include "talvex.h"

#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>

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
// compareStrings without LXCMP_IGNORECASE from code unit `from` on, the units before it being of
// the common kind in both texts, equal in their primary bytes, with the first secondary difference
// among them (or 0): what the first blocks of compareStrings do not settle. Kept out of line, so
// that the common case needs no registers saved.
[[gnu::noinline]] int compareStringsExact(const SortIndex &index, int flags, const wchar *s1, int len1,
                                          const wchar *s2, int len2, int from, int secondaryDifference) noexcept;
// The case-exact comparison from a point where neither string has weight bytes of an earlier
// character left over, with the first secondary difference found before it (or 0); `pastNuls` as
// compareStrings has settled it.
int compareExactRest(const SortTable &table, bool pastNuls, const wchar *s1, int len1, const wchar *s2, int len2,
                     int secondaryDifference) noexcept;

// The first position from `k` below `n` at which the two texts differ or both hold a NUL, with
// the two code units there in `c1` and `c2`; `n` (and the units untouched) when there is none.
// With `counted` (both texts hold at least `n` units), four code units are compared at a time
// while four remain; a text that ends at its NUL is read one unit at a time, never beyond it.
inline int firstDifferenceOrNul(const wchar *s1, const wchar *s2, int k, int n, bool counted, std::uint16_t &c1,
                                std::uint16_t &c2) {
  if (std::endian::native == std::endian::little && counted) {
    constexpr std::uint64_t ones = 0x0001000100010001u;
    constexpr std::uint64_t highs = 0x8000800080008000u;
    for (; k + 4 <= n; k += 4) {
      std::uint64_t a;
      std::uint64_t b;
      std::memcpy(&a, s1 + k, sizeof a);
      std::memcpy(&b, s2 + k, sizeof b);
      // The lowest set bit lies in the first code unit that differs or is a NUL of `a`: a borrow
      // of the NUL test only runs upwards from a NUL.
      const std::uint64_t stop = (a ^ b) | ((a - ones) & ~a & highs);
      if (stop != 0) {
        const unsigned shift = static_cast<unsigned>(std::countr_zero(stop)) & ~15u;
        c1 = static_cast<std::uint16_t>(a >> shift);
        c2 = static_cast<std::uint16_t>(b >> shift);
        return k + static_cast<int>(shift / 16);
      }
    }
    // Fewer than four left: the last four units of the shorter length, with the units before
    // `k` masked out.
    if (k < n && n >= 4) {
      const int at = n - 4;
      std::uint64_t a;
      std::uint64_t b;
      std::memcpy(&a, s1 + at, sizeof a);
      std::memcpy(&b, s2 + at, sizeof b);
      const std::uint64_t stop =
          ((a ^ b) | ((a - ones) & ~a & highs)) & (~std::uint64_t{0} << (16 * static_cast<unsigned>(k - at)));
      if (stop == 0) return n;
      const unsigned shift = static_cast<unsigned>(std::countr_zero(stop)) & ~15u;
      c1 = static_cast<std::uint16_t>(a >> shift);
      c2 = static_cast<std::uint16_t>(b >> shift);
      return at + static_cast<int>(shift / 16);
    }
  }
  for (; k < n; ++k) {
    c1 = static_cast<std::uint16_t>(s1[k]);
    c2 = static_cast<std::uint16_t>(s2[k]);
    if (c1 != c2 || c1 == 0) return k;
  }
  return n;
}

// The point from which two texts that are equal from `start` (where no character of either
// leaves anything over) up to `k` need to be weighed: the text before it weighs the same in both
// and leaves nothing over. That is `k` itself unless the unit before it may pair with the one at
// `k`; then the start of the last unit after `start` that cannot begin a pair, which always ends a
// character, since only such a first unit makes a character of two.
inline int commonCharacterEnd(const SortView &view, const wchar *s, int start, int k) {
  while (k > start && view.startsContraction(static_cast<std::uint16_t>(s[k - 1]))) --k;
  return k;
}

// The differences of two texts of at least four code units each, found block by block, settle
// most comparisons while the units there are Latin units of the common kind: the first primary
// difference decides and the first secondary one is kept. That is all this does, with no set-up,
// before the whole comparison takes over at the first unit of another kind. A unit that may pair
// with the one before it (in a sort with contractions) is left to the whole comparison, as is a
// NUL (or the end of the shorter text), which is never of the common kind.
inline int compareStrings(const LocaleHandle &handle, int flags, const wchar *s1, int len1, const wchar *s2,
                          int len2) {
  if (flags & LXCMP_IGNORECASE) return compareStringsIgnoringCase(handle, flags, s1, len1, s2, len2);
  const SortIndex &index = sortIndexOf(*handle.sortTable);
  int k = 0;
  int secondaryDifference = 0;
  if (std::endian::native == std::endian::little && len1 >= 4 && len2 >= 4) {
    const int n = len1 < len2 ? len1 : len2;
    for (;;) {
      std::uint16_t c1 = 0;
      std::uint16_t c2 = 0;
      const int at = firstDifferenceOrNul(s1, s2, k, n, true, c1, c2);
      if ((c1 | c2) >= 0x100 || (at != 0 && !index.withoutPairs)) break;
      const std::uint32_t e1 = index.latin()[c1];
      const std::uint32_t e2 = index.latin()[c2];
      if ((e1 & e2 & SortIndex::fastUnit) == 0) break;
      if ((e1 ^ e2) >> 8) return static_cast<int>(e1 >> 8) - static_cast<int>(e2 >> 8);
      if (secondaryDifference == 0) secondaryDifference = static_cast<int>(e1 & 0xFF) - static_cast<int>(e2 & 0xFF);
      k = at + 1;
    }
  }
  return compareStringsExact(index, flags, s1, len1, s2, len2, k, secondaryDifference);
}

}  // namespace talvex::sort
